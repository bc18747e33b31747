/*
 * Runs the browser process and page session that show the game's web interface, and connects them
 * to the game. The constructor resolves the start URL, starts the browser and connects keyboard
 * and gamepad events, which Send forwards as page events. It also gives the page a start script
 * built from the extension's state. OnUpdate polls the browser each step, calls recover when it
 * exits, fails or does not attach in time, publishes changed state, and uploads and draws the
 * latest page frame. OnPageReady ends a recovery or dispatches UI_READY, and Defer batches actions
 * onto a single zero-length timer.
 */
#include <Velmor/Systems/UI/UISystem.h>

#include "BrowserProcess.h"
#include "PageSession.h"

#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/Screen/Space.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/Utils.h>

#include <SDL.h>

namespace Velmor::UI
{
UISystem* UISystem::Instance = nullptr;

namespace
{
// Percent-encodes control bytes, space, '%', '#', '?' and bytes from 0x7F up, keeping slashes, so
// a folder can sit inside a file URL: "My Game/" becomes "My%20Game/".
std::string encodePath(const std::string& path)
{
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path)
  {
    if (c <= 0x20 || c == '%' || c == '#' || c == '?' || c >= 0x7F)
    {
      out += '%';
      // The high nibble comes first, then the low one: space (0x20) becomes "%20".
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
    else
      out += static_cast<char>(c);
  }
  return out;
}
} // namespace

UISystem::UISystem(const std::string& startUrl, UISettings settings)
    : EventDispatcher<UISystemEvent>(this), settings_(std::move(settings)), url_(ResolveURL(startUrl)),
      page_(std::make_unique<PageSession>()), extension_(*this)
{
  // With the browser turned off there is no browser_, so no page is set up; input events still
  // reach observer_ through Send.
  if (settings_.browser)
  {
    startBrowser();
    Assert(browser_ != nullptr, "Unable to create browser for View.");
  }

  Instance = this;
  // The screens' spaces reach the page through here; the screens know nothing of the interface
  Space::SetPageEventSink([this](const std::string& name, const Json& data) { Send(name, data); });
  if (KeyboardManager::Instance)
  {
    KeyboardManager::Instance->Connect(KM_KEY_DOWN, this, &UISystem::onKey);
    KeyboardManager::Instance->Connect(KM_KEY_UP, this, &UISystem::onKey);
    keyboardConnected_ = true;
  }
  if (GamepadManager::Instance)
  {
    GamepadManager::Instance->Connect(GP_BUTTON_DOWN, this, &UISystem::onGamepadButton);
    GamepadManager::Instance->Connect(GP_BUTTON_UP, this, &UISystem::onGamepadButton);
    GamepadManager::Instance->Connect(GP_CONNECTED, this, &UISystem::onGamepadConnection);
    GamepadManager::Instance->Connect(GP_DISCONNECTED, this, &UISystem::onGamepadConnection);
    gamepadsConnected_ = true;
  }
  // Without a browser, page_ is never initialized and OnUpdate returns at once.
  if (!browser_)
    return;

  PageSettings page;
  if (WindowManager::Instance)
  {
    page.width = static_cast<int>(WindowManager::Instance->GetSize().x);
    page.height = static_cast<int>(WindowManager::Instance->GetSize().y);
  }
  // Frames are decoded only for someone who can draw them
  page.screencast = SDL_GL_GetCurrentContext() != nullptr;
  page.allowedFolder = ProgramFolder() + "Assets/UI";
  const Json state = extension_.BuildState();
  // This records what the start script holds, so publishState sends only state that has changed
  // since.
  publishedState_ = state.dump();
  page.startScript = GameExtension::Script(state);
  page.bindingName = GameExtension::BindingName;

  page_->SetBindingCallback([this](const std::string& payload) { extension_.Call(payload); });
  // A new document starts from the state in its start script, which may be older than the last
  // publication
  page_->SetContextCallback([this] { publishState(true); });
  page_->SetCrashCallback([this] { recover("renderer"); });
  page_->Initialize(*browser_, url_, page);
}

UISystem::~UISystem()
{
  // Input is disconnected first so that no event calls Send while the page and browser are torn
  // down.
  if (keyboardConnected_ && KeyboardManager::Instance)
  {
    KeyboardManager::Instance->Disconnect(KM_KEY_DOWN, this, &UISystem::onKey);
    KeyboardManager::Instance->Disconnect(KM_KEY_UP, this, &UISystem::onKey);
  }
  if (gamepadsConnected_ && GamepadManager::Instance)
  {
    GamepadManager::Instance->Disconnect(GP_BUTTON_DOWN, this, &UISystem::onGamepadButton);
    GamepadManager::Instance->Disconnect(GP_BUTTON_UP, this, &UISystem::onGamepadButton);
    GamepadManager::Instance->Disconnect(GP_CONNECTED, this, &UISystem::onGamepadConnection);
    GamepadManager::Instance->Disconnect(GP_DISCONNECTED, this, &UISystem::onGamepadConnection);
  }
  // The defer timer can only be stopped while the timer manager still exists.
  if (TimerManager::Instance)
    deferTimer_.Stop();
  // The page session goes before the browser, which then gets up to one second to shut down.
  page_.reset();
  if (browser_)
    browser_->Shutdown(std::chrono::milliseconds(1000));
  browser_.reset();
  // The sink and Instance are cleared only if they still belong to this object.
  if (Instance == this)
  {
    Space::SetPageEventSink({});
    Instance = nullptr;
  }
}

void UISystem::startBrowser()
{
  // Reset on every launch, so the start timeout in OnUpdate counts from the latest one.
  startedAt_ = std::chrono::steady_clock::now();
  auto browser = std::make_unique<BrowserProcess>(settings_.launch);
  if (browser->Start())
    browser_ = std::move(browser);
  else
    browser_.reset();
}

void UISystem::recover(const char* what)
{
  // recoveries_ counts failures since the last OnPageReady. With maxRecoveries at 3, the fourth
  // failure in a row is fatal.
  if (++recoveries_ > settings_.maxRecoveries)
    FatalError("The user interface's browser failed %d times in a row (last: its %s); the game cannot go on "
               "without it.",
               recoveries_, what);
  recovering_ = true;

  // After a renderer crash the browser process is still alive, so reloading the current URL is
  // enough.
  if (std::string(what) == "renderer")
  {
    page_->Navigate(page_->GetURL());
    return;
  }
  // Otherwise the page is detached, the old process is shut down without waiting, and a fresh one
  // is started and reconnected.
  page_->Detach();
  if (browser_)
    browser_->Shutdown(std::chrono::milliseconds(0));
  startBrowser();
  if (!browser_)
  {
    // A failed start counts as one more recovery, so this repeats until a start works or the limit
    // is reached.
    recover("process start");
    return;
  }
  page_->Reconnect(*browser_);
}

void UISystem::OnUpdate()
{
  if (!browser_)
    return;

  browser_->Poll();

  if (page_->IsAttached())
    everAttached_ = true;
  // The start timeout only applies while the page is not attached.
  const bool timedOut =
      !page_->IsAttached() && std::chrono::steady_clock::now() - startedAt_ > settings_.startTimeout;
  if (browser_->HasExited() || page_->HasFailed() || timedOut)
  {
    // Before the page was ever reached, a browser that fails is the start failing
    Assert(everAttached_, "Unable to create browser for View.");
    recover("process");
  }

  // State is published before the frame is uploaded and drawn.
  publishState(false);
  page_->GetTexture().Upload();
  page_->GetTexture().Draw();
}

// The state is compared as serialized text. When it changed, the start script is updated so that a
// reloaded document starts from it. force republishes unchanged state for a new document context.
void UISystem::publishState(bool force)
{
  const Json state = extension_.BuildState();
  std::string text = state.dump();
  const bool changed = text != publishedState_;
  if (!changed && !force)
    return;
  if (changed)
  {
    publishedState_ = text;
    page_->SetStartScript(GameExtension::Script(state));
  }
  page_->CallFunction(GameExtension::PublishFunction(), Json::array{std::move(text)});
}

void UISystem::Defer(std::function<void()> action)
{
  deferred_.push_back(std::move(action));
  // One timer for all: timers of one update fire in no particular order
  if (!deferTimer_.IsRunning())
    deferTimer_ = Timer::Create(TimeSpan::Zero, TimerGroups::Default).Completed([this] { runDeferred(); });
}

// The list is swapped out so that actions calling Defer fill a fresh list, which runs on a later
// timer.
void UISystem::runDeferred()
{
  std::vector<std::function<void()>> actions;
  actions.swap(deferred_);
  // The handle is cleared before the actions run, while this timer is still finishing, so a Defer
  // made from an action creates a new timer.
  deferTimer_ = TimerID();
  for (const auto& action : actions)
    action();
}

void UISystem::Send(const std::string& name, const Json& data)
{
  // Serialized once. The observer gets every event, even when there is no browser.
  const std::string text = data.dump();
  if (observer_)
    observer_(name, text);
  if (browser_)
    page_->TriggerPageEvent(name, text);
}

int UISystem::GetBrowserProcessId() const
{
  // Returns -1 when there is no browser.
  return browser_ ? static_cast<int>(browser_->GetProcessId()) : -1;
}

void UISystem::Evaluate(const std::string& expression, std::function<void(const Json& value)> done)
{
  page_->Evaluate(expression, std::move(done));
}

std::uint64_t UISystem::GetPageFrameCount() const
{
  return page_->GetTexture().GetFrameCount();
}

std::chrono::steady_clock::time_point UISystem::GetPageFrameReceived() const
{
  return page_->GetTexture().GetFrameReceived();
}

std::chrono::system_clock::time_point UISystem::GetPageFrameCaptured() const
{
  return page_->GetTexture().GetFrameCaptured();
}

PageFrameStats UISystem::GetPageFrameStats() const
{
  const PageTexture::Stats texture = page_->GetTexture().GetStats();
  PageFrameStats stats;
  stats.decoded = texture.decoded;
  stats.decodeSeconds = texture.decodeSeconds;
  stats.parseSeconds = browser_ ? browser_->GetParseSeconds() : 0.0;
  stats.uploaded = texture.uploaded;
  stats.uploadSeconds = texture.uploadSeconds;
  stats.uploadedPixels = texture.uploadedPixels;
  stats.drawnPixels = texture.drawnPixels;
  return stats;
}

std::uint32_t UISystem::GetPagePixel(int x, int y) const
{
  return page_->GetTexture().GetFramePixel(x, y);
}

void UISystem::OnPageReady()
{
  const bool firstReady = !readyOnce_;
  readyOnce_ = true;
  // A readiness after a recovery re-announces the screens to the new document instead of
  // dispatching UI_READY again. A first readiness always dispatches it, even during a recovery.
  // Both paths reset the recovery count.
  if (recovering_ && !firstReady)
  {
    recovering_ = false;
    recoveries_ = 0;
    if (ScreenManager::Instance)
      ScreenManager::Instance->AnnounceScreens();
    return;
  }
  recovering_ = false;
  recoveries_ = 0;
  EventArgs args;
  Dispatch(UI_READY, &args);
}

void UISystem::onKey(void*, KeyboardKeyArgs* args)
{
  const int key = static_cast<int>(args->key);
  if (args->pressed)
    Send("kb-key-down", Json::object{{"key", key}, {"pressed", true}, {"triggered", !args->repeat}});
  else
    Send("kb-key-up", Json::object{{"key", key}, {"pressed", false}});
}

void UISystem::onGamepadButton(void*, GamepadButtonArgs* args)
{
  Send(args->pressed ? "gp-btn-down" : "gp-btn-up",
       Json::object{{"index", static_cast<double>(args->gamepad)},
                    {"button", static_cast<int>(args->button)},
                    {"pressed", args->pressed},
                    {"triggered", args->triggered}});
}

void UISystem::onGamepadConnection(void*, GamepadConnectionArgs* args)
{
  Send(args->connected ? "gp-connected" : "gp-disconnected",
       Json::object{{"index", static_cast<double>(args->gamepad)}, {"connected", args->connected}});
}

// Uses SDL's base path, falls back to the working directory, and always ends with '/'.
std::string UISystem::ProgramFolder()
{
  std::string folder;
  if (char* base = SDL_GetBasePath())
  {
    folder = base;
    SDL_free(base);
  }
  if (folder.empty())
    folder = Utils::GetWorkingDirectory();
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

std::string UISystem::ResolveURL(const std::string& url)
{
  const std::string root = "file:///Assets/";
  if (url.rfind(root, 0) != 0)
    return url;
  return "file://" + encodePath(ProgramFolder()) + url.substr(8);
}
} // namespace Velmor::UI
