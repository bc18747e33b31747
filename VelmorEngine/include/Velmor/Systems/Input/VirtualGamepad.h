#pragma once

// A handle through which a computer player drives a gamepad exactly as a person would: the
// gamepad's events and state are those of a physical one

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Input/GamepadState.h>

#include <cstdint>

namespace Velmor
{
/// Holds the position of a record in the gamepad manager's virtual list; copies share the gamepad.
/// Every operation asserts that the record exists
class VirtualGamepad
{
public:
  VirtualGamepad() = default;
  explicit VirtualGamepad(std::uint32_t position) : position_(position) {}

  /// Raises GP_BUTTON_DOWN; `triggered` is false when the button was already down
  void Press(GamepadButton button);
  /// Raises GP_BUTTON_UP; `triggered` is false when the button was already up
  void Release(GamepadButton button);

  /// Each component clamped to -1 to 1
  void SetStickLeft(const Vector2& value);
  void SetStickRight(const Vector2& value);
  /// Clamped to 0 to 1
  void SetTriggerLeft(float value);
  void SetTriggerRight(float value);

  /// The gamepad index (position with the top bit set), as in events and GamepadManager::GetState
  std::uint32_t GetIndex() const;
  std::uint32_t GetPosition() const { return position_; }

  bool operator==(const VirtualGamepad&) const = default;

private:
  GamepadState& state() const;

  std::uint32_t position_ = 0;
};
} // namespace Velmor
