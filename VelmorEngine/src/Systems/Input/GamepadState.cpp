/*
 * Answers whether a gamepad button is held on this step or the previous one, treating the triggers
 * and the eight stick directions as buttons once they pass a threshold. Each query reads one whole
 * snapshot: either the current fields or the previous ones. The edge queries compare the two
 * snapshots, and they see only what shift() last copied across. Virtual setters write only the
 * digital slots.
 */
#include <Velmor/Systems/Input/GamepadState.h>
#include <Velmor/Utilities/Assert.h>

namespace Velmor
{
bool GamepadState::isPressed(GamepadButton button, float threshold, bool current) const
{
  // All four references come from the same snapshot, so a query never mixes current buttons with
  // previous sticks.
  const auto& buttons = current ? buttons_ : previousButtons_;
  const Vector2& left = current ? stickLeft_ : previousStickLeft_;
  const Vector2& right = current ? stickRight_ : previousStickRight_;
  const auto& triggers = current ? triggers_ : previousTriggers_;

  const int number = static_cast<int>(button);
  // Digital buttons index the table directly, and only a stored 1 counts as pressed.
  if (number < NumDigitalGamepadButtons)
    return buttons[static_cast<std::size_t>(number)] == 1;

  // Triggers and the up and right directions count from +t, down and left from -t, both inclusive
  switch (button)
  {
  case GamepadButton::LeftTrigger:
    // Only trigger slots 1 and 2 are read, and those are the only trigger slots shift() copies.
    return triggers[1] >= threshold;
  case GamepadButton::RightTrigger:
    return triggers[2] >= threshold;
  case GamepadButton::LeftStickUp:
    return left.y >= threshold;
  case GamepadButton::LeftStickDown:
    // For example, with threshold 0.5 a y of -0.5 counts as down but -0.49 does not.
    return left.y <= -threshold;
  case GamepadButton::LeftStickLeft:
    return left.x <= -threshold;
  case GamepadButton::LeftStickRight:
    return left.x >= threshold;
  case GamepadButton::RightStickUp:
    return right.y >= threshold;
  case GamepadButton::RightStickDown:
    return right.y <= -threshold;
  case GamepadButton::RightStickLeft:
    return right.x <= -threshold;
  case GamepadButton::RightStickRight:
    return right.x >= threshold;
  default:
    // Button 15 and numbers past the table have no input behind them
    return false;
  }
}

bool GamepadState::IsButtonDown(GamepadButton button, float threshold) const
{
  return isPressed(button, threshold, true);
}

bool GamepadState::IsButtonUp(GamepadButton button, float threshold) const
{
  return !isPressed(button, threshold, true);
}

bool GamepadState::IsButtonTriggeredDown(GamepadButton button, float threshold) const
{
  // True only on the step the press begins: released before and pressed now.
  return !isPressed(button, threshold, false) && isPressed(button, threshold, true);
}

bool GamepadState::IsButtonTriggeredUp(GamepadButton button, float threshold) const
{
  return isPressed(button, threshold, false) && !isPressed(button, threshold, true);
}

void GamepadState::virtualSetPressed(GamepadButton button)
{
  const int number = static_cast<int>(button);
  // Analog triggers and stick directions have no slot in the digital table, so writing them here
  // would go past it.
  Assert(number < NumDigitalGamepadButtons, "Cannot set button state for virtual buttons (digital).");
  buttons_[static_cast<std::size_t>(number)] = 1;
}

void GamepadState::virtualSetReleased(GamepadButton button)
{
  const int number = static_cast<int>(button);
  Assert(number < NumDigitalGamepadButtons, "Cannot set button state for virtual buttons (digital).");
  buttons_[static_cast<std::size_t>(number)] = 0;
}

void GamepadState::shift()
{
  // After this, the edge queries report no change until new input is written.
  previousButtons_ = buttons_;
  previousStickLeft_ = stickLeft_;
  previousStickRight_ = stickRight_;
  previousTriggers_[1] = triggers_[1];
  previousTriggers_[2] = triggers_[2];
}
} // namespace Velmor
