/*
 * Reads a held input by the player's input source, checked in order: no player, then keyboard and
 * mouse, then gamepad.
 */
#include <Abilities/Shared/HeldInput.h>

#include <Players/PlayerInformation.h>

#include <Velmor/Systems/Input/GamepadManager.h>

using namespace Velmor;

bool IsInputHeld(const PlayerInformation* player, MouseButton mouseButton,
                 const std::function<bool(const GamepadState&)>& onPad)
{
  if (!player)
    return false;
  if (player->source == SOURCE_KEYBOARD_MOUSE)
    return MouseManager::Instance && MouseManager::Instance->IsButtonDown(mouseButton);
  if (player->source != SOURCE_GAMEPAD || !GamepadManager::Instance)
    return false;
  // onPad is asked only when the pad has a state; a missing state counts as not held.
  const GamepadState* state = GamepadManager::Instance->GetState(player->gamepadIndex);
  return state && onPad(*state);
}
