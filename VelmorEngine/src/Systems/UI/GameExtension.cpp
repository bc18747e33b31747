/*
 * Connects the page's global Game object to the engine. Script fills a script template with the
 * initial state and the binding name. Each page-side method either sends a JSON array of [name,
 * arguments...] through that binding, which JavaScriptExtension::Call dispatches to the handler
 * registered with Add, or answers from a state object that BuildState assembles and
 * PublishFunction's text hands to the page's __velmorState. setScreen, addOverlay and the window
 * changes go through system_.Defer. Audio paths the page names are kept in audioPaths_, so later
 * states can report which of them are playing.
 */
#include <Velmor/Systems/UI/GameExtension.h>

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Audio/AudioManager.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Utilities/Assert.h>

#include <SDL.h>

#include <chrono>
#include <cmath>

namespace Velmor::UI
{
namespace
{
// The page side of the bridge. `Game` is a global `var`, as the pages expect; the wrappers pass
// their arguments by position, as JSON, and the read-only members answer from `state`.
// JavaScriptConfig.serialize is how script values become JSON for the game: booleans, numbers and
// strings as they are, dates as seconds since 1970, arrays element by element, objects by their
// own keys, everything else (undefined, null, functions) as null
constexpr const char* kScriptHead = R"JS(var Game = (function () {
  'use strict';
  var state = JSON.parse(INITIAL_STATE);
  var watched = Object.create(null);
  var JavaScriptConfig = {
    serialize: function serialize(value) {
      if (typeof value === 'boolean' || typeof value === 'number' || typeof value === 'string') return value;
      if (value instanceof Date) return value.getTime() / 1000;
      if (Array.isArray(value)) {
        var items = [];
        for (var i = 0; i < value.length; ++i) items.push(serialize(value[i]));
        return items;
      }
      if (value !== null && typeof value === 'object') {
        var members = {};
        Object.keys(value).forEach(function (key) { members[key] = serialize(value[key]); });
        return members;
      }
      return null;
    },
    deserialize: function (json) { return json === undefined ? undefined : JSON.parse(JSON.stringify(json)); }
  };
  var serialize = JavaScriptConfig.serialize;
  var deserialize = JavaScriptConfig.deserialize;
  function call(name, args) {
    var native = globalThis[BINDING];
    if (typeof native === 'function') native(JSON.stringify([name].concat(args)));
  }
  function jsonText(data) {
    var text = JSON.stringify(data);
    return text === undefined ? '{}' : text;
  }
  Object.defineProperty(globalThis, '__velmorState', {
    value: function (text) { state = JSON.parse(text); }
  });
  return {
    ready: function () { call('ready', []); },
    exit: function () { call('exit', []); },
    showCursor: function (show) { call('showCursor', [serialize(show)]); },
    setCursorWarped: function (warped) { call('setCursorWarped', [serialize(warped)]); },
    getAvailableDisplayModes: function () { return deserialize(state.displayModes); },
    getDisplayMode: function () { return deserialize(state.displayMode); },
    setDisplayMode: function (mode) { call('setDisplayMode', [serialize(mode)]); },
    isFullScreen: function () { return state.fullScreen; },
    setFullScreen: function (fullscreen) { call('setFullScreen', [serialize(fullscreen)]); },
    getTime: function () { return Math.floor(Date.now() - state.epoch); },
    Audio: {
      isPlaying: function (name) {
        name = String(name);
        if (!watched[name]) {
          watched[name] = true;
          call('audioIsPlaying', [name]);
        }
        return state.playing.indexOf(name) >= 0;
      },
      play: function (name, data) {
        if (data !== null && typeof data === 'object' && !data.mode) data.mode = 0;
        call('audioPlay', [serialize(name), data === undefined || data === null ? '{}' : jsonText(data)]);
      },
      stop: function (name, fade) { call('audioStop', [serialize(name), fade === undefined ? true : serialize(fade)]); },
      getVolume: function () { return state.volume; },
      setVolume: function (volume) {
        if (typeof volume === 'number') state.volume = volume;
        call('audioSetVolume', [serialize(volume)]);
      }
    },
    ScreenManager: {
      setScreen: function (name, data) { call('setScreen', [serialize(name), jsonText(data)]); },
      addOverlay: function (name, data) { call('addOverlay', [serialize(name), jsonText(data)]); },
      removeScreen: function (id) { call('removeScreen', [serialize(id)]); },
      removeCurrent: function () { call('removeCurrent', []); },
      messageScreen: function (id, name, data) { call('messageScreen', [serialize(id), serialize(name), serialize(data)]); },
      getFocusedScreen: function () {
        if (state.focused === null) {
          call('getFocusedScreen', []);
          return 0;
        }
        return state.focused;
      }
    },
    GamepadManager: {
      getConnected: function () {
        if (state.gamepads === null) {
          call('getConnectedGamepads', []);
          return [];
        }
        return state.gamepads.slice();
      },
      vibrate: function (index, intensity, duration) {
        call('gamepadVibrate', [serialize(index), serialize(intensity), serialize(duration)]);
      }
    }
  };
})();
)JS";

