#pragma once

// Switches for runs without a player (scripts/play on a machine without a display, end-to-end
// tests). All of them are read from the environment at start-up:
//   VELMOR_QUIT_AFTER_MS=<ms>         posts a quit event that long after start-up
//   VELMOR_SCREENSHOT_DIR=<folder>    saves screenshots into that folder (created when missing; a
//                                     relative one is taken from the program's folder) as
//                                     frame-<n>.png, n counting drawn frames from 1, plus last.png
//                                     of the final frame
//   VELMOR_SCREENSHOT_EVERY_MS=<ms>   one screenshot per that many milliseconds of drawn frames
//                                     (1000 when neither this nor the frame list is given)
//   VELMOR_SCREENSHOT_FRAMES=<n,...>  screenshots of exactly these frames

#include <Velmor/Systems/System.h>

#include <SDL.h>

#include <cstdint>
#include <set>
#include <string>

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

  SDL_TimerID quitTimer_ = 0;
  std::string screenshotFolder_;
  std::uint32_t everyMs_ = 0;
  std::set<std::uint64_t> frames_;
  std::uint64_t frame_ = 0;
  std::uint32_t firstFrameTicks_ = 0;
  std::uint32_t nextShotMs_ = 0;
};
