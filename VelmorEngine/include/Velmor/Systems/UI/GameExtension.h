#pragma once

// The `Game` object of every page and the natives behind it. The page's script engine runs in the
// browser's renderer process, so a native is a message: the wrapper in the page sends its name and
// arguments through a DevTools binding, and the main thread runs it in call order during the UI
// system's update (so no lock is needed against the game). Natives that only read answer in the
// page at once, from state the main thread publishes into the page whenever it changes.

#include <Velmor/Utilities/Json.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace Velmor::UI
{
class UISystem;

/// A table of natives by name, and the entry point for the page's calls
class JavaScriptExtension
{
public:
  /// Arguments by position, as the page's wrapper passed them (JSON values)
  using Native = std::function<void(const Json::array& arguments)>;

  virtual ~JavaScriptExtension() = default;

  /// One call from the page: the JSON text [name, arguments...]. Unknown names and malformed
  /// calls are ignored
  void Call(const std::string& payload);
  bool HasNative(const std::string& name) const { return natives_.count(name) != 0; }

protected:
  void Add(const std::string& name, Native native) { natives_[name] = std::move(native); }

private:
  std::map<std::string, Native> natives_;
};

class GameExtension : public JavaScriptExtension
{
public:
  /// Name of the binding through which the page's wrappers reach the game
  static constexpr const char* BindingName = "__velmorCall";

  explicit GameExtension(UISystem& system);

  /// The start script of every page: defines `Game` before the page's own scripts run, answering
  /// its read-only members from `state` until the next publication
  static std::string Script(const Json& state);
  /// Calling this in the page with the state's JSON text publishes it
  static const char* PublishFunction();

  /// What the read-only natives answer now: focused screen, display modes, full screen, volume,
  /// playing paths, connected gamepads and the clock's origin
  Json BuildState();

private:
  UISystem& system_;
  double epoch_ = 0.0;
  Json displayModes_;
  Json displayMode_;
  const void* modesWindow_ = nullptr;
  bool modesFullScreen_ = false;
  std::chrono::steady_clock::time_point modesRead_;
  /// Paths the page played, stopped or asked about: their playing state is published
  std::set<std::string> audioPaths_;
};
} // namespace Velmor::UI
