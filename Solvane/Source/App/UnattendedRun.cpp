#include "UnattendedRun.h"

#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Utilities/WindowManager.h>
#include <Velmor/Utilities/Application.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

std::vector<std::string> environmentList(const char* name)
{
  std::vector<std::string> items;
  const char* text = std::getenv(name);
  std::stringstream list(text ? text : "");
  std::string item;
  while (std::getline(list, item, ','))
    if (!item.empty())
      items.push_back(item);
  return items;
}

Uint32 postQuit(Uint32, void*)
{
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return 0;
}

double bootClockMs()
{
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// When the kernel started this process, on the boot clock; negative when /proc cannot tell
double processStartMs()
{
  std::ifstream stat("/proc/self/stat");
  std::string text;
  std::getline(stat, text);
  // The command name in parentheses may hold spaces: count the fields after its closing one
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos)
    return -1.0;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i)
    if (!(fields >> field))
      return -1.0;
  char* end = nullptr;
  const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
  const long perSecond = sysconf(_SC_CLK_TCK);
  if (*end != '\0' || perSecond <= 0)
    return -1.0;
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(perSecond);
}

void milestone(const char* format, const std::string& detail = {})
{
  static const double start = processStartMs();
  const double elapsed = start >= 0.0 ? bootClockMs() - start : static_cast<double>(SDL_GetTicks());
  std::printf("unattended: %7.0f ms  ", elapsed);
  std::printf(format, detail.c_str());
  std::printf("\n");
  std::fflush(stdout);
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

  if (Velmor::UI::UISystem::Instance)
  {
    Velmor::UI::UISystem::Instance->Connect(Velmor::UI::UI_READY, this, &UnattendedRun::onUIReady);
    uiConnected_ = true;
  }

  const char* folder = std::getenv("VELMOR_SCREENSHOT_DIR");
  if (!folder || !*folder)
    return;
  screenshotFolder_ = folder;
  std::error_code ignored;
  std::filesystem::create_directories(screenshotFolder_, ignored);
  for (const std::string& item : environmentList("VELMOR_SCREENSHOT_FRAMES"))
    if (const std::uint64_t frame = std::strtoull(item.c_str(), nullptr, 10))
      frames_.insert(frame);
  everyMs_ = static_cast<std::uint32_t>(environmentNumber("VELMOR_SCREENSHOT_EVERY_MS"));
  if (everyMs_ == 0 && frames_.empty())
    everyMs_ = 1000;
  if (std::getenv("VELMOR_SCREENSHOT_SETTLE_MS"))
    settleMs_ = static_cast<std::uint32_t>(environmentNumber("VELMOR_SCREENSHOT_SETTLE_MS"));
  keys_ = environmentList("VELMOR_PRESS_KEYS");
  quitAfterScreens_ = static_cast<int>(environmentNumber("VELMOR_QUIT_AFTER_SCREENS"));
}

UnattendedRun::~UnattendedRun()
{
  // A screenshot of the very last frame
  finishScreenShot();
  if (quitTimer_)
    SDL_RemoveTimer(quitTimer_);
  if (uiConnected_ && Velmor::UI::UISystem::Instance)
    Velmor::UI::UISystem::Instance->Disconnect(Velmor::UI::UI_READY, this, &UnattendedRun::onUIReady);
}

void UnattendedRun::onUIReady(void*, Velmor::EventArgs*)
{
  milestone("page ready");
}

void UnattendedRun::OnUpdate()
{
  const std::uint32_t now = SDL_GetTicks();

  // The screen screenshot of the previous frame is whole now: give it its name, then act on it
  if (finishScreenShot())
  {
    if (quitAfterScreens_ > 0 && screenShots_ >= quitAfterScreens_)
      postQuit(0, nullptr);
    else
      pressNextKey();
  }

  bool requested = false;
  if (!screenshotFolder_.empty())
  {
    ++frame_;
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
      // Slots missed by slow frames are skipped: catching up would shoot every frame and slow it more
      nextShotMs_ = (now - firstFrameTicks_) / everyMs_ * everyMs_ + everyMs_;
    }
    if (due)
    {
      char name[32];
      std::snprintf(name, sizeof(name), "frame-%06llu.png", static_cast<unsigned long long>(frame_));
      requestScreenshot(name);
      requested = true;
    }
  }

  watchScreens();
  // One screenshot per frame: a screen screenshot waits for a frame without another
  if (requested || topShot_ || screenshotFolder_.empty() || topScreenId_ < 0 || !settled())
    return;
  char name[96];
  std::snprintf(name, sizeof(name), "screen-%d-%s.png", ++screenShots_, topScreen_.c_str());
  savingShot_ = name;
  requestScreenshot(savingShot_ + ".part");
  topShot_ = true;
}

