/*
 * Drives one virtual gamepad slot held by the GamepadManager. Each call first looks up its state
 * through state(), which asserts that the manager exists and that the slot is connected. Button
 * presses and releases write the digital table and raise a manager event flagged as triggered only
 * on a real change. Stick and trigger values are clamped into range before they are stored.
 */
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/VirtualGamepad.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <cmath>

namespace Velmor
{
namespace
{
// Clamps into [low, high]; infinities go to the bound of their sign. Not-a-number becomes 0 rather
// than reaching movement and aiming code
float clampInput(float value, float low, float high)
{
  // std::clamp passes not-a-number straight through, because every comparison with it is false.
  if (std::isnan(value))
    return 0.0f;
  return std::clamp(value, low, high);
}
} // namespace

GamepadState& VirtualGamepad::state() const
{
  GamepadManager* manager = GamepadManager::Instance;
  // The index is checked before the slot is read, so a stale gamepad asserts instead of reading
  // past the list.
  const bool valid =
      manager && position_ < manager->virtual_.size() && manager->virtual_[position_].connected;
  Assert(valid, "Virtual Gamepad is not valid");
  return manager->virtual_[position_].state;
}

void VirtualGamepad::Press(GamepadButton button)
{
  GamepadState& current = state();
  // Read before the write, so pressing a button that is already held reports triggered as false.
  const bool triggered = current.IsButtonUp(button, GamepadButtonThreshold);
  current.virtualSetPressed(button);
  GamepadManager::Instance->raiseButton(button, GetIndex(), true, triggered);
}

void VirtualGamepad::Release(GamepadButton button)
{
  GamepadState& current = state();
  const bool triggered = current.IsButtonDown(button, GamepadButtonThreshold);
  current.virtualSetReleased(button);
  GamepadManager::Instance->raiseButton(button, GetIndex(), false, triggered);
}

void VirtualGamepad::SetStickLeft(const Vector2& value)
{
  state().stickLeft_ = {clampInput(value.x, -1.0f, 1.0f), clampInput(value.y, -1.0f, 1.0f)};
}

void VirtualGamepad::SetStickRight(const Vector2& value)
{
  state().stickRight_ = {clampInput(value.x, -1.0f, 1.0f), clampInput(value.y, -1.0f, 1.0f)};
}

void VirtualGamepad::SetTriggerLeft(float value)
{
  // Slot 1 is the left trigger and slot 2 the right, matching what GamepadState reads and shifts.
  state().triggers_[1] = clampInput(value, 0.0f, 1.0f);
}

void VirtualGamepad::SetTriggerRight(float value)
{
  state().triggers_[2] = clampInput(value, 0.0f, 1.0f);
}

std::uint32_t VirtualGamepad::GetIndex() const
{
  // Called only for its validity assert; the index itself needs no state.
  state();
  // The bit marks the index as virtual, so position 2 comes back as 2 with VirtualGamepadBit set.
  return position_ | VirtualGamepadBit;
}
} // namespace Velmor
