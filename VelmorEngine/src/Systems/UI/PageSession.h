#pragma once

// The one page: the browser's page target driven through a flattened DevTools session. It loads
// the page, keeps the page's script context, delivers page events and input, and receives the
// page's screencast into its page texture.

#include "PageTexture.h"
#include <Velmor/Utilities/Json.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Velmor
{
struct KeyboardKeyArgs;
struct KeyboardTextArgs;
struct MouseButtonArgs;
struct MouseMoveArgs;
struct MouseScrollArgs;
struct WindowFocusArgs;
struct WindowResizeArgs;
} // namespace Velmor

namespace Velmor::UI
{
class BrowserProcess;

/// What the page session needs to know before it loads anything
struct PageSettings
{
  int width = 1280;
  int height = 720;
  /// Off for pages nobody draws (no GL): saves decoding frames for nothing
  bool screencast = true;
  /// Absolute folder; only file: URLs inside it may load
  std::string allowedFolder;
  /// Runs in every new document before the page's own scripts
  std::string startScript;
  /// Name of the function the start script calls to reach the game (a DevTools binding)
  std::string bindingName = "__velmorCall";
};

class PageSession
{
public:
  /// Page calls through the binding, in call order, on the main thread
  using BindingCallback = std::function<void(const std::string& payload)>;

  PageSession();
  ~PageSession();

  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  /// Attaches to `browser` and loads `url`, and forwards the keyboard, mouse and window
  /// input of the managers that exist; only the first call has an effect
  void Initialize(BrowserProcess& browser, const std::string& url, const PageSettings& settings);
  bool IsInitialized() const { return initialized_; }

  /// Lets go of the browser (before it is shut down); the page texture stays
  void Detach();
  /// Attaches again to a freshly started browser (the previous one died) and reloads the page
  void Reconnect(BrowserProcess& browser);

  /// The session is set up and the page can be reached
  bool IsAttached() const { return attached_; }
  /// Setting up the session failed
  bool HasFailed() const { return failed_; }
  /// The renderer process crashed since the last navigation
  bool HasCrashed() const { return crashed_; }
  /// The page's main frame currently has a script context
  bool HasContext() const { return contextId_ != 0; }
  const std::string& GetURL() const { return url_; }

  /// Loads `url` (also the way back from a crashed renderer)
  void Navigate(const std::string& url);

  /// Replaces the script run in every new document; the current document is not touched
  void SetStartScript(const std::string& source);

  /// Calls a function, given as script text, in the page's current context with JSON values as
  /// arguments (strings travel exactly). Dropped when the page has no context
  void CallFunction(const std::string& declaration, const Json::array& arguments);

  /// Evaluates script text in the page's current context (as the page's own scripts would run it)
  /// and hands its JSON-able value to `done` on the main thread; null on an error or without a
  /// context. For tools and tests
  void Evaluate(const std::string& expression, std::function<void(const Json& value)> done);

  /// Page event: Game.triggerJSON(name, jsonText) when the page defines it, dropped otherwise
  void TriggerPageEvent(const std::string& name, const std::string& jsonText);

  /// Input.dispatchKeyEvent / Input.dispatchMouseEvent with ready-made parameters
  void DispatchKeyEvent(const Json& params);
  void DispatchMouseEvent(const Json& params);

  /// New viewport size: the page is laid out again and frames come at the new size
  void Resize(int width, int height);
  /// Whether the page has input focus. A headless page counts as focused while its window shows,
  /// so losing focus minimises the page's window: the page gets a window blur, hasFocus() turns
  /// false and the page is hidden until focus returns (the game stands still meanwhile anyway)
  void SetFocus(bool focused);

  void SetBindingCallback(BindingCallback callback) { onBinding_ = std::move(callback); }
  /// A new script context for the main frame (a new document)
  void SetContextCallback(std::function<void()> callback) { onContext_ = std::move(callback); }
  void SetCrashCallback(std::function<void()> callback) { onCrash_ = std::move(callback); }
  void SetLoadCallback(std::function<void()> callback) { onLoad_ = std::move(callback); }

  /// The console line layout: "javascript [file line]\n> message\n\n", coloured when asked
  static std::string FormatConsoleMessage(const std::string& sourceUrl, int line, const std::string& message,
                                          bool colours);

  /// True when `url` may load: a file: URL inside `folder` (an absolute path), or an in-page one
  /// (data:, blob:, about:)
  static bool IsAllowedURL(const std::string& url, const std::string& folder);

  /// The page's frames as a texture, drawn by the UI system
  PageTexture& GetTexture() { return texture_; }
  const PageTexture& GetTexture() const { return texture_; }

private:
  void connectInput();
  void disconnectInput();
  void onKey(void* sender, KeyboardKeyArgs* args);
  void onText(void* sender, KeyboardTextArgs* args);
  void onMouseButton(void* sender, MouseButtonArgs* args);
  void onMouseMove(void* sender, MouseMoveArgs* args);
  void onMouseScroll(void* sender, MouseScrollArgs* args);
  void onWindowFocus(void* sender, WindowFocusArgs* args);
  void onWindowResize(void* sender, WindowResizeArgs* args);
  int keyFlags() const;
  int mouseFlags() const;

  void connect();
  void attach(const std::string& targetId);
  void setUpSession();
  void startScreencast();
  void onEvent(const std::string& method, const Json& params, const std::string& sessionId);
  bool filter(const Json& message);
  void printConsole(const std::string& sourceUrl, int line, const std::string& message);
  void applyFocus();
  void send(const std::string& method, const Json& params = Json::object{});

  PageTexture texture_;
  BrowserProcess* browser_ = nullptr;
  bool initialized_ = false;
  bool keyboardConnected_ = false;
  bool mouseConnected_ = false;
  bool windowConnected_ = false;
  bool attached_ = false;
  bool failed_ = false;
  bool crashed_ = false;
  bool screencastPending_ = false;
  std::string url_;
  PageSettings settings_;
  std::string targetId_;
  /// The browser window holding the page, -1 until the browser named it
  int windowId_ = -1;
  bool focused_ = true;
  std::string sessionId_;
  int contextId_ = 0;
  std::string contextUniqueId_;
  std::vector<std::string> scriptIds_;

  // Read by the pipe's reader thread
  std::mutex filterMutex_;
  std::string filterSession_;

  BindingCallback onBinding_;
  std::function<void()> onContext_;
  std::function<void()> onCrash_;
  std::function<void()> onLoad_;
};
} // namespace Velmor::UI
