#pragma once

// The user interface: one HTML page drawn over the game. It starts the browser, keeps the page
// loaded (a crashed renderer is reloaded, a dead browser restarted), forwards input, delivers page
// events and runs the page's calls on the main thread. The game never waits for the browser.

#include <Velmor/Systems/System.h>
#include <Velmor/Systems/UI/GameExtension.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/EventDispatcher.h>
#include <Velmor/Utilities/Json.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmor
{
struct GamepadButtonArgs;
struct GamepadConnectionArgs;
struct KeyboardKeyArgs;
} // namespace Velmor

namespace Velmor::UI
{
// The browser layer's own types are private to the engine
class BrowserProcess;
class PageSession;

enum UISystemEvent
{
  /// The page called Game.ready()
  UI_READY = 0
};

/// How the browser process is started
struct LaunchSettings
{
  /// The real binary: the /usr/bin wrappers are shell scripts that do not exec
  std::string executable = "/usr/lib/chromium/chromium-headless-shell";
  /// Appended after the fixed switches
  std::vector<std::string> extraArguments;
  /// Where the browser's own stdout and stderr go; empty discards them
  std::string logFile;
};

/// What the page's frames have cost so far (totals since start-up), for the measuring mode
struct PageFrameStats
{
  /// Frames decoded from the browser's PNG, and the decoder thread's CPU time for it
  std::uint64_t decoded = 0;
  double decodeSeconds = 0.0;
  /// The pipe reader's CPU time turning the browser's messages into JSON values, frames included
  double parseSeconds = 0.0;
  /// Frames put into the page texture, the main thread's CPU time for it and the pixels sent to GL
  std::uint64_t uploaded = 0;
  double uploadSeconds = 0.0;
  std::uint64_t uploadedPixels = 0;
  /// Pixels covered by the page's draws over the game
  std::uint64_t drawnPixels = 0;
};

struct UISettings
{
  /// False for runs without a page (headless match runs, unit tests): page events go only to the
  /// observer
  bool browser = true;
  LaunchSettings launch;
  /// Browser restarts and renderer reloads in a row, without the page getting ready in between,
  /// before the game gives up
  int maxRecoveries = 3;
  /// Time the browser has to attach to its page
  std::chrono::milliseconds startTimeout{30000};
};

class UISystem : public System, public EventDispatcher<UISystemEvent>
{
public:
  /// Sees every page event the game sends, as (name, JSON text)
  using PageEventObserver = std::function<void(const std::string& name, const std::string& jsonText)>;

  /// `startUrl` may name the program's folder as the root: "file:///Assets/UI/game.html"
  explicit UISystem(const std::string& startUrl, UISettings settings = {});
  ~UISystem() override;

  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  /// Delivers the page's messages and calls, keeps the browser alive, publishes what the page
  /// reads, then draws the newest page frame over the window
  void OnUpdate() override;

  /// Page event: Game.triggerJSON(name, JSON text of data) when the page defines it
  void Send(const std::string& name, const Json& data);

  GameExtension& GetExtension() { return extension_; }

  /// A browser is running (false for runs without a page)
  bool HasBrowser() const { return browser_ != nullptr; }
  /// The browser's process id, -1 without a browser
  int GetBrowserProcessId() const;
  /// Evaluates script text in the page's current document (as the page's own scripts would run it)
  /// and hands its JSON-able value to `done` on the main thread; null on an error or without a
  /// document. For tools and tests
  void Evaluate(const std::string& expression, std::function<void(const Json& value)> done);
  /// Page frames taken for drawing so far
  std::uint64_t GetPageFrameCount() const;
  /// When the newest page frame taken came off the browser's pipe
  std::chrono::steady_clock::time_point GetPageFrameReceived() const;
  /// When the browser drew the newest page frame taken; the epoch when it did not say
  std::chrono::system_clock::time_point GetPageFrameCaptured() const;
  PageFrameStats GetPageFrameStats() const;
  /// The newest page frame's premultiplied RGBA at (x, y) from the top-left, packed as 0xAABBGGRR;
  /// 0 outside the frame
  std::uint32_t GetPagePixel(int x, int y) const;

  /// The page behind it (a type private to the engine), for the engine's own tests
  PageSession& GetPageSession() { return *page_; }

  void SetPageEventObserver(PageEventObserver observer) { observer_ = std::move(observer); }

  /// The page called ready: UI_READY the first time after a start; after a reload the game put
  /// right, the live screens are announced again instead
  void OnPageReady();

  /// Runs `action` at the next timer update (a zero-length timer of the default group), after the
  /// actions deferred before it: the page's deferred calls take effect in call order
  void Defer(std::function<void()> action);

  /// Browser restarts and renderer reloads since the page was last ready
  int GetRecoveries() const { return recoveries_; }

  /// "file:///Assets/..." made absolute against the program's folder; other URLs as they are
  static std::string ResolveURL(const std::string& url);
  /// The program's folder, ending in '/'
  static std::string ProgramFolder();

  static UISystem* Instance;

private:
  void startBrowser();
  void recover(const char* what);
  void publishState(bool force);
  void runDeferred();

  void onKey(void* sender, KeyboardKeyArgs* args);
  void onGamepadButton(void* sender, GamepadButtonArgs* args);
  void onGamepadConnection(void* sender, GamepadConnectionArgs* args);

  UISettings settings_;
  std::string url_;
  std::unique_ptr<BrowserProcess> browser_;
  std::unique_ptr<PageSession> page_;
  GameExtension extension_;
  PageEventObserver observer_;
  std::string publishedState_;
  bool recovering_ = false;
  bool everAttached_ = false;
  bool readyOnce_ = false;
  int recoveries_ = 0;
  std::chrono::steady_clock::time_point startedAt_;
  std::vector<std::function<void()>> deferred_;
  TimerID deferTimer_;
  bool keyboardConnected_ = false;
  bool gamepadsConnected_ = false;
};
} // namespace Velmor::UI
