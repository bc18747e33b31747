/*
 * Drives one browser page over the DevTools protocol for the game's UI. It claims or creates a
 * page target, attaches a flattened session, configures that session and navigates it. After that
 * it forwards the game's keyboard, mouse, focus and resize events to the page. Incoming traffic
 * takes two paths. filter reads the session id under filterMutex_ and handles screencast frames
 * and paused requests at once. onEvent handles the other session events and tracks the default
 * execution context id that CallFunction, Evaluate and the binding check require. Commands are
 * dropped until a session id exists, and contextId_ returns to 0 when the context is destroyed or
 * cleared, or the target crashes.
 */
#include "PageSession.h"

#include "BrowserProcess.h"
#include "PageInput.h"

#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Input/SDLKeyboard.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace Velmor::UI
{
namespace
{
// Errors in the page's handler are thrown again from a task of their own, so they reach the
// console as the page's uncaught errors instead of vanishing into the DevTools reply
constexpr const char* kTriggerFunction = R"JS(function (name, text) {
  var game = globalThis.Game;
  if ((typeof game !== 'object' && typeof game !== 'function') || game === null) return;
  if (typeof game.triggerJSON !== 'function') return;
  try { game.triggerJSON(name, text); } catch (e) { setTimeout(function () { throw e; }); }
})JS";

// Gives the value of one hex digit in either case, or -1 so the caller can reject a malformed
// escape.
int hexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

bool startsWith(const std::string& text, const char* prefix)
{
  // rfind starting at position 0 can only match at the start, so this works as a prefix test.
  return text.rfind(prefix, 0) == 0;
}

// The text a console argument shows, as the browser's own console would print it
std::string argumentText(const Json& argument)
{
  const std::string& type = argument["type"].string_value();
  if (type == "string")
    return argument["value"].string_value();
  if (type == "undefined")
    return "undefined";
  // The fields are checked in order: description, then unserializableValue, then a JSON dump of
  // value. A JS null has none of these but does have subtype "null". Anything left over falls back
  // to its type name.
  if (argument["description"].is_string())
    return argument["description"].string_value();
  if (argument["unserializableValue"].is_string())
    return argument["unserializableValue"].string_value();
  if (!argument["value"].is_null())
    return argument["value"].dump();
  if (argument["subtype"].string_value() == "null")
    return "null";
  return type;
}
} // namespace

PageSession::PageSession() = default;

// The browser's filter and event callbacks capture this, so they are cleared before the session is
// destroyed, after the input hooks are removed.
PageSession::~PageSession()
{
  disconnectInput();
  if (browser_)
  {
    browser_->SetMessageFilter({});
    browser_->SetEventCallback({});
  }
}

// Only the first call has any effect. Input is hooked before connect(), and send() drops the
// events it forwards until a session id exists.
void PageSession::Initialize(BrowserProcess& browser, const std::string& url, const PageSettings& settings)
{
  if (initialized_)
    return;
  initialized_ = true;
  url_ = url;
  settings_ = settings;
  browser_ = &browser;
  connectInput();
  connect();
}

// Keeps the settings, URL, input hooks and stored session id. Clearing filterSession_ stops filter
// from claiming messages of the old session, and with browser_ null, send() does nothing.
void PageSession::Detach()
{
  if (browser_)
  {
    browser_->SetMessageFilter({});
    browser_->SetEventCallback({});
  }
  browser_ = nullptr;
  attached_ = false;
  contextId_ = 0;
  {
    std::lock_guard lock(filterMutex_);
    filterSession_.clear();
  }
}

// Resets every per-connection field while keeping the settings, URL and focus. attach and
// setUpSession then run as on the first connection, adding the start script again and reloading
// the last URL.
void PageSession::Reconnect(BrowserProcess& browser)
{
  Detach();
  browser_ = &browser;
  attached_ = false;
  failed_ = false;
  crashed_ = false;
  contextId_ = 0;
  contextUniqueId_.clear();
  screencastPending_ = false;
  scriptIds_.clear();
  targetId_.clear();
  windowId_ = -1;
  sessionId_.clear();
  connect();
}

