#pragma once

// What one gamepad reports, physical or virtual: the current and previous frame's buttons, sticks
// and triggers, and the button tests that the gameplay and the events share

#include <Velmor/Math/Vector2.h>

#include <array>
#include <cstdint>

namespace Velmor
{
/// Digital buttons 0-14 in SDL's game-controller order, then buttons derived from the triggers
/// and stick directions, which are pressed past a threshold
enum class GamepadButton : std::uint8_t
{
  A = 0,
  B = 1,
  X = 2,
  Y = 3,
  Back = 4,
  Guide = 5,
  Start = 6,
  LeftStick = 7,
  RightStick = 8,
  LeftShoulder = 9,
  RightShoulder = 10,
  DPadUp = 11,
  DPadDown = 12,
  DPadLeft = 13,
  DPadRight = 14,
  Unused = 15,
  LeftTrigger = 16,
  RightTrigger = 17,
  LeftStickUp = 18,
  LeftStickDown = 19,
  LeftStickLeft = 20,
  LeftStickRight = 21,
  RightStickUp = 22,
  RightStickDown = 23,
  RightStickLeft = 24,
  RightStickRight = 25
};

inline constexpr int NumDigitalGamepadButtons = 15;
inline constexpr int NumGamepadButtons = 26;
/// The threshold of the analog-derived buttons in the manager's own events
inline constexpr float GamepadButtonThreshold = 0.5f;

class GamepadState
{
public:
  /// SDL's full-scale axis value
  static constexpr float AxisFullScale = 32767.0f;

  /// The threshold matters only for the analog-derived buttons
  bool IsButtonDown(GamepadButton button, float threshold = GamepadButtonThreshold) const;
  bool IsButtonUp(GamepadButton button, float threshold = GamepadButtonThreshold) const;
  /// Up in the previous frame, down now
  bool IsButtonTriggeredDown(GamepadButton button, float threshold = GamepadButtonThreshold) const;
  /// Down in the previous frame, up now
  bool IsButtonTriggeredUp(GamepadButton button, float threshold = GamepadButtonThreshold) const;

  /// -1 to 1 per component, x to the right, y up
  const Vector2& GetStickLeft() const { return stickLeft_; }
  const Vector2& GetStickRight() const { return stickRight_; }
  /// 0 to 1
  float GetTriggerLeft() const { return triggers_[1]; }
  float GetTriggerRight() const { return triggers_[2]; }

  /// Digital buttons only (0-14); the analog-derived ones follow the sticks and triggers
  void virtualSetPressed(GamepadButton button);
  void virtualSetReleased(GamepadButton button);

private:
  friend class GamepadManager;
  friend class VirtualGamepad;

  /// Current values become the previous frame's
  void shift();
  bool isPressed(GamepadButton button, float threshold, bool current) const;

  std::array<std::uint8_t, NumDigitalGamepadButtons> previousButtons_{};
  std::array<std::uint8_t, NumDigitalGamepadButtons> buttons_{};
  Vector2 previousStickLeft_;
  Vector2 previousStickRight_;
  Vector2 stickLeft_;
  Vector2 stickRight_;
  // Full scale, left, right
  std::array<float, 3> previousTriggers_{AxisFullScale, 0.0f, 0.0f};
  std::array<float, 3> triggers_{AxisFullScale, 0.0f, 0.0f};
};
} // namespace Velmor
