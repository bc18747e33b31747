#pragma once

// The system behind runs without a player (scripts/play on a machine without a display, end-to-end
// tests): it quits, takes screenshots, presses keys, plays an input script and prints its milestones
// as the settings ask (see UnattendedSettings.h for the switches). Added after every drawing system,
// so its screenshots hold the whole frame

#include <Velmor/Dev/FrameMeasure.h>
#include <Velmor/Dev/InputScriptPlayer.h>
#include <Velmor/Dev/KeyPresses.h>
#include <Velmor/Dev/QuitTimer.h>
#include <Velmor/Dev/Screenshots.h>
#include <Velmor/Dev/TopScreen.h>
#include <Velmor/Dev/UnattendedSettings.h>

#include <Velmor/Systems/System.h>

#include <memory>

namespace Velmor
{
struct EventArgs;
}

namespace Velmor::Dev
{

class UnattendedRun : public System
{
public:
  explicit UnattendedRun(UnattendedSettings settings);
  ~UnattendedRun() override;
  void OnUpdate() override;

  UnattendedRun(const UnattendedRun&) = delete;
  UnattendedRun& operator=(const UnattendedRun&) = delete;

private:
  void onUIReady(void* sender, EventArgs* args);
  void loadScript();
  void playScript(std::uint32_t now);
  /// Prints the milestone and ends the run with a fatal error naming the script
  [[noreturn]] void failScript(const std::string& problem) const;

  UnattendedSettings settings_;
  QuitTimer quitTimer_;
  Screenshots screenshots_;
  TopScreen top_;
  KeyPresses keys_;
  std::unique_ptr<InputScriptPlayer> script_;
  std::unique_ptr<FrameMeasure> measure_;
  /// The top screen's picture was asked for
  bool topShot_ = false;
  /// A screenshot was asked for in this frame
  bool shotRequested_ = false;
  bool uiConnected_ = false;
};
} // namespace Velmor::Dev
