/*
 * Asks the window manager for screenshots into one folder: for frames listed in frames_, on a
 * fixed interval from the first frame, on the last frame, and as named shots on demand. A named
 * shot is saved under a .part name, and FinishScreen renames it on a later call and reports
 * whether it was a screen shot.
 */
#include <Velmor/Dev/Screenshots.h>

#include <Velmor/Dev/Milestones.h>

#include <Velmor/Systems/Window/WindowManager.h>

#include <cstdio>
#include <filesystem>

namespace Velmor::Dev
{
Screenshots::Screenshots(const UnattendedSettings& settings)
    : folder_(settings.screenshotFolder), everyMs_(settings.screenshotEveryMs),
      frames_(settings.screenshotFrames)
{
  if (folder_.empty())
    return;
  // A folder that cannot be made is not reported here.
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
}

bool Screenshots::OnFrame(std::uint32_t now, bool last)
{
  ++frame_;
  if (frame_ == 1)
    firstFrameTicks_ = now;
  if (last)
  {
    request("last.png");
    return true;
  }
  bool due = frames_.count(frame_) > 0;
  if (everyMs_ > 0 && now - firstFrameTicks_ >= nextShotMs_)
  {
    due = true;
    // Slots missed by slow frames are skipped: catching up would shoot every frame and slow it more
    nextShotMs_ = (now - firstFrameTicks_) / everyMs_ * everyMs_ + everyMs_;
  }
  if (!due)
    return false;
  char name[32];
  std::snprintf(name, sizeof(name), "frame-%06llu.png", static_cast<unsigned long long>(frame_));
  request(name);
  return true;
}

void Screenshots::TakeScreen(const std::string& name)
{
  char file[96];
  std::snprintf(file, sizeof(file), "screen-%d-%s.png", ++screens_, name.c_str());
  TakeNamed(file);
  // Set after TakeNamed, which clears it, so FinishScreen returns true only for screen shots.
  savingScreen_ = true;
}

void Screenshots::TakeNamed(const std::string& file)
{
  saving_ = file;
  savingScreen_ = false;
  request(saving_ + ".part");
}

bool Screenshots::FinishScreen()
{
  if (saving_.empty())
    return false;
  std::error_code failed;
  std::filesystem::rename(folder_ + "/" + saving_ + ".part", folder_ + "/" + saving_, failed);
  Milestone(failed ? "screenshot %s could not be saved" : "saved %s", saving_);
  saving_.clear();
  return savingScreen_;
}

void Screenshots::request(const std::string& name) const
{
  if (WindowManager::Instance)
    WindowManager::Instance->RequestScreenshot(folder_ + "/" + name);
}
} // namespace Velmor::Dev
