// The UI system against a real browser: the Game object, page events, input and recovery

#include "InputTestSupport.h"
#include "Pump.h"

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Audio/AudioManager.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

using namespace Velmor;
using InputTesting::VirtualJoystick;
using Velmor::Testing::EvaluateNow;
using Velmor::Testing::PumpUntil;

namespace
{
namespace fs = std::filesystem;

// A looping sound and a short one, silent: the audio layer runs without a device here
void writeAudioAssets()
{
  // Writes one second of silence as WAV: the RIFF size is the file less 8 bytes (36 plus 16000
  // data bytes), then a 16-byte PCM format chunk for one channel at 8000 Hz, 16000 bytes per
  // second, 2-byte frames of 16 bits, then the data chunk. Paths are relative to the working
  // folder.
  const fs::path desktop = "Assets/Audio/Desktop";
  fs::create_directories(desktop / "Samples");
  {
    std::ofstream wav(desktop / "Samples/quiet.wav", std::ios::binary);
    const std::uint32_t rate = 8000, frames = 8000, bytes = frames * 2;
    // Writes the first size bytes of value, its low bytes on a little-endian host, which is the
    // byte order WAV uses.
    auto put = [&](std::uint32_t value, int size) { wav.write(reinterpret_cast<const char*>(&value), size); };
    wav.write("RIFF", 4);
    put(36 + bytes, 4);
    wav.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    wav.write("data", 4);
    put(bytes, 4);
    std::vector<char> silence(bytes, 0);
    wav.write(silence.data(), bytes);
  }
  // The UI bank puts two event paths on the same silent sample, the strings bank maps each path to
  // its id, and GUIDs.txt, the file given to AudioManager, lists the UI bank.
  std::ofstream(desktop / "UI.bank")
      << R"({"bank": "bank:/UI", "guid": "{c0000000-0000-0000-0000-000000000001}",
    "events": [{"path": "event:/ui/loop", "guid": "{c1}", "samples": ["Samples/quiet.wav"], "loop": true},
               {"path": "event:/ui/click", "guid": "{c2}", "samples": ["Samples/quiet.wav"], "loop": true}]})";
  std::ofstream(desktop / "Master Bank.strings.bank")
      << R"({"bank": "bank:/Master Bank.strings", "guid": "{c0000000-0000-0000-0000-000000000002}",
    "strings": {"event:/ui/loop": "{c1}", "event:/ui/click": "{c2}"}})";
  std::ofstream("Assets/Audio/GUIDs.txt") << "{c0000000-0000-0000-0000-000000000001} bank:/UI\n";
}

// Data is kept as its dumped text so tests compare exact JSON.
struct Entered
{
  std::string name;
  std::string data;
};

// A main screen that records what it entered with
struct RecordingScreen : Screen
{
  RecordingScreen(std::vector<Entered>& entered, const std::string& name)
      : Screen(false, name), entered(entered)
  {
  }
  void OnEntered(const Json& data) override
  {
    entered.push_back({GetSpace().GetName(), data.dump()});
    Screen::OnEntered(data);
  }
  std::vector<Entered>& entered;
};

// The Application owns every system; these raw pointers borrow from it and stay valid only until
// TearDown resets app.
struct BridgeFixture : ::testing::Test
{
  std::vector<Entered> entered;
  std::unique_ptr<Application> app;
  ScreenManager* screens = nullptr;
  GamepadManager* gamepads = nullptr;
  AudioManager* audio = nullptr;
  UI::UISystem* ui = nullptr;
  // Counts UI_READY; tests expect it to stay at 1 even after the page is reloaded.
  int readyCount = 0;

  void onReady(void*, EventArgs*) { ++readyCount; }

  // Order matters: the audio assets exist before AudioManager is added, the game-play factory is
  // registered before the UI system, which is added last, and start waits until UI_READY has been
  // raised.
  void start(UI::UISettings settings = {})
  {
    writeAudioAssets();
    app = std::make_unique<Application>(0, nullptr);
    app->SetTargetFPS(0);
    app->AddSystem<TimerManager>();
    app->AddSystem<TweenManager>();
    gamepads = app->AddSystem<GamepadManager>();
    app->AddSystem<KeyboardManager>();
    app->AddSystem<MouseManager>();
    InstallDesktopInput(*app);
    AudioOutput silent;
    silent.device = AudioOutput::Device::None;
    audio = app->AddSystem<AudioManager>("GUIDs.txt", silent);
    screens = app->AddSystem<ScreenManager>();
    screens->RegisterFactory("game-play",
                             [this] { return std::make_unique<RecordingScreen>(entered, "game-play"); });
    ui = app->AddSystem<UI::UISystem>("file:///Assets/UI/bridge.html", std::move(settings));
    ui->Connect(UI::UI_READY, this, &BridgeFixture::onReady);
    ASSERT_TRUE(waitFor([this] { return readyCount > 0; }));
  }

