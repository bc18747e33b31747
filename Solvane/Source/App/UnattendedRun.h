#pragma once

// Switches for runs without a player (scripts/play on a machine without a display, end-to-end
// tests). All of them are read from the environment at start-up:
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
// Every run with a switch also prints its milestones on stdout, in milliseconds since the process
// started: the page getting ready, each screen that comes on top and the first page frame drawn
// after it, each screen screenshot and each key pressed.

#include <Velmor/Systems/System.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Velmor
{
struct EventArgs;
}

class UnattendedRun : public Velmor::System
{
public:
  /// Whether any switch is set; an ordinary run does without this system
  static bool IsRequested();

  UnattendedRun();
  ~UnattendedRun() override;
  void OnUpdate() override;

  UnattendedRun(const UnattendedRun&) = delete;
  UnattendedRun& operator=(const UnattendedRun&) = delete;

private:
  void requestScreenshot(const std::string& name);
  using Clock = std::chrono::steady_clock;

  /// Gives the screen screenshot saved at the last swap its final name; false when there is none
  bool finishScreenShot();
  void watchScreens();
  /// The top screen has been there for the settle time, and the page frame on show is that recent
  bool settled();
  void askPageIfInPlace();
  void pressNextKey();
  void onUIReady(void* sender, Velmor::EventArgs* args);

  SDL_TimerID quitTimer_ = 0;
  std::string screenshotFolder_;
  std::uint32_t everyMs_ = 0;
  std::set<std::uint64_t> frames_;
  std::uint64_t frame_ = 0;
  std::uint32_t firstFrameTicks_ = 0;
  std::uint32_t nextShotMs_ = 0;

  // Screen screenshots and key presses
  std::uint32_t settleMs_ = 400;
  std::string topScreen_;
  int topScreenId_ = -1;
  Clock::time_point topSince_;
  /// The page frame count when the first frame after the settle time was taken, or 0
  std::uint64_t settleMark_ = 0;
  /// The page reported the top screen in place (its entry transition over)
  bool inPlace_ = false;
  Clock::time_point inPlaceAt_;
  bool asking_ = false;
  Clock::time_point lastAsked_;
  /// Lets the page's late answers know whether this system still exists
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool topDrawn_ = false;
  bool topShot_ = false;
  int screenShots_ = 0;
  /// The screen screenshot saved at the last swap, still under its temporary name
  std::string savingShot_;
  std::vector<std::string> keys_;
  std::size_t nextKey_ = 0;
  int quitAfterScreens_ = 0;
  bool uiConnected_ = false;
};