// Text of a function that hands new state text to __velmorState; the typeof check makes it do
// nothing in a page where the Game script, which alone defines __velmorState, has not run.
constexpr const char* kPublish = "function (text) { var publish = globalThis.__velmorState; if (typeof "
                                 "publish === 'function') publish(text); }";

// Searching resumes after the inserted text, so a replacement that itself contains from is not
// matched again and the loop always ends.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Missing trailing arguments read as one shared null Json instead of indexing past the array, so a
// page call with too few arguments still reaches its handler.
const Json& argument(const Json::array& arguments, std::size_t i)
{
  static const Json none;
  return i < arguments.size() ? arguments[i] : none;
}

// screens and gamepads assert that the manager exists before dereferencing its Instance.
ScreenManager& screens()
{
  Assert(ScreenManager::Instance != nullptr, "ScreenManager not created.");
  return *ScreenManager::Instance;
}

GamepadManager& gamepads()
{
  Assert(GamepadManager::Instance != nullptr, "GamepadManager not created.");
  return *GamepadManager::Instance;
}

// The page sends screen data as JSON text, '{}' when JSON.stringify gives undefined; parsing
// happens before deferring, so bad text fails the Assert while the page's call is still being
// handled.
Json parseScreenData(const Json& text)
{
  std::string error;
  Json data = Json::parse(text.string_value(), error);
  Assert(error.empty(), "Error parsing screen data\n%s", error);
  return data;
}

} // namespace

// The payload is what the page's call() builds: Game.Audio.stop('music', false) sends
// ["audioStop","music",false], so the handler registered as audioStop receives ["music",false].
// Unparsable text, a non-string first element or an unregistered name are dropped without any
// reply.
void JavaScriptExtension::Call(const std::string& payload)
{
  std::string error;
  const Json call = Json::parse(payload, error);
  if (!error.empty() || !call[0].is_string())
    return;
  auto found = natives_.find(call[0].string_value());
  if (found == natives_.end())
    return;
  Json::array arguments(call.array_items().begin() + 1, call.array_items().end());
  found->second(arguments);
}