  // Resetting app shuts the systems and the browser down before the fixture's other members go.
  void TearDown() override { app.reset(); }

  void frame() { app->RunFrame(); }
  // Runs frames until condition holds, for at most seconds; tests treat a false result as a
  // timeout.
  bool waitFor(const std::function<bool()>& condition, double seconds = 20.0)
  {
    return PumpUntil([this] { frame(); }, condition, seconds);
  }

  // Runs script in the page and returns its value as Json, running frames while waiting, for up to
  // 20 seconds.
  Json eval(const std::string& script)
  {
    return EvaluateNow(
        ui->GetPageSession(), [this] { frame(); }, script, 20.0);
  }

  /// Page events the page received so far, as "name text"
  std::vector<std::string> pageEvents(const std::string& prefix = "")
  {
    std::vector<std::string> out;
    // Each recorded entry holds the event name at index 1 and its text at 2; rfind(prefix, 0) == 0
    // is a starts-with test, so an empty prefix keeps every event.
    const Json seen = eval("since('page')");
    for (const Json& entry : seen.array_items())
      if (entry[1].string_value().rfind(prefix, 0) == 0)
        out.push_back(entry[1].string_value() + " " + entry[2].string_value());
    return out;
  }

  // Queues the event with SDL and runs one frame so the input systems read it.
  void push(SDL_Event event)
  {
    SDL_PushEvent(&event);
    frame();
  }
  void key(SDL_Scancode code, bool down, bool repeat = false)
  {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat ? 1 : 0;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(event);
  }
  void text(const char* utf8)
  {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // snprintf copies at most the size of SDL's text buffer and always ends with a zero, so longer
    // text is cut.
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", utf8);
    push(event);
  }
};
} // namespace

// Captures the console during start to check the page's log line is printed; then the Game object
// must have existed before page scripts ran, and text with quotes, control characters and
// non-ASCII must reach the page unchanged.
TEST_F(BridgeFixture, GameComesFirstReadyRaisesTheEventAndPageEventsArriveExactly)
{
  ::testing::internal::CaptureStdout();
  start();
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("javascript [bridge.html 28]\n> bridge loaded 3 Object\n\n"), std::string::npos)
      << console;
  EXPECT_EQ(readyCount, 1);
  EXPECT_EQ(eval("gameBeforeScripts"), Json(true));

  const Json data = Json::object{{"text", "quote \" newline \n tab \t, Grüße 😀"}, {"n", 3}};
  ui->Send("s-msg", data);
  ASSERT_TRUE(waitFor([&] { return !pageEvents("s-msg").empty(); }));
  EXPECT_EQ(pageEvents("s-msg")[0], "s-msg " + data.dump());
}

TEST_F(BridgeFixture, PageEventsWithoutAHandlerAreDropped)
{
  start();
  // Without Game.triggerJSON the page has no handler, so "dropped" must vanish without error.
  eval("window.kept = Game.triggerJSON; delete Game.triggerJSON; 0");
  ui->Send("dropped", Json::object{});
  eval("Game.triggerJSON = window.kept; 0");
  ui->Send("kept", Json::object{});
  // Waiting for "kept" first makes the check on "dropped", sent earlier, meaningful.
  ASSERT_TRUE(waitFor([&] { return !pageEvents("kept").empty(); }));
  EXPECT_EQ(pageEvents("dropped"), std::vector<std::string>{});
}

