#pragma once

// What a run without a player is asked to do. Read from the environment at start-up:
//   VELMOR_QUIT_AFTER_MS=<ms>         posts a quit event that long after start-up
//   VELMOR_SCREENSHOT_DIR=<folder>    saves screenshots into that folder (created when missing; a
//                                     relative one is taken from the program's folder) as
//                                     frame-<n>.png, n counting drawn frames from 1, plus last.png
//                                     of the final frame, and screen-<k>-<name>.png of every screen
//                                     that came on top, once the page has finished its entry
//                                     transition and the settle time has passed since, as soon
//                                     as a page frame that recent is on show (k counts from 1;
//                                     the file appears whole, under its final name)
//   VELMOR_SCREENSHOT_EVERY_MS=<ms>   one screenshot per that many milliseconds of drawn frames
//                                     (1000 when neither this nor the frame list is given)
//   VELMOR_SCREENSHOT_FRAMES=<n,...>  screenshots of exactly these frames
//   VELMOR_SCREENSHOT_SETTLE_MS=<ms>  the settle time for screen screenshots (400 when not given;
//                                     without a browser it counts from the screen's arrival)
//   VELMOR_PRESS_KEYS=<key,...>       after each screen screenshot, presses and releases the next of
//                                     these keys (SDL key names: Return, Down, Escape...), as if the
//                                     player had
//   VELMOR_QUIT_AFTER_SCREENS=<n>     posts a quit event once n screen screenshots are saved
//   VELMOR_INPUT_SCRIPT=<file>        plays the keys, mouse moves, clicks and gamepads of that JSON
//                                     script (see InputScript.h) as if a player gave them; a
//                                     relative path is taken from the folder the program was
//                                     started in. Its time starts when the page is ready, and its
//                                     steps can wait for a screen to come on top. A malformed
//                                     script, one that waits in vain, or a run that ends (by the
//                                     quit timer, say) before the script is done ends with an error
//                                     naming the step
//   VELMOR_MEASURE=1                  prints what each screen costs: frame times, draw calls,
//                                     overdraw and the page's frames (see FrameMeasure.h)
// Every run with a switch also prints its milestones on stdout, in milliseconds since the process
// started: the page getting ready, each screen that comes on top and the first page frame drawn
// after it, each screen screenshot, each key pressed and each step of the input script.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Velmor::Dev
{
struct UnattendedSettings
{
  /// 0: no quit timer
  std::uint64_t quitAfterMs = 0;
  /// Empty: no screenshots
  std::string screenshotFolder;
  /// 0: none by time
  std::uint32_t screenshotEveryMs = 0;
  std::set<std::uint64_t> screenshotFrames;
  std::uint32_t settleMs = 400;
  /// SDL key names, pressed one after each screen screenshot
  std::vector<std::string> keys;
  /// 0: no quit after screen screenshots
  int quitAfterScreens = 0;
  /// Absolute path of the input script; empty: none
  std::string inputScript;
  /// Print what each screen costs
  bool measure = false;

  /// The switches of the current environment, defaults filled in
  static UnattendedSettings FromEnvironment();

  /// Whether the run asks for anything; an ordinary run does without the unattended-run system
  bool IsRequested() const
  {
    return quitAfterMs > 0 || !screenshotFolder.empty() || !inputScript.empty() || measure;
  }
};
} // namespace Velmor::Dev
