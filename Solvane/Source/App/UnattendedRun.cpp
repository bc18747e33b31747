#include "UnattendedRun.h"

#include <Velmor/Systems/Utilities/WindowManager.h>
#include <Velmor/Utilities/Application.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
// A positive whole number from the environment, or 0 when unset or malformed
std::uint64_t environmentNumber(const char* name)
{
  const char* text = std::getenv(name);
  if (!text || !*text)
    return 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return *end == '\0' ? value : 0;
}

Uint32 postQuit(Uint32, void*)
{
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return 0;
}
} // namespace

bool UnattendedRun::IsRequested()
{
  const char* folder = std::getenv("VELMOR_SCREENSHOT_DIR");
  return environmentNumber("VELMOR_QUIT_AFTER_MS") > 0 || (folder && *folder);
}

UnattendedRun::UnattendedRun()
{
  if (const std::uint64_t quitAfter = environmentNumber("VELMOR_QUIT_AFTER_MS"))
    quitTimer_ = SDL_AddTimer(static_cast<Uint32>(quitAfter), postQuit, nullptr);

  const char* folder = std::getenv("VELMOR_SCREENSHOT_DIR");
  if (!folder || !*folder)
    return;
  screenshotFolder_ = folder;
  std::error_code ignored;
  std::filesystem::create_directories(screenshotFolder_, ignored);
  if (const char* frames = std::getenv("VELMOR_SCREENSHOT_FRAMES"))
  {
    std::stringstream list(frames);
    std::string item;
    while (std::getline(list, item, ','))
      if (const std::uint64_t frame = std::strtoull(item.c_str(), nullptr, 10))
        frames_.insert(frame);
  }
  everyMs_ = static_cast<std::uint32_t>(environmentNumber("VELMOR_SCREENSHOT_EVERY_MS"));
  if (everyMs_ == 0 && frames_.empty())
    everyMs_ = 1000;
}

UnattendedRun::~UnattendedRun()
{
  if (quitTimer_)
    SDL_RemoveTimer(quitTimer_);
}

void UnattendedRun::OnUpdate()
{
  if (screenshotFolder_.empty())
    return;
  ++frame_;
  const std::uint32_t now = SDL_GetTicks();
  if (frame_ == 1)
    firstFrameTicks_ = now;

  // A quit seen this frame makes it the last one drawn
  if (Velmor::Application::Instance && !Velmor::Application::Instance->IsRunning())
  {
    requestScreenshot("last.png");
    return;
  }
  bool due = frames_.count(frame_) > 0;
  if (everyMs_ > 0 && now - firstFrameTicks_ >= nextShotMs_)
  {
    due = true;
    nextShotMs_ += everyMs_;
  }
  if (due)
  {
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%06llu.png", static_cast<unsigned long long>(frame_));
    requestScreenshot(name);
  }
}

void UnattendedRun::requestScreenshot(const std::string& name)
{
  if (Velmor::WindowManager::Instance)
    Velmor::WindowManager::Instance->RequestScreenshot(screenshotFolder_ + "/" + name);
}