GameExtension::GameExtension(UISystem& system) : system_(system)
{
  // Wall-clock milliseconds at which SDL's tick count was 0: the page's getTime needs only its clock
  const double now =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Example: wall clock at 1000500.7 ms with SDL ticks at 500 gives epoch_ 1000000; the page's
  // getTime is floor(Date.now() - epoch), so a Date.now() of 1000750 reads 750, on SDL_GetTicks'
  // scale.
  epoch_ = std::floor(now) - static_cast<double>(SDL_GetTicks());

  Add("ready", [this](const Json::array&) { system_.OnPageReady(); });
  Add("exit",
      [](const Json::array&)
      {
        Assert(Application::Instance != nullptr, "No Application instance.");
        Application::Instance->Exit();
      });
  Add("showCursor",
      [](const Json::array& a)
      {
        // Mouse, audio and window handlers do nothing without their manager, whereas screen and
        // gamepad handlers assert.
        if (MouseManager::Instance)
          MouseManager::Instance->ShowCursor(argument(a, 0).bool_value());
      });
  Add("setCursorWarped",
      [](const Json::array& a)
      {
        if (MouseManager::Instance)
          MouseManager::Instance->SetRelativeMode(argument(a, 0).bool_value());
      });
  Add("setDisplayMode",
      [this](const Json::array& a)
      {
        // Starts zeroed so members the JSON does not supply stay 0; it is captured by value, so
        // the deferred call does not depend on the argument array.
        SDL_DisplayMode display{};
        JsonSerializer<SDL_DisplayMode>::Deserialize(argument(a, 0), display);
        system_.Defer(
            [display]
            {
              if (WindowManager::Instance)
                WindowManager::Instance->SetDisplayMode(display);
            });
      });
  Add("setFullScreen",
      [this](const Json::array& a)
      {
        const bool on = argument(a, 0).bool_value();
        system_.Defer(
            [on]
            {
              if (WindowManager::Instance)
                WindowManager::Instance->SetFullScreen(on);
            });
      });
  // The page sends this once per name, guarded by its watched set; its first isPlaying answers
  // from the current state, and the name can appear in playing only in a state built after this
  // insert.
  Add("audioIsPlaying", [this](const Json::array& a) { audioPaths_.insert(argument(a, 0).string_value()); });
  Add("audioPlay",
      [this](const Json::array& a)
      {
        const std::string& path = argument(a, 0).string_value();
        std::string error;
        // Invalid JSON falls back to mode 0; the page itself sends '{}' for null or undefined data
        // and adds mode 0 to an object that lacks one.
        const Json data = Json::parse(argument(a, 1).string_value(), error);
        // Recorded even when no AudioManager exists, so BuildState checks it once one does.
        audioPaths_.insert(path);
        if (AudioManager::Instance)
          AudioManager::Instance->Play(path, error.empty() ? data["mode"].int_value() : 0);
      });
  Add("audioStop",
      [this](const Json::array& a)
      {
        // The page sends true for fade when it was omitted; the path is recorded as in audioPlay.
        const std::string& path = argument(a, 0).string_value();
        audioPaths_.insert(path);
        if (AudioManager::Instance)
          AudioManager::Instance->Stop(path, argument(a, 1).bool_value());
      });
  Add("audioSetVolume",
      [](const Json::array& a)
      {
        // The page has already stored a numeric volume in its own state, so getVolume shows it
        // before the next state arrives.
        if (AudioManager::Instance)
          AudioManager::Instance->SetVolume(static_cast<float>(argument(a, 0).number_value()));
      });
  Add("setScreen",
      [this](const Json::array& a)
      {
        const std::string name = argument(a, 0).string_value();
        const Json data = parseScreenData(argument(a, 1));
        // Name and parsed data are copied in; the screen is created and made current only when the
        // deferred call runs.
        system_.Defer(
            [name, data]
            {
              ScreenManager& manager = screens();
              manager.SetScreen(manager.Create(name), data);
            });
      });
  Add("addOverlay",
      [this](const Json::array& a)
      {
        const std::string name = argument(a, 0).string_value();
        const Json data = parseScreenData(argument(a, 1));
        system_.Defer([name, data] { screens().AddOverlay(name, data); });
      });
  // Unlike setScreen and addOverlay, removal and messaging reach the ScreenManager at once;
  // messageScreen's data arrives as a serialized script value, not JSON text, so it is passed on
  // unparsed.
  Add("removeScreen", [](const Json::array& a) { screens().RemoveScreen(argument(a, 0).int_value()); });
  Add("removeCurrent", [](const Json::array&) { screens().ExitCurrent(); });
  Add("messageScreen",
      [](const Json::array& a) {
        screens().MessageScreen(argument(a, 0).int_value(), argument(a, 1).string_value(), argument(a, 2));
      });
  // Reached only when the page has no answer to give: no screen manager
  Add("getFocusedScreen", [](const Json::array&) { screens(); });
  // The page sends this only while state.gamepads is null, which BuildState publishes when no
  // GamepadManager exists, so the call ends in the Assert inside gamepads().
  Add("getConnectedGamepads", [](const Json::array&) { gamepads(); });
  Add("gamepadVibrate",
      [](const Json::array& a)
      {
        // Virtual gamepad indexes have the top bit set: above int's range
        const auto index =
            static_cast<GamepadIndex>(static_cast<std::int64_t>(argument(a, 0).number_value()));
        // Intensity is narrowed to float, and the duration arrives in milliseconds.
        gamepads().Vibrate(index, static_cast<float>(argument(a, 1).number_value()),
                           TimeSpan::FromMilliseconds(argument(a, 2).int_value()));
      });
}

