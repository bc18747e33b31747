#pragma once

// Screenshots of a run without a player, all into one folder: frames by number or by time, the
// last frame, and a picture of each screen that came on top. Each is taken from the frame being
// drawn, just before the window shows it

#include <Velmor/Dev/UnattendedSettings.h>

#include <cstdint>
#include <set>
#include <string>

namespace Velmor::Dev
{
class Screenshots
{
public:
  /// Creates the settings' folder; without one nothing is ever saved
  explicit Screenshots(const UnattendedSettings& settings);

  bool IsOn() const { return !folder_.empty(); }

  /// Counts the frame being drawn (`now` in SDL ticks) and asks for its screenshot when due:
  /// frame-<n>.png by number or time, or last.png when it is the last frame. True when one is due
  bool OnFrame(std::uint32_t now, bool last);

  /// Asks for screen-<k>-<name>.png of the frame being drawn, saved under a temporary name
  void TakeScreen(const std::string& name);
  /// Asks for a picture of the frame being drawn under that file name (an input script's), saved as
  /// the screen screenshots are
  void TakeNamed(const std::string& file);
  /// Gives the screenshot saved at the last swap its final name and prints the milestone; true when
  /// it was a screen screenshot
  bool FinishScreen();
  /// Screen screenshots asked for so far
  int GetScreenCount() const { return screens_; }

private:
  void request(const std::string& name) const;

  std::string folder_;
  std::uint32_t everyMs_ = 0;
  std::set<std::uint64_t> frames_;
  std::uint64_t frame_ = 0;
  std::uint32_t firstFrameTicks_ = 0;
  std::uint32_t nextShotMs_ = 0;
  int screens_ = 0;
  /// The screenshot saved at the last swap, still under its temporary name
  std::string saving_;
  bool savingScreen_ = false;
};
} // namespace Velmor::Dev