// What each member of Game hands to the game: the native's name and its arguments by position,
// defaults filled in. Read-only members hand over nothing, they answer in the page
TEST_F(BridgeFixture, WrappersPassTheirNativeAndArguments)
{
  start();
  // Each case pairs a source with the payloads it hands the binding; "[]" means the call answers
  // in the page. Worked: a Date of 1500 ms arrives as 1.5, a function as null, an empty mode as 0,
  // and options go over as JSON text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Game.ready()", R"([["ready"]])"},
      {"Game.exit()", R"([["exit"]])"},
      {"Game.showCursor(false)", R"([["showCursor",false]])"},
      {"Game.setCursorWarped(true)", R"([["setCursorWarped",true]])"},
      {"Game.getAvailableDisplayModes()", "[]"},
      {"Game.getDisplayMode()", "[]"},
      {"Game.setDisplayMode({width: 800, height: 600, refreshRate: 60})",
       R"([["setDisplayMode",{"height":600,"refreshRate":60,"width":800}]])"},
      {"Game.isFullScreen()", "[]"},
      {"Game.setFullScreen(true)", R"([["setFullScreen",true]])"},
      {"Game.getTime()", "[]"},
      // Asked once, then answered from what the game publishes
      {"Game.Audio.isPlaying('event:/a'); Game.Audio.isPlaying('event:/a')",
       R"([["audioIsPlaying","event:/a"]])"},
      {"Game.Audio.play('event:/a')", R"([["audioPlay","event:/a","{}"]])"},
      {"Game.Audio.play('event:/a', {mode: 2})", R"([["audioPlay","event:/a","{\"mode\":2}"]])"},
      {"Game.Audio.play('event:/a', {mode: '', x: 1})",
       R"([["audioPlay","event:/a","{\"mode\":0,\"x\":1}"]])"},
      {"Game.Audio.play('event:/a', 'text')", R"([["audioPlay","event:/a","\"text\""]])"},
      {"Game.Audio.stop('event:/a')", R"([["audioStop","event:/a",true]])"},
      {"Game.Audio.stop('event:/a', false)", R"([["audioStop","event:/a",false]])"},
      {"Game.Audio.getVolume()", "[]"},
      {"Game.Audio.setVolume(0.5)", R"([["audioSetVolume",0.5]])"},
      {"Game.ScreenManager.setScreen('game-play')", R"([["setScreen","game-play","{}"]])"},
      {"Game.ScreenManager.setScreen('game-play', {map: 'arena', 'é': '\"'})",
       R"([["setScreen","game-play","{\"map\":\"arena\",\"é\":\"\\\"\"}"]])"},
      {"Game.ScreenManager.addOverlay('menu')", R"([["addOverlay","menu","{}"]])"},
      {"Game.ScreenManager.removeScreen(4)", R"([["removeScreen",4]])"},
      {"Game.ScreenManager.removeCurrent()", R"([["removeCurrent"]])"},
      {"Game.ScreenManager.messageScreen(1, 'n', {a: [3, true, null], d: new Date(1500), f: function () {}})",
       R"([["messageScreen",1,"n",{"a":[3,true,null],"d":1.5,"f":null}]])"},
      {"Game.ScreenManager.getFocusedScreen()", "[]"},
      {"Game.GamepadManager.getConnected()", "[]"},
      {"Game.GamepadManager.vibrate(0, 0.5, 250)", R"([["gamepadVibrate",0,0.5,250]])"},
  };
  Json::array sources;
  for (const auto& [source, expected] : cases)
    sources.push_back(source);
  // The binding is swapped for a recorder while the cases run: nothing reaches the game
  const Json seen = eval(R"((function (cases) {
    var binding = globalThis.__velmorCall, out = [];
    globalThis.__velmorCall = function (payload) { out[out.length - 1].push(JSON.parse(payload)); };
    try { cases.forEach(function (source) { out.push([]); (0, eval)(source); }); }
    finally { globalThis.__velmorCall = binding; }
    return out;
  })()" + Json(sources).dump() +
                         ")");
  // One entry per case; both sides are dumped through Json so spacing and key order cannot differ.
  ASSERT_EQ(seen.array_items().size(), cases.size()) << seen.dump();
  for (std::size_t i = 0; i < cases.size(); ++i)
  {
    std::string error;
    EXPECT_EQ(seen[i].dump(), Json::parse(cases[i].second, error).dump()) << cases[i].first;
  }
  // The recorder swallowed Game.ready and Game.exit, so neither reached the game.
  EXPECT_EQ(readyCount, 1);
  EXPECT_TRUE(app->IsRunning());
}

