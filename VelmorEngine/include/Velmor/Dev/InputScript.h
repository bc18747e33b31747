#pragma once

// Input scripts for runs without a player (VELMOR_INPUT_SCRIPT=<file>): a JSON file of steps, taken
// in order, one step a frame at most. The first step's time counts from the moment the page is
// ready (at once when there is no browser), every later step's from the moment the step before it
// ended, so a script that waits for its screens does not depend on how long pages take to load:
//
//   {"steps": [
//     {"wait": "screen", "name": "main-menu"},
//         waits until that screen is on top and the page has it in place (its entry transition
//         over); "timeout" (ms, 30000 when not given) ends the run with an error if it never is.
//         An overlay covers the screen under it: a screen with a countdown over it is on top
//         once the countdown is gone
//     {"after": 300, "key": "Return"},
//         presses a key, by its SDL name (Return, Escape, Space, W, Left Shift...), and lets go a
//         frame later
//     {"after": 100, "key": "W", "hold": 800},
//         ... or holds it that long. A hold goes on while the next steps run; pressing what is
//         still held keeps it down until the later hold is over
//     {"after": 100, "mouse": {"x": 640, "y": 360}},
//         moves the mouse there, in window pixels
//     {"after": 100, "click": "left"},
//         left, middle or right button where the mouse is; "hold" as for keys
//     {"after": 100, "pad": 0, "plug": "in"},
//         plugs in a gamepad; pads are numbered by the script (0-15), the program numbers them itself
//     {"after": 500, "pad": 0, "button": "a"},
//         SDL's names: a b x y back guide start leftstick rightstick leftshoulder rightshoulder
//         dpup dpdown dpleft dpright; "hold" as for keys
//     {"after": 100, "pad": 0, "axis": "leftx", "value": 1.0, "hold": 1000},
//         leftx lefty rightx righty from -1 to 1 in SDL's directions (y points down), lefttrigger
//         righttrigger from 0 to 1; the value stays until changed, or with "hold" for that long
//         before the axis goes back to rest
//     {"after": 100, "pad": 0, "plug": "out"},
//         unplugs it; pads still plugged in at the end of the script stay until the run ends
//     {"after": 100, "screenshot": "match"},
//         saves step-<n>-match.png (n: the step's number) into VELMOR_SCREENSHOT_DIR. The page in
//         it is the browser's last frame, which can lag a second behind on a busy machine
//     {"after": 100, "quit": true}
//         quits, as if the player had closed the window
//   ]}
//
// "after" is in milliseconds (0 when not given). Any step may carry a "note" (text, ignored). Each
// step prints a milestone as it runs ("input step 3: key W held 800 ms"). Steps count from 1; a
// malformed script is rejected whole before it starts, with the number of the step at fault

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velmor::Dev
{
struct InputStep
{
  enum class Action
  {
    WaitScreen,
    Key,
    MouseMove,
    MouseButton,
    PadPlugIn,
    PadPlugOut,
    PadButton,
    PadAxis,
    Screenshot,
    Quit
  };

  static constexpr std::uint32_t DefaultTimeoutMs = 30000;
  static constexpr int MaxPads = 16;

  Action action = Action::Quit;
  std::uint32_t afterMs = 0;
  /// Keys and buttons: how long they stay down (none: let go a frame later); axes: how long before
  /// they go back to rest (none: they stay)
  std::optional<std::uint32_t> holdMs;
  /// How long a wait may last
  std::uint32_t timeoutMs = DefaultTimeoutMs;
  /// The screen waited for, or the screenshot's name
  std::string name;
  /// SDL scancode, SDL mouse button, SDL game-controller button or axis
  int code = 0;
  /// The script's number for a pad
  int pad = 0;
  /// Axis value, in the script's range
  float value = 0.0f;
  /// Mouse position in window pixels
  int x = 0;
  int y = 0;

  /// What the step does, for its milestone: "key W held 800 ms"
  std::string Describe() const;
};

struct InputScript
{
  std::vector<InputStep> steps;

  /// The script in that text; on failure an empty script and the problem in `error`, naming the step
  /// at fault ("step 3: unknown key \"Foo\"")
  static InputScript Parse(const std::string& text, std::string& error);
  /// The script in that file; on failure an empty script and the problem in `error`
  static InputScript Load(const std::string& path, std::string& error);

  /// Number (from 1) of the first step that saves a screenshot, or 0
  int FirstScreenshotStep() const;
};
} // namespace Velmor::Dev