// The filter session is cleared before the callbacks are installed, so filter claims no message
// until attach learns the new session id.
void PageSession::connect()
{
  {
    std::lock_guard lock(filterMutex_);
    filterSession_.clear();
  }
  browser_->SetMessageFilter([this](const Json& message) { return filter(message); });
  browser_->SetEventCallback([this](const std::string& method, const Json& params,
                                    const std::string& sessionId) { onEvent(method, params, sessionId); });

  // The browser starts with one blank page; take it, or make one when there is none yet
  browser_->Send("Target.getTargets", Json::object{}, {},
                 [this](const Json& reply)
                 {
                   // The first page target in the list is reused, and any others are left alone.
                   for (const Json& target : reply["result"]["targetInfos"].array_items())
                     if (target["type"].string_value() == "page")
                     {
                       attach(target["targetId"].string_value());
                       return;
                     }
                   // If createTarget replies without a targetId, the session is marked failed and
                   // nothing retries.
                   browser_->Send("Target.createTarget", Json::object{{"url", "about:blank"}}, {},
                                  [this](const Json& created)
                                  {
                                    if (!created["result"]["targetId"].is_string())
                                    {
                                      failed_ = true;
                                      return;
                                    }
                                    attach(created["result"]["targetId"].string_value());
                                  });
                 });
}

// The two requests are independent. The window id is used only for focus, while the session id
// enables every other command.
void PageSession::attach(const std::string& targetId)
{
  targetId_ = targetId;
  browser_->Send("Browser.getWindowForTarget", Json::object{{"targetId", targetId}}, {},
                 [this](const Json& reply)
                 {
                   if (!reply["result"]["windowId"].is_number())
                     return;
                   windowId_ = reply["result"]["windowId"].int_value();
                   // Focus lost before the window was known
                   if (!focused_)
                     applyFocus();
                 });
  browser_->Send("Target.attachToTarget", Json::object{{"targetId", targetId}, {"flatten", true}}, {},
                 [this](const Json& reply)
                 {
                   if (!reply["result"]["sessionId"].is_string())
                   {
                     failed_ = true;
                     return;
                   }
                   sessionId_ = reply["result"]["sessionId"].string_value();
                   {
                     std::lock_guard lock(filterMutex_);
                     // The id is published under the lock because filter reads it on the message
                     // path.
                     filterSession_ = sessionId_;
                   }
                   setUpSession();
                 });
}

void PageSession::send(const std::string& method, const Json& params)
{
  if (browser_ && !sessionId_.empty())
    browser_->Send(method, params, sessionId_);
}