TEST_F(BridgeFixture, ScreenNativesRunInCallOrderAndDeferredOnesWaitForTheTimers)
{
  start();
  screens->SetScreen(std::make_unique<RecordingScreen>(entered, "menu"), Json::object{});
  screens->AddOverlay("splash", Json());
  ASSERT_TRUE(waitFor([&] { return eval("Game.ScreenManager.getFocusedScreen()") == Json(1); }));

  // Immediate natives act when the call is handled, deferred ones at the next timer update. The
  // page's calls may reach the game over two frames, so the first overlay may or may not exist
  // when the message arrives, but the second, asked for after the message, cannot
  std::vector<std::string> heard;
  // Notes each ping with the topmost overlay's name at that moment, showing whether the first
  // addOverlay had already run.
  struct Listener
  {
    ScreenManager* screens;
    std::vector<std::string>* heard;
    void onPing(void*, SpaceMessageArgs* args)
    {
      heard->push_back(args->data.dump() + " under " + screens->GetOverlays().back()->GetSpace().GetName());
    }
  } listener{screens, &heard};
  screens->GetScreen(1)->GetSpace().Connect(std::string("ping"), &listener, &Listener::onPing);

  const Json before = eval(R"(
    Game.ScreenManager.addOverlay('first');
    var focused = Game.ScreenManager.getFocusedScreen();
    Game.ScreenManager.messageScreen(1, 'ping', 3);
    Game.ScreenManager.addOverlay('second', {x: [1, 'two']});
    focused)");
  // getFocusedScreen answers in the page and still says 1 right after addOverlay('first'), as that
  // overlay does not exist yet.
  EXPECT_EQ(before, Json(1));
  ASSERT_TRUE(waitFor([&] { return screens->GetOverlays().size() == 3; }));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0] == "3 under splash" || heard[0] == "3 under first") << heard[0];
  EXPECT_EQ(screens->GetOverlays()[1]->GetSpace().GetName(), "first");
  EXPECT_EQ(screens->GetOverlays()[2]->GetSpace().GetName(), "second");
  ASSERT_TRUE(waitFor([&] { return pageEvents("s-ent").size() == 4; }));
  // The fourth enter event, after menu, splash and first, is the second overlay with owner 3 and
  // its data.
  EXPECT_EQ(pageEvents("s-ent")[3], R"(s-ent {"data":{"x":[1,"two"]},"name":"second","owner":3})");
  EXPECT_TRUE(waitFor([&] { return eval("Game.ScreenManager.getFocusedScreen()") == Json(3); }));

  // A new main screen without data: the old one is told to leave, and enters once the page removes it
  eval("Game.ScreenManager.setScreen('game-play')");
  ASSERT_TRUE(waitFor([&] { return !pageEvents("s-ext").empty(); }));
  // The exit names main id 0, and the new screen has not entered: entered still holds only the
  // menu.
  EXPECT_EQ(pageEvents("s-ext")[0], R"(s-ext {"owner":0})");
  ASSERT_EQ(entered.size(), 1u);
  // Removing id 0 lets game-play enter with "{}"; removing 3 leaves splash and first as the two
  // overlays.
  eval("Game.ScreenManager.removeScreen(0); Game.ScreenManager.removeScreen(3)");
  ASSERT_TRUE(waitFor([&] { return entered.size() == 2; }));
  EXPECT_EQ(entered[1].name, "game-play");
  EXPECT_EQ(entered[1].data, "{}");
  EXPECT_EQ(screens->GetOverlays().size(), 2u);

  eval("Game.ScreenManager.removeCurrent()");
  EXPECT_TRUE(waitFor([&] { return pageEvents("s-ext").size() == 2; }));

  // Screen data that does not parse ends the game
  bool failed = false;
  try
  {
    // The raw binding call skips the wrapper's serializing, so '{not json' reaches the game as
    // screen data; the never-true wait only runs frames until the failure is thrown out of one.
    eval("__velmorCall(JSON.stringify(['setScreen', 'game-play', '{not json']))");
    waitFor([] { return false; }, 2.0);
  }
  catch (const Velmor::Testing::FailureException& failure)
  {
    failed = true;
    EXPECT_EQ(failure.info.message.rfind("Error parsing screen data\n", 0), 0u) << failure.info.message;
  }
  EXPECT_TRUE(failed);
}