std::string GameExtension::Script(const Json& state)
{
  std::string script = kScriptHead;
  // The state travels as a JSON string literal, parsed in the page: no script text is built from it
  replaceAll(script, "INITIAL_STATE", Json(state.dump()).dump());
  // BindingName is likewise inserted as a string literal, so globalThis[BINDING] looks the binding
  // up by its name.
  replaceAll(script, "BINDING", Json(BindingName).dump());
  return script;
}

const char* GameExtension::PublishFunction()
{
  return kPublish;
}

Json GameExtension::BuildState()
{
  bool fullScreen = false;
  WindowManager* window = WindowManager::Instance;
  if (window)
    fullScreen = window->IsFullScreen();
  // The display's modes change only with the hardware: asked for once a second, not every frame
  const auto now = std::chrono::steady_clock::now();
  // Modes are read again when the window object changed, a second has passed or full-screen was
  // toggled; a toggle 300 ms after the last read refreshes them at once.
  if (window != modesWindow_ || now - modesRead_ > std::chrono::seconds(1) || fullScreen != modesFullScreen_)
  {
    Json::array modes;
    // Without a window, an empty mode list and a zero-sized current mode are published.
    Json mode = Json::object{{"width", 0}, {"height", 0}, {"refreshRate", 0}};
    if (window)
    {
      for (const SDL_DisplayMode& each : window->GetDisplayModes())
        modes.push_back(JsonSerializer<SDL_DisplayMode>::Serialize(each));
      mode = JsonSerializer<SDL_DisplayMode>::Serialize(window->GetDisplayMode());
    }
    displayModes_ = std::move(modes);
    displayMode_ = std::move(mode);
    modesWindow_ = window;
    modesRead_ = now;
    modesFullScreen_ = fullScreen;
  }

  Json::array playing;
  double volume = 0.0;
  // Without an AudioManager the page sees volume 0 and nothing playing; only paths the page has
  // named are checked.
  if (AudioManager* audio = AudioManager::Instance)
  {
    volume = audio->GetVolume();
    for (const std::string& path : audioPaths_)
      if (audio->IsPlaying(path))
        playing.push_back(path);
  }

  // Stays null without a GamepadManager, which makes the page's getConnected return an empty list
  // and send getConnectedGamepads.
  Json pads;
  if (GamepadManager::Instance)
  {
    // Every connected physical gamepad, gaps left by unplugged ones skipped
    Json::array connected;
    for (GamepadIndex index : GamepadManager::Instance->GetConnectedGamepads())
      connected.push_back(static_cast<double>(index));
    pads = std::move(connected);
  }

  // focused is null without a ScreenManager, so the page's getFocusedScreen returns 0 and sends
  // getFocusedScreen; epoch_ goes along for the page's getTime.
  return Json::object{
      {"focused", ScreenManager::Instance ? Json(ScreenManager::Instance->GetFocused()) : Json()},
      {"displayModes", displayModes_},
      {"displayMode", displayMode_},
      {"fullScreen", fullScreen},
      {"volume", volume},
      {"playing", std::move(playing)},
      {"gamepads", std::move(pads)},
      {"epoch", epoch_},
  };
}
} // namespace Velmor::UI
