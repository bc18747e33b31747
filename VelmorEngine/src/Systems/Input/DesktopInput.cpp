/*
 * Gives the gamepad, keyboard and mouse managers that the app holds their SDL backends; a manager
 * the app lacks is skipped. Replacing a gamepad backend first announces the old backend's pads as
 * disconnected.
 */
#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Input/SDLGamepads.h>
#include <Velmor/Systems/Input/SDLKeyboard.h>
#include <Velmor/Systems/Input/SDLMouse.h>

#include <memory>

namespace Velmor
{
void InstallDesktopInput(Application& app)
{
  if (GamepadManager* gamepads = app.GetSystem<GamepadManager>())
    gamepads->SetBackend(std::make_unique<SDLGamepads>(*gamepads, app));
  if (KeyboardManager* keyboard = app.GetSystem<KeyboardManager>())
    keyboard->SetBackend(std::make_unique<SDLKeyboard>(*keyboard, app));
  if (MouseManager* mouse = app.GetSystem<MouseManager>())
    mouse->SetBackend(std::make_unique<SDLMouse>(*mouse, app));
}
} // namespace Velmor