TEST_F(BridgeFixture, AudioNativesPlayStopAndAnswer)
{
  start();
  eval("Game.Audio.play('event:/ui/loop', {mode: 2}); Game.Audio.play('event:/ui/click', {mode: null})");
  ASSERT_TRUE(waitFor([&] { return audio->IsPlaying("event:/ui/loop"); }));
  // The page learns playing state from what the game publishes, so it is polled after the game
  // already reports true.
  ASSERT_TRUE(waitFor([&] { return eval("Game.Audio.isPlaying('event:/ui/loop')") == Json(true); }));
  // Mode 0 plays one-shots: the named sound itself never runs
  EXPECT_FALSE(audio->IsPlaying("event:/ui/click"));
  EXPECT_EQ(eval("Game.Audio.isPlaying('event:/ui/click')"), Json(false));

  eval("Game.Audio.stop('event:/ui/loop', false)");
  ASSERT_TRUE(waitFor([&] { return !audio->IsPlaying("event:/ui/loop"); }));
  EXPECT_TRUE(waitFor([&] { return eval("Game.Audio.isPlaying('event:/ui/loop')") == Json(false); }));

  // The page reads back the volume it set at once
  EXPECT_EQ(eval("Game.Audio.setVolume(0.25); Game.Audio.getVolume()"), Json(0.25));
  ASSERT_TRUE(waitFor([&] { return audio->GetVolume() == 0.25f; }));
}

TEST_F(BridgeFixture, GamepadsTimeAndExit)
{
  start();
  VirtualJoystick first;
  VirtualJoystick second(SDL_JOYSTICK_TYPE_GAMECONTROLLER, true);
  ASSERT_TRUE(waitFor([&] { return eval("Game.GamepadManager.getConnected()").array_items().size() == 2; }));

  // Every connected pad is listed, also past the gap the first one leaves
  first.Unplug();
  // Once index 0 leaves, index 1 is still listed: the list does not stop at the first gap.
  ASSERT_TRUE(waitFor([&] { return eval("Game.GamepadManager.getConnected()") == Json(Json::array{1}); }));
  EXPECT_EQ(pageEvents("gp-"),
            (std::vector<std::string>{R"(gp-connected {"connected":true,"index":0})",
                                      R"(gp-connected {"connected":true,"index":1})",
                                      R"(gp-disconnected {"connected":false,"index":0})"}));

  eval("Game.GamepadManager.vibrate(1, 0.5, 250)");
  ASSERT_TRUE(waitFor([&] { return !second.rumbles.empty(); }));
  // Ticks are read after the first rumble is seen, so the 200 ms lower bound leaves slack under
  // 250.
  const Uint32 rumbleStarted = SDL_GetTicks();
  EXPECT_EQ(second.rumbles[0], (VirtualJoystick::Rumble{32767, 32767}));
  // It stops by itself once the 250 milliseconds are over
  ASSERT_TRUE(waitFor([&] { return second.rumbles.size() > 1; }));
  // The stop arrives as a rumble of 0 on both motors.
  EXPECT_EQ(second.rumbles[1], (VirtualJoystick::Rumble{0, 0}));
  EXPECT_GE(SDL_GetTicks() - rumbleStarted, 200u);

  VirtualGamepad bot = gamepads->CreateVirtualGamepad();
  bot.Press(GamepadButton::A);
  // A second press while A is held comes as triggered false; the release is triggered true on
  // gp-btn-up.
  bot.Press(GamepadButton::A);
  bot.Release(GamepadButton::A);
  ASSERT_TRUE(waitFor([&] { return pageEvents("gp-btn").size() == 3; }));
  EXPECT_EQ(pageEvents("gp-btn"),
            (std::vector<std::string>{
                R"(gp-btn-down {"button":0,"index":2147483648,"pressed":true,"triggered":true})",
                R"(gp-btn-down {"button":0,"index":2147483648,"pressed":true,"triggered":false})",
                R"(gp-btn-up {"button":0,"index":2147483648,"pressed":false,"triggered":true})"}));

  const double pageTime = eval("Game.getTime()").number_value();
  // The page's clock follows SDL's tick count, within 250 ms.
  EXPECT_NEAR(pageTime, SDL_GetTicks(), 250.0);

  eval("Game.exit()");
  EXPECT_TRUE(waitFor([&] { return !app->IsRunning(); }));
}

