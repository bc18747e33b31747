#pragma once

// The input of a headless match: the pad steps of an input script ({"steps": [...]}, the same
// format the game's unattended runs read), played into virtual gamepads at simulated times.
// Pad n is the n-th player of the configuration who is not a bot. A step's "after" counts in
// simulated milliseconds from the step before it, the first one's from the end of the countdown:
//
//   {"after": 500, "pad": 0, "button": "a"}                        a tap: let go a frame later
//   {"after": 0, "pad": 1, "button": "rightshoulder", "hold": 800}  held that long
//   {"after": 0, "pad": 0, "axis": "rightx", "value": -1, "hold": 2000}
//       leftx lefty rightx righty in -1..1 (y points down, as a pad reports it), lefttrigger
//       righttrigger in 0..1; the value stays until changed, or for "hold" milliseconds
//
// Steps may carry a "note". Anything else (keys, the mouse, screens, plugging pads) has no place
// in a headless match and is refused with the number of the step

#include <Velmor/Systems/Input/GamepadState.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PadStep
{
  enum class Kind
  {
    Button,
    Axis
  };
  enum class Axis
  {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger
  };

  Kind kind = Kind::Button;
  /// Simulated milliseconds from the end of the countdown
  std::uint64_t atMs = 0;
  int pad = 0;
  Velmor::GamepadButton button = Velmor::GamepadButton::A;
  Axis axis = Axis::LeftX;
  float value = 0.0f;
  std::optional<std::uint32_t> holdMs;
};

struct PadScript
{
  std::vector<PadStep> steps;

  /// The steps in that text; on failure no steps and the problem in `error` ("step 3: ...")
  static PadScript Parse(const std::string& text, std::string& error);
  /// The highest pad number a step drives, or -1
  int HighestPad() const;
};