void PageSession::setUpSession()
{
  // Order matters: the binding needs the runtime, the start script must exist before the page
  // loads (it defines what the page's scripts call), and requests are checked from the first one
  send("Page.enable");
  send("Runtime.enable");
  // Calls to the binding arrive as Runtime.bindingCalled, and onEvent passes them on only when
  // they come from the current default context.
  send("Runtime.addBinding", Json::object{{"name", settings_.bindingName}});
  if (!settings_.startScript.empty())
    SetStartScript(settings_.startScript);
  // Pausing every request lets filter allow or deny each URL through IsAllowedURL before it loads.
  send("Fetch.enable", Json::object{{"patterns", Json::array{Json::object{{"urlPattern", "*"}}}}});
  send("Emulation.setDeviceMetricsOverride", Json::object{{"width", settings_.width},
                                                          {"height", settings_.height},
                                                          {"deviceScaleFactor", 1},
                                                          {"mobile", false}});
  // Transparent where the page paints nothing, so the game shows through
  send("Emulation.setDefaultBackgroundColorOverride",
       Json::object{{"color", Json::object{{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}}});
  // The page's settings live in the renderer of the blank page until it answers; a navigation
  // sent earlier can reach a new renderer without them (no start script)
  browser_->Send("Emulation.setFocusEmulationEnabled", Json::object{{"enabled", true}}, sessionId_,
                 [this](const Json& reply)
                 {
                   // Navigation waits for this reply, which comes after every setup command above
                   // has been sent. An error here marks the session failed, and the page is never
                   // navigated.
                   if (reply["error"].is_object())
                   {
                     failed_ = true;
                     return;
                   }
                   attached_ = true;
                   if (!focused_)
                     applyFocus();
                   Navigate(url_);
                 });
}

// Clears the crash mark for the new document. Without a session the command is dropped;
// setUpSession navigates to the stored url_ instead.
void PageSession::Navigate(const std::string& url)
{
  url_ = url;
  crashed_ = false;
  send("Page.navigate", Json::object{{"url", url}});
}

void PageSession::SetStartScript(const std::string& source)
{
  // The script is stored even without a session, so that setUpSession installs it later.
  settings_.startScript = source;
  if (!browser_ || sessionId_.empty())
    return;
  // The new script is in place before the old one goes, so no new document misses both
  browser_->Send("Page.addScriptToEvaluateOnNewDocument", Json::object{{"source", source}}, sessionId_,
                 [this](const Json& reply)
                 {
                   // A reply without an identifier, such as an error, leaves the earlier scripts
                   // registered.
                   const std::string& id = reply["result"]["identifier"].string_value();
                   if (id.empty())
                     return;
                   for (const std::string& stale : scriptIds_)
                     send("Page.removeScriptToEvaluateOnNewDocument", Json::object{{"identifier", stale}});
                   // Only the newest id is kept, because every earlier id was removed above.
                   scriptIds_.assign(1, id);
                 });
}

// The pending mark is cleared before sending, and an error reply sets it again. onEvent then
// retries on the next default context or load event.
void PageSession::startScreencast()
{
  if (!settings_.screencast)
    return;
  if (!browser_ || sessionId_.empty())
    return;
  screencastPending_ = false;
  // Right after a navigation commits, the new renderer may not take it yet: tried again at the
  // page's next milestone
  browser_->Send("Page.startScreencast",
                 Json::object{{"format", "png"},
                              {"maxWidth", settings_.width},
                              {"maxHeight", settings_.height},
                              {"everyNthFrame", 1}},
                 sessionId_,
                 [this](const Json& reply)
                 {
                   if (reply["error"].is_object())
                     screencastPending_ = true;
                 });
}

// Without a default context the call is dropped, not queued. Each argument is passed by value, and
// silent keeps thrown errors out of the protocol's exception reporting.
void PageSession::CallFunction(const std::string& declaration, const Json::array& arguments)
{
  if (contextId_ == 0)
    return;
  Json::array values;
  values.reserve(arguments.size());
  for (const Json& argument : arguments)
    values.push_back(Json::object{{"value", argument}});
  send("Runtime.callFunctionOn", Json::object{{"functionDeclaration", declaration},
                                              {"executionContextId", contextId_},
                                              {"arguments", std::move(values)},
                                              {"silent", true}});
}

// done runs with null at once when there is no context or session. Otherwise it gets the returned
// value after any promise settles, or null if the script threw or the reply has no value.
void PageSession::Evaluate(const std::string& expression, std::function<void(const Json& value)> done)
{
  if (contextId_ == 0 || !browser_ || sessionId_.empty())
  {
    done(Json());
    return;
  }
  browser_->Send("Runtime.evaluate",
                 Json::object{{"expression", expression},
                              {"contextId", contextId_},
                              {"returnByValue", true},
                              {"awaitPromise", true}},
                 sessionId_,
                 [done = std::move(done)](const Json& reply)
                 {
                   const Json& result = reply["result"];
                   done(result["exceptionDetails"].is_null() ? result["result"]["value"] : Json());
                 });
}

// The name and the JSON text both go as strings. Like every CallFunction, this is dropped while no
// default context exists.
void PageSession::TriggerPageEvent(const std::string& name, const std::string& jsonText)
{
  CallFunction(kTriggerFunction, Json::array{name, jsonText});
}

void PageSession::DispatchKeyEvent(const Json& params)
{
  send("Input.dispatchKeyEvent", params);
}

void PageSession::DispatchMouseEvent(const Json& params)
{
  send("Input.dispatchMouseEvent", params);
}

// Non-positive or unchanged sizes are ignored, so repeated resize events send nothing.
void PageSession::Resize(int width, int height)
{
  if (width <= 0 || height <= 0 || (width == settings_.width && height == settings_.height))
    return;
  settings_.width = width;
  settings_.height = height;
  send("Emulation.setDeviceMetricsOverride",
       Json::object{{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
  // A running screencast keeps its first size limit
  if (settings_.screencast)
    send("Page.stopScreencast");
  // startScreencast does nothing when screencasts are turned off in the settings.
  startScreencast();
}

void PageSession::SetFocus(bool focused)
{
  focused_ = focused;
  applyFocus();
}

void PageSession::applyFocus()
{
  if (!browser_ || sessionId_.empty())
    return;
  // Emulated focus keeps the page focused whatever else the browser does; a minimised window is
  // what takes a headless page's focus away
  const auto showWindow = [this](const char* state)
  {
    // Until Browser.getWindowForTarget answers, windowId_ is -1 and only focus emulation changes.
    // attach calls applyFocus again once the id arrives, if the window has lost focus.
    if (windowId_ >= 0)
      browser_->Send("Browser.setWindowBounds",
                     Json::object{{"windowId", windowId_}, {"bounds", Json::object{{"windowState", state}}}});
  };
  if (focused_)
  {
    showWindow("normal");
    send("Emulation.setFocusEmulationEnabled", Json::object{{"enabled", true}});
  }
  else
  {
    send("Emulation.setFocusEmulationEnabled", Json::object{{"enabled", false}});
    showWindow("minimized");
  }
}

// Returns true for messages it handles itself. Replies, which have no method, and messages of
// other sessions give false.
bool PageSession::filter(const Json& message)
{
  const std::string& method = message["method"].string_value();
  if (method.empty())
    return false;
  std::string session;
  {
    std::lock_guard lock(filterMutex_);
    // The id is copied under the lock, so the lock is not held while the message is handled.
    session = filterSession_;
  }
  if (session.empty() || message["sessionId"].string_value() != session)
    return false;

  const Json& params = message["params"];
  if (method == "Page.screencastFrame")
  {
    // Acknowledged at once: the browser sends the next frame only after the ack
    browser_->Send("Page.screencastFrameAck", Json::object{{"sessionId", params["sessionId"]}}, session);
    // The browser's draw time, seconds since the epoch
    const double drawn = params["metadata"]["timestamp"].number_value();
    // E.g. a timestamp of 1.5 becomes a time_point 1.5 s after the system clock's epoch, with the
    // fraction kept to the clock's resolution.
    const auto captured =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(drawn)));
    texture_.SubmitFrame(params["data"].string_value(), PageTexture::Clock::now(), captured);
    return true;
  }
  if (method == "Fetch.requestPaused")
  {
    const Json& requestId = params["requestId"];
    // Every request of the page stops here because of the "*" pattern set in setUpSession. A
    // denied request fails with AccessDenied.
    if (IsAllowedURL(params["request"]["url"].string_value(), settings_.allowedFolder))
      browser_->Send("Fetch.continueRequest", Json::object{{"requestId", requestId}}, session);
    else
      browser_->Send("Fetch.failRequest",
                     Json::object{{"requestId", requestId}, {"errorReason", "AccessDenied"}}, session);
    return true;
  }
  return false;
}

// Events of other sessions, or events that arrive before any session exists, are ignored.
void PageSession::onEvent(const std::string& method, const Json& params, const std::string& sessionId)
{
  if (sessionId.empty() || sessionId != sessionId_)
    return;

  if (method == "Runtime.bindingCalled")
  {
    // Payloads from any context other than contextId_ are dropped, so calls from a document that
    // has already been left do nothing.
    if (params["name"].string_value() == settings_.bindingName &&
        params["executionContextId"].int_value() == contextId_ && onBinding_)
      onBinding_(params["payload"].string_value());
  }
  else if (method == "Runtime.executionContextCreated")
  {
    const Json& context = params["context"];
    const Json& aux = context["auxData"];
    // Only the default context of the frame whose id equals the target id counts. Isolated worlds
    // and other frames are skipped.
    if (aux["isDefault"].bool_value() && aux["frameId"].string_value() == targetId_)
    {
      contextId_ = context["id"].int_value();
      contextUniqueId_ = context["uniqueId"].string_value();
      if (screencastPending_)
        startScreencast();
      if (onContext_)
        onContext_();
    }
  }
  else if (method == "Runtime.executionContextDestroyed")
  {
    // The context is matched by numeric id or, when one is known, by unique id.
    if (params["executionContextId"].int_value() == contextId_ ||
        (!contextUniqueId_.empty() && params["executionContextUniqueId"].string_value() == contextUniqueId_))
      contextId_ = 0;
  }
  else if (method == "Runtime.executionContextsCleared")
    contextId_ = 0;
  else if (method == "Runtime.consoleAPICalled")
  {
    std::string message;
    for (const Json& argument : params["args"].array_items())
    {
      if (!message.empty())
        message += ' ';
      message += argumentText(argument);
    }
    // Indexing a missing stack yields null Json. The url is then empty and the line prints as 1,
    // so FormatConsoleMessage leaves out the file bracket.
    const Json& frame = params["stackTrace"]["callFrames"][0];
    // Adding 1 turns the protocol's zero-based line into the one-based number shown in the console
    // output.
    printConsole(frame["url"].string_value(), frame["lineNumber"].int_value() + 1, message);
  }
  else if (method == "Runtime.exceptionThrown")
  {
    const Json& details = params["exceptionDetails"];
    std::string message = details["text"].string_value();
    std::string description = details["exception"]["description"].string_value();
    // Keeps only the first line of the description, e.g. "TypeError: x is not a function" without
    // the stack lines after it.
    description = description.substr(0, description.find('\n'));
    if (!description.empty())
      message += " " + description;
    printConsole(details["url"].string_value(), details["lineNumber"].int_value() + 1, message);
  }
  else if (method == "Page.frameNavigated")
  {
    // A new renderer process starts without a screencast
    if (params["frame"]["parentId"].is_null())
      startScreencast();
  }
  else if (method == "Page.loadEventFired")
  {
    if (screencastPending_)
      startScreencast();
    if (onLoad_)
      onLoad_();
  }
  else if (method == "Inspector.targetCrashed")
  {
    crashed_ = true;
    contextId_ = 0;
    if (onCrash_)
      onCrash_();
  }
}

// Each manager is hooked only if it exists at this moment. The flags record which ones
// disconnectInput must unhook.
void PageSession::connectInput()
{
  if (KeyboardManager* keyboard = KeyboardManager::Instance)
  {
    keyboard->Connect(KM_KEY_DOWN, this, &PageSession::onKey);
    keyboard->Connect(KM_KEY_UP, this, &PageSession::onKey);
    keyboard->Connect(KM_TEXT_INPUT, this, &PageSession::onText);
    keyboardConnected_ = true;
  }
  if (MouseManager* mouse = MouseManager::Instance)
  {
    mouse->Connect(MM_BUTTON_DOWN, this, &PageSession::onMouseButton);
    mouse->Connect(MM_BUTTON_UP, this, &PageSession::onMouseButton);
    mouse->Connect(MM_MOVE, this, &PageSession::onMouseMove);
    mouse->Connect(MM_SCROLL, this, &PageSession::onMouseScroll);
    mouseConnected_ = true;
  }
  if (WindowManager* window = WindowManager::Instance)
  {
    window->Connect(WM_FOCUS_CHANGED, this, &PageSession::onWindowFocus);
    window->Connect(WM_RESIZE, this, &PageSession::onWindowResize);
    windowConnected_ = true;
  }
}

void PageSession::disconnectInput()
{
  if (keyboardConnected_ && KeyboardManager::Instance)
  {
    KeyboardManager::Instance->Disconnect(KM_KEY_DOWN, this, &PageSession::onKey);
    KeyboardManager::Instance->Disconnect(KM_KEY_UP, this, &PageSession::onKey);
    KeyboardManager::Instance->Disconnect(KM_TEXT_INPUT, this, &PageSession::onText);
  }
  if (mouseConnected_ && MouseManager::Instance)
  {
    MouseManager::Instance->Disconnect(MM_BUTTON_DOWN, this, &PageSession::onMouseButton);
    MouseManager::Instance->Disconnect(MM_BUTTON_UP, this, &PageSession::onMouseButton);
    MouseManager::Instance->Disconnect(MM_MOVE, this, &PageSession::onMouseMove);
    MouseManager::Instance->Disconnect(MM_SCROLL, this, &PageSession::onMouseScroll);
  }
  if (windowConnected_ && WindowManager::Instance)
  {
    WindowManager::Instance->Disconnect(WM_FOCUS_CHANGED, this, &PageSession::onWindowFocus);
    WindowManager::Instance->Disconnect(WM_RESIZE, this, &PageSession::onWindowResize);
  }
  keyboardConnected_ = mouseConnected_ = windowConnected_ = false;
}

// Reads the keyboard manager's current modifier state rather than any state carried by the event.
// Without a manager the result is 0.
int PageSession::keyFlags() const
{
  return KeyboardManager::Instance ? PageInput::ModifierFlags(KeyboardManager::Instance->GetModifiers()) : 0;
}

int PageSession::mouseFlags() const
{
  int flags = keyFlags();
  if (MouseManager* mouse = MouseManager::Instance)
    flags |= PageInput::MouseFlags(mouse->IsButtonDown(MouseButton::Left),
                                   mouse->IsButtonDown(MouseButton::Middle),
                                   mouse->IsButtonDown(MouseButton::Right));
  return flags;
}

// args->key is passed as the Windows virtual-key code that PageInput's table expects. The SDL
// scancode becomes the native key code.
void PageSession::onKey(void*, KeyboardKeyArgs* args)
{
  const int key = static_cast<int>(args->key);
  for (const Json& event : PageInput::KeyEvents(key, args->pressed, args->repeat,
                                                SDLKeyboard::KeyToScancode(args->key), keyFlags()))
    DispatchKeyEvent(event);
}

void PageSession::onText(void*, KeyboardTextArgs* args)
{
  for (const Json& event : PageInput::TextEvents(args->text, keyFlags()))
    DispatchKeyEvent(event);
}

void PageSession::onMouseButton(void*, MouseButtonArgs* args)
{
  DispatchMouseEvent(PageInput::MouseButtonEvent(static_cast<int>(args->button), args->pressed,
                                                 args->position, args->clicks, mouseFlags()));
}

void PageSession::onMouseMove(void*, MouseMoveArgs* args)
{
  DispatchMouseEvent(PageInput::MouseMoveEvent(args->position, mouseFlags()));
}

// Scroll args carry no position, so the manager's current pointer position is used, or (0, 0) when
// there is no manager.
void PageSession::onMouseScroll(void*, MouseScrollArgs* args)
{
  const Vector2 position = MouseManager::Instance ? MouseManager::Instance->GetPosition() : Vector2();
  DispatchMouseEvent(PageInput::MouseWheelEvent(position, args->delta, mouseFlags()));
}

void PageSession::onWindowFocus(void*, WindowFocusArgs* args)
{
  SetFocus(args->focused);
}

void PageSession::onWindowResize(void*, WindowResizeArgs* args)
{
  Resize(args->width, args->height);
}

// Colours are used only when stdout is a terminal. Flushing keeps page output in order with the
// game's own output.
void PageSession::printConsole(const std::string& sourceUrl, int line, const std::string& message)
{
  std::fputs(FormatConsoleMessage(sourceUrl, line, message, isatty(STDOUT_FILENO) != 0).c_str(), stdout);
  std::fflush(stdout);
}

std::string PageSession::FormatConsoleMessage(const std::string& sourceUrl, int line,
                                              const std::string& message, bool colours)
{
  auto colour = [colours](const char* code) { return colours ? std::string(code) : std::string(); };
  const char* brightGreen = "\x1b[1;32m";
  const char* brightYellow = "\x1b[1;33m";
  const char* yellow = "\x1b[0;33m";
  const char* grey = "\x1b[0;37m";
  const char* brightWhite = "\x1b[1;37m";

  std::string text = colour(brightGreen) + "javascript ";
  // Both kinds of slash are cut, so URL and Windows paths both show just the file name.
  const std::size_t slash = sourceUrl.find_last_of("/\\");
  const std::string file = slash == std::string::npos ? sourceUrl : sourceUrl.substr(slash + 1);
  if (!file.empty())
  {
    text += colour(brightYellow) + "[" + colour(yellow) + file + colour(grey) + " " + std::to_string(line) +
            colour(brightYellow) + "]";
  }
  text += colour(grey) + "\n> " + colour(brightWhite) + message + "\n\n" + colour(grey);
  return text;
}

// data:, blob: and about: URLs are always allowed. Any other scheme, or any file URL when no
// folder is set, is refused.
bool PageSession::IsAllowedURL(const std::string& url, const std::string& folder)
{
  if (startsWith(url, "data:") || startsWith(url, "blob:") || startsWith(url, "about:"))
    return true;
  if (!startsWith(url, "file:///") || folder.empty())
    return false;

  std::string encoded = url.substr(7);
  // The query and fragment are cut before decoding, so an encoded "%3F" stays part of the path.
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  std::string path;
  for (std::size_t i = 0; i < encoded.size(); ++i)
  {
    // An escape is decoded only when two hex digits follow the percent sign; e.g. "%2e%2e" becomes
    // ".." and is resolved by the normalisation below, while "%zz" stays literal.
    if (encoded[i] == '%' && i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 &&
        hexValue(encoded[i + 2]) >= 0)
    {
      path += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
      i += 2;
    }
    else
      path += encoded[i];
  }
  // A decoded NUL or a backslash anywhere in the path rejects the URL.
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
    return false;

  // Both sides are normalised lexically only. "..", "." and doubled slashes collapse, but symbolic
  // links are not resolved.
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  std::string root = std::filesystem::path(folder).lexically_normal().string();
  if (!root.empty() && root.back() != '/')
    root += '/';
  // The path must lie strictly inside the folder; e.g. folder "/ui" becomes "/ui/", so
  // "/ui/menu.html" passes, while "/ui" itself and "/uix/a" fail.
  return normal.size() > root.size() && normal.compare(0, root.size(), root) == 0;
}
} // namespace Velmor::UI