TEST_F(BridgeFixture, KeysTextClicksMovesAndWheelReachThePage)
{
  start();
  key(SDL_SCANCODE_A, true);
  text("a");
  key(SDL_SCANCODE_A, true, true);
  key(SDL_SCANCODE_A, false);
  // Shift is set through SDL's mod state and a frame, so the B press is seen shifted; it is
  // cleared the same way.
  SDL_SetModState(KMOD_LSHIFT);
  frame();
  key(SDL_SCANCODE_B, true);
  key(SDL_SCANCODE_B, false);
  SDL_SetModState(KMOD_NONE);
  frame();
  key(SDL_SCANCODE_RETURN, true);
  key(SDL_SCANCODE_RETURN, false);
  // Two- and four-byte characters arrive whole
  text("é😀");

  // The field collects the typed a, a newline from Enter, then both characters; polled because
  // input reaches the page over several frames.
  ASSERT_TRUE(waitFor([&] { return eval("document.getElementById('text').value") == Json("a\né😀"); }))
      << eval("document.getElementById('text').value").dump();
  // Keydown entries read type, key, code, keyCode, then shift and repeat, as keys[1] (repeat) and
  // keys[2] (shifted B) show; keypress holds only a, Enter and the text characters, since shifted
  // B sent no text event.
  const Json keys = eval("since('keydown').concat(since('keypress'))");
  EXPECT_EQ(keys[0].dump(), R"(["keydown","a","KeyA",65,false,false])");
  EXPECT_EQ(keys[1].dump(), R"(["keydown","a","KeyA",65,false,true])");
  EXPECT_EQ(keys[2].dump(), R"(["keydown","B","KeyB",66,true,false])");
  EXPECT_EQ(keys[3].dump(), R"(["keydown","Enter","Enter",13,false,false])");
  EXPECT_EQ(eval("since('keypress').map(function (e) { return e[1]; })").dump(), R"(["a","Enter","é","😀"])");
  // The repeat shows as triggered false; key-ups are left out by the prefix.
  EXPECT_EQ(pageEvents("kb-key-down"),
            (std::vector<std::string>{R"(kb-key-down {"key":65,"pressed":true,"triggered":true})",
                                      R"(kb-key-down {"key":65,"pressed":true,"triggered":false})",
                                      R"(kb-key-down {"key":66,"pressed":true,"triggered":true})",
                                      R"(kb-key-down {"key":13,"pressed":true,"triggered":true})"}));

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 120;
  push(motion);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_RIGHT;
  button.button.x = 40;
  button.button.y = 50;
  button.button.clicks = 2;
  push(button);
  button.type = SDL_MOUSEBUTTONUP;
  push(button);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  push(wheel);
  wheel.wheel.y = -2;
  wheel.wheel.x = 1;
  push(wheel);

  ASSERT_TRUE(waitFor([&] { return eval("since('wheel').length") == Json(2); }));
  // Other moves can reach the page too, so only the one at 100, 120 is counted.
  EXPECT_EQ(eval("since('mousemove').filter(function (e) { return e[1] === 100 && e[2] === 120; }).length"),
            Json(1));
  // SDL's right button arrives as DOM button 2, with the click count passed through.
  EXPECT_EQ(eval("since('mousedown').concat(since('mouseup'))").dump(),
            R"([["mousedown",2,40,50,2],["mouseup",2,40,50,2]])");
  const Json wheels = eval("since('wheel')");
  // Worked: y 1 gives deltaY -60; x 1 and y -2 give deltaX 60 and deltaY 120, so each wheel step
  // is 60 with the vertical sign flipped.
  EXPECT_EQ(wheels[0][1], Json(0));
  EXPECT_EQ(wheels[0][2], Json(-60));
  EXPECT_EQ(wheels[1][1], Json(60));
  EXPECT_EQ(wheels[1][2], Json(120));
}

