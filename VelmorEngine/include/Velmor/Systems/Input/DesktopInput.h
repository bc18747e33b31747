#pragma once

// The desktop's input: the keyboard, mouse and gamepad managers read SDL's devices

namespace Velmor
{
class Application;

/// Gives the input managers that the application holds their SDL backends (SDLKeyboard, SDLMouse,
/// SDLGamepads), replacing any they had. Call it once they are added, before the first frame; a
/// manager added later reads no device. Right after the window and the gamepad manager, so the
/// gamepads stop rumbling before anything created later hears that the window lost the focus
void InstallDesktopInput(Application& app);
} // namespace Velmor
