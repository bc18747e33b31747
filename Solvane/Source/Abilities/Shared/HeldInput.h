#pragma once

#include <Velmor/Systems/Input/MouseManager.h>

#include <functional>

namespace Velmor
{
class GamepadState;
}

struct PlayerInformation;

/// A held input read every frame for the player's source: the mouse button for a keyboard-and-mouse
/// player, what `onPad` says of a gamepad player's pad; false without the device or for anyone else
bool IsInputHeld(const PlayerInformation* player, Velmor::MouseButton mouseButton,
                 const std::function<bool(const Velmor::GamepadState&)>& onPad);