TEST_F(BridgeFixture, CrashedRendererIsReloadedAndLiveScreensAnnounced)
{
  start();
  screens->SetScreen(std::make_unique<RecordingScreen>(entered, "menu"), Json::object{{"m", 1}});
  screens->AddOverlay("options", Json::object{{"o", 2}});
  ASSERT_TRUE(waitFor([&] { return pageEvents("s-ent").size() == 2; }));

  const pid_t browser = ui->GetBrowserProcessId();
  // Kills only this browser's renderers: a process counts if its command line has --type=renderer
  // and its process group is the browser's id. For /proc entries that are not processes the
  // cmdline read is empty, so && stops before stoi sees a non-numeric name.
  for (const auto& entry : fs::directory_iterator("/proc"))
  {
    std::ifstream file(entry.path() / "cmdline");
    std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (line.find("--type=renderer") != std::string::npos &&
        getpgid(std::stoi(entry.path().filename())) == browser)
      kill(std::stoi(entry.path().filename()), SIGKILL);
  }
  // Recoveries reads 1 while reloading and drops back to 0 once the page is back.
  ASSERT_TRUE(waitFor([&] { return ui->GetRecoveries() == 1; }));

  // The reloaded page gets ready again: no second UI_READY, but every live screen in stack order
  ASSERT_TRUE(waitFor([&] { return ui->GetRecoveries() == 0 && pageEvents("s-ent").size() == 2; }));
  EXPECT_EQ(readyCount, 1);
  EXPECT_EQ(pageEvents("s-ent"),
            (std::vector<std::string>{R"(s-ent {"data":{"m":1},"name":"menu","owner":0})",
                                      R"(s-ent {"data":{"o":2},"name":"options","owner":1})"}));
}

TEST_F(BridgeFixture, DeadBrowserIsRestartedAFewTimesThenTheGameStops)
{
  // With maxRecoveries 1, a successful restart resets the count, but a browser killed again while
  // recovering makes 2 failures in a row, which is fatal.
  UI::UISettings settings;
  settings.maxRecoveries = 1;
  start(settings);
  screens->AddOverlay("splash", Json());

  kill(ui->GetBrowserProcessId(), SIGKILL);
  ASSERT_TRUE(waitFor([&] { return ui->GetRecoveries() == 1; }));
  // A browser restart is given 30 seconds, more than the default.
  ASSERT_TRUE(waitFor([&] { return ui->GetRecoveries() == 0 && pageEvents("s-ent").size() == 1; }, 30.0));
  EXPECT_EQ(readyCount, 1);

  kill(ui->GetBrowserProcessId(), SIGKILL);
  ASSERT_TRUE(waitFor([&] { return ui->GetRecoveries() == 1; }));
  kill(ui->GetBrowserProcessId(), SIGKILL);
  EXPECT_VELMOR_FATAL(
      waitFor([] { return false; }, 10.0),
      "The user interface's browser failed 2 times in a row (last: its process); the game cannot "
      "go on without it.");
}

// Natives that need a core system the game did not create
TEST(UISystemStart, NativesWithoutTheirSystemAreAssertions)
{
  // No browser and no other systems: each native, called with its raw payload, asserts naming the
  // missing system, and exit needs an Application, of which none exists here.
  UI::UISettings settings;
  settings.browser = false;
  UI::UISystem ui("file:///Assets/UI/bridge.html", settings);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(["removeScreen", 1])", "ScreenManager not created."},
      {R"(["removeCurrent"])", "ScreenManager not created."},
      {R"(["messageScreen", 1, "ready", null])", "ScreenManager not created."},
      {R"(["getFocusedScreen"])", "ScreenManager not created."},
      {R"(["getConnectedGamepads"])", "GamepadManager not created."},
      {R"(["gamepadVibrate", 0, 0.5, 250])", "GamepadManager not created."},
      {R"(["exit"])", "No Application instance."},
  };
  for (const auto& [call, message] : cases)
    EXPECT_VELMOR_ASSERTION(ui.GetExtension().Call(call), message);
}

TEST(UISystemStart, BrowserThatCannotStartIsAnAssertion)
{
  UI::UISettings settings;
  settings.launch.executable = "/nonexistent/chromium";
  // A browser that cannot be launched asserts during construction and leaves Instance null.
  EXPECT_VELMOR_ASSERTION(UI::UISystem("file:///Assets/UI/bridge.html", settings),
                          "Unable to create browser for View.");
  EXPECT_EQ(UI::UISystem::Instance, nullptr);
}

TEST(UISystemStart, StartPageResolvesAgainstTheProgramFolder)
{
  // ProgramFolder is joined directly to the path, so it ends with a separator; URLs with other
  // schemes pass through unchanged.
  const std::string folder = UI::UISystem::ProgramFolder();
  EXPECT_EQ(UI::UISystem::ResolveURL("file:///Assets/UI/game.html"),
            "file://" + folder + "Assets/UI/game.html");
  EXPECT_EQ(UI::UISystem::ResolveURL("about:blank"), "about:blank");
}