bool UnattendedRun::settled()
{
  const Clock::time_point now = Clock::now();
  // A page that never answers gets its picture anyway, late
  if (now - topSince_ >= std::chrono::seconds(30))
    return true;
  Velmor::UI::UISystem* ui = Velmor::UI::UISystem::Instance;
  if (!ui || !ui->HasBrowser())
    return now - topSince_ >= std::chrono::milliseconds(settleMs_);

  if (!inPlace_)
  {
    askPageIfInPlace();
    return false;
  }
  const Clock::time_point settledAt = inPlaceAt_ + std::chrono::milliseconds(settleMs_);
  if (now < settledAt)
    return false;
  // A page frame comes through a pipe and a decoder, seconds late on a busy machine, and what it
  // shows may be older still: the browser captures the next frame only once the one before last
  // was taken. So the first frame received after the settle time is marked, and the second frame
  // taken after it shows the page as it was then. A page that stopped painting gets its picture
  // after a while
  if (settleMark_ == 0 && ui->GetPageFrameCount() > 0 && ui->GetPageFrameReceived() >= settledAt)
    settleMark_ = ui->GetPageFrameCount();
  return (settleMark_ != 0 && ui->GetPageFrameCount() >= settleMark_ + 2) ||
         now >= settledAt + std::chrono::seconds(10);
}

void UnattendedRun::askPageIfInPlace()
{
  const Clock::time_point now = Clock::now();
  if (asking_ || now - lastAsked_ < std::chrono::milliseconds(200))
    return;
  asking_ = true;
  lastAsked_ = now;
  // The page marks a screen's element "active" once its entry transition is over; two animation
  // frames later that state has reached the compositor. A screen the page draws nothing for is in
  // place at once (the page handled its arrival before this question, which came after it)
  const int id = topScreenId_;
  const std::string question =
      "(async () => {"
      "  const el = document.querySelector('[data-owner=\"" +
      std::to_string(id) +
      "\"]');"
      "  if (!el) return 'none';"
      "  if (el.dataset.state !== 'active') return el.dataset.state || '';"
      "  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));"
      "  return 'active';"
      "})()";
  std::weak_ptr<int> alive = alive_;
  auto answered = [this, alive, id](const Velmor::Json& answer)
  {
    if (alive.expired())
      return;
    asking_ = false;
    const std::string& state = answer.string_value();
    if (id == topScreenId_ && !inPlace_ && (state == "active" || state == "none"))
    {
      inPlace_ = true;
      inPlaceAt_ = Clock::now();
    }
  };
  Velmor::UI::UISystem::Instance->Evaluate(question, answered);
}

bool UnattendedRun::finishScreenShot()
{
  if (savingShot_.empty())
    return false;
  std::error_code failed;
  std::filesystem::rename(screenshotFolder_ + "/" + savingShot_ + ".part",
                          screenshotFolder_ + "/" + savingShot_, failed);
  milestone(failed ? "screenshot %s could not be saved" : "saved %s", savingShot_);
  savingShot_.clear();
  return true;
}

void UnattendedRun::watchScreens()
{
  const Velmor::ScreenManager* screens = Velmor::ScreenManager::Instance;
  if (!screens)
    return;

  // The newest screen that is not on its way out takes the player's input
  const Velmor::Screen* top = nullptr;
  const std::vector<Velmor::Screen*> overlays = screens->GetOverlays();
  for (auto overlay = overlays.rbegin(); overlay != overlays.rend() && !top; ++overlay)
    if (!(*overlay)->IsRemoved())
      top = *overlay;
  if (!top && screens->GetMainScreen() && !screens->GetMainScreen()->IsRemoved())
    top = screens->GetMainScreen();

  Velmor::UI::UISystem* ui = Velmor::UI::UISystem::Instance;
  const int id = top ? top->GetID() : -1;
  if (id != topScreenId_)
  {
    topScreenId_ = id;
    topScreen_ = top ? top->GetSpace().GetName() : std::string();
    topSince_ = Clock::now();
    settleMark_ = 0;
    inPlace_ = false;
    topDrawn_ = false;
    topShot_ = false;
    if (top)
      milestone("screen \"%s\" on top", topScreen_);
  }
  // The first page frame that left the browser after the screen came on top
  if (top && !topDrawn_ && ui && ui->GetPageFrameCount() > 0 && ui->GetPageFrameReceived() >= topSince_)
  {
    topDrawn_ = true;
    milestone("first page frame drawn since \"%s\" came on top", topScreen_);
  }
}

void UnattendedRun::pressNextKey()
{
  if (nextKey_ >= keys_.size())
    return;
  const std::string& name = keys_[nextKey_++];
  const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN)
  {
    milestone("unknown key \"%s\" left out", name);
    return;
  }
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  if (Velmor::WindowManager::Instance)
    key.key.windowID = SDL_GetWindowID(Velmor::WindowManager::Instance->GetHandle());
  key.key.keysym.scancode = scancode;
  key.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  SDL_PushEvent(&key);
  key.type = SDL_KEYUP;
  key.key.state = SDL_RELEASED;
  SDL_PushEvent(&key);
  milestone("pressed %s", name);
}

void UnattendedRun::requestScreenshot(const std::string& name)
{
  if (Velmor::WindowManager::Instance)
    Velmor::WindowManager::Instance->RequestScreenshot(screenshotFolder_ + "/" + name);
}
