// Input scripts played into a windowless application with the engine's input managers, on a clock
// the test steps: when each step reaches the application, and how a run without a player ends when a
// script is at fault

#include <Velmor/Dev/InputScriptPlayer.h>
#include <Velmor/Dev/TopScreen.h>
#include <Velmor/Dev/UnattendedRun.h>

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Screen/GameplayScreen.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Testing/Failure.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Velmor;
using namespace Velmor::Dev;

namespace
{
// The keys the scripts below press, by the names the scripts give them
std::string keyName(KeyboardKey key)
{
  switch (key)
  {
  case KeyboardKey::W:
    return "W";
  case KeyboardKey::Return:
    return "Return";
  case KeyboardKey::Escape:
    return "Escape";
  default:
    return std::to_string(static_cast<int>(key));
  }
}

InputScript parse(const std::string& text)
{
  std::string error;
  InputScript script = InputScript::Parse(text, error);
  EXPECT_EQ(error, "");
  return script;
}

/// An application's core systems without window, sound or browser, and a log of what the input
/// managers tell it, each entry stamped with the frame's time
class ScriptedGame : public ::testing::Test
{
protected:
  ScriptedGame()
  {
    // The test moves the clock; frames are not held to a rate
    app.SetClock([this] { return now; }, [](std::uint32_t) {});
    app.SetTargetFPS(0);
    app.AddSystem<TimerManager>();
    app.AddSystem<TweenManager>();
    gamepads = app.AddSystem<GamepadManager>();
    keyboard = app.AddSystem<KeyboardManager>();
    mouse = app.AddSystem<MouseManager>();
    // The managers read SDL, where the script's input goes in
    InstallDesktopInput(app);
    screens = app.AddSystem<ScreenManager>();
    UI::UISettings noBrowser;
    noBrowser.browser = false;
    app.AddSystem<UI::UISystem>("file:///Assets/UI/page.html", noBrowser);

    keyboard->Connect(KM_KEY_DOWN, this, &ScriptedGame::onKey);
    keyboard->Connect(KM_KEY_UP, this, &ScriptedGame::onKey);
    keyboard->Connect(KM_TEXT_INPUT, this, &ScriptedGame::onText);
    mouse->Connect(MM_MOVE, this, &ScriptedGame::onMove);
    mouse->Connect(MM_BUTTON_DOWN, this, &ScriptedGame::onClick);
    mouse->Connect(MM_BUTTON_UP, this, &ScriptedGame::onClick);
    gamepads->Connect(GP_CONNECTED, this, &ScriptedGame::onPad);
    gamepads->Connect(GP_DISCONNECTED, this, &ScriptedGame::onPad);
    gamepads->Connect(GP_BUTTON_DOWN, this, &ScriptedGame::onPadButton);
    gamepads->Connect(GP_BUTTON_UP, this, &ScriptedGame::onPadButton);
  }

  ~ScriptedGame() override
  {
    keyboard->Disconnect(KM_KEY_DOWN, this, &ScriptedGame::onKey);
    keyboard->Disconnect(KM_KEY_UP, this, &ScriptedGame::onKey);
    keyboard->Disconnect(KM_TEXT_INPUT, this, &ScriptedGame::onText);
    mouse->Disconnect(MM_MOVE, this, &ScriptedGame::onMove);
    mouse->Disconnect(MM_BUTTON_DOWN, this, &ScriptedGame::onClick);
    mouse->Disconnect(MM_BUTTON_UP, this, &ScriptedGame::onClick);
    gamepads->Disconnect(GP_CONNECTED, this, &ScriptedGame::onPad);
    gamepads->Disconnect(GP_DISCONNECTED, this, &ScriptedGame::onPad);
    gamepads->Disconnect(GP_BUTTON_DOWN, this, &ScriptedGame::onPadButton);
    gamepads->Disconnect(GP_BUTTON_UP, this, &ScriptedGame::onPadButton);
  }

  /// A frame 20 ms after the last, with the player updated last, as the unattended run is
  std::string Frame(InputScriptPlayer& player)
  {
    now += 20;
    app.RunFrame();
    // Held keys as gameplay polls them
    if (keyboard->IsDown(KeyboardKey::W) != wHeld)
    {
      wHeld = !wHeld;
      log(wHeld ? "W polled down" : "W polled up");
    }
    top.Update();
    return player.Update(now, top);
  }

  void log(const std::string& entry) { entries.push_back(std::to_string(now) + " " + entry); }

  void onKey(void*, KeyboardKeyArgs* args)
  {
    log("key " + keyName(args->key) + (args->pressed ? " down" : " up"));
  }
  void onText(void*, KeyboardTextArgs* args) { log("text " + args->text); }
  void onMove(void*, MouseMoveArgs* args)
  {
    log("mouse to " + std::to_string(int(args->position.x)) + "," + std::to_string(int(args->position.y)) +
        " by " + std::to_string(int(args->delta.x)) + "," + std::to_string(int(args->delta.y)));
  }
  void onClick(void*, MouseButtonArgs* args)
  {
    log("mouse button " + std::to_string(int(args->button)) + (args->pressed ? " down at " : " up at ") +
        std::to_string(int(args->position.x)) + "," + std::to_string(int(args->position.y)));
  }
  void onPad(void*, GamepadConnectionArgs* args)
  {
    log("pad " + std::to_string(args->gamepad) + (args->connected ? " connected" : " disconnected"));
  }
  void onPadButton(void*, GamepadButtonArgs* args)
  {
    log("pad " + std::to_string(args->gamepad) + " button " + std::to_string(int(args->button)) +
        (args->pressed ? " down" : " up"));
  }

  std::uint32_t now = 0;
  Application app{0, nullptr};
  GamepadManager* gamepads = nullptr;
  KeyboardManager* keyboard = nullptr;
  MouseManager* mouse = nullptr;
  ScreenManager* screens = nullptr;
  TopScreen top;
  std::vector<std::string> entries;
  bool wHeld = false;
};

// What a player's input does, each step a frame after the one before at the earliest: a key held on
// while later steps run, a key and a button let go a frame after their press, a pad that connects
// before its button and stick move, and a screenshot that waits for a frame that has room for it
TEST_F(ScriptedGame, StepsReachTheGameInTime)
{
  std::vector<std::string> shots;
  int refusals = 1;
  InputScriptPlayer player(parse(R"({"steps": [
      {"wait": "screen", "name": "main-menu"},
      {"after": 100, "key": "W", "hold": 200},
      {"key": "Return"},
      {"after": 40, "mouse": {"x": 30, "y": 40}},
      {"click": "left"},
      {"pad": 1, "plug": "in"},
      {"pad": 1, "button": "a", "hold": 60},
      {"pad": 1, "axis": "leftx", "value": 1, "hold": 40},
      {"after": 100, "pad": 1, "plug": "out"},
      {"screenshot": "end"},
      {"quit": true}
    ]})"),
                           [&](const std::string& file)
                           {
                             if (refusals-- > 0)
                               return false;
                             shots.push_back(std::to_string(now) + " " + file);
                             return true;
                           });
  player.Start(0);
  for (int frame = 0; frame < 9; ++frame)
    ASSERT_EQ(Frame(player), "");
  // The menu comes on top at 200 ms: the script goes on from there
  screens->AddOverlay("main-menu", Json());
  while (app.IsRunning() && now < 2000)
    ASSERT_EQ(Frame(player), "");

  const std::vector<std::string> expected = {
      "320 key W down",
      "320 W polled down",
      "340 key Return down",
      "360 key Return up",
      "380 mouse to 30,40 by 30,40",
      "400 mouse button 1 down at 30,40",
      "420 mouse button 1 up at 30,40",
      "420 pad 0 connected",
      "440 pad 0 button 0 down",
      // Stick directions are the manager's buttons 16-25; full right is 21
      "460 pad 0 button 21 down",
      "500 pad 0 button 0 up",
      "500 pad 0 button 21 up",
      "520 key W up",
      "520 W polled up",
      "560 pad 0 disconnected",
  };
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(shots, std::vector<std::string>{"580 step-10-end.png"});
  // The quit posted at 600 ends the run in the frame after
  EXPECT_EQ(now, 620u);
  EXPECT_TRUE(player.IsDone());
}

TEST_F(ScriptedGame, AWaitInVainEndsTheScript)
{
  InputScriptPlayer player(parse(R"({"steps": [
      {"after": 100, "wait": "screen", "name": "lobby", "timeout": 1000},
      {"quit": true}
    ]})"),
                           [](const std::string&) { return true; });
  screens->AddOverlay("main-menu", Json());
  player.Start(0);
  std::string problem;
  while (problem.empty() && now < 5000)
    problem = Frame(player);
  EXPECT_EQ(problem, "step 1: screen \"lobby\" not in place after 1000 ms (\"main-menu\" on top)");
  EXPECT_EQ(now, 1100u);
  // Nothing more is done
  for (int frame = 0; frame < 5; ++frame)
    EXPECT_EQ(Frame(player), "");
  EXPECT_TRUE(app.IsRunning());
  EXPECT_FALSE(player.IsDone());
}

class UnattendedScript : public ScriptedGame
{
protected:
  UnattendedSettings Settings(const std::string& script)
  {
    std::ofstream(path) << script;
    UnattendedSettings settings;
    settings.inputScript = path.string();
    return settings;
  }

  ~UnattendedScript() override { std::filesystem::remove(path); }

  const std::filesystem::path path = std::filesystem::temp_directory_path() / "velmor-unattended-script.json";
};

// Without a browser the script starts at once, waits for its screen and quits the application
TEST_F(UnattendedScript, PlaysTheScriptFromTheSettings)
{
  app.AddSystem<UnattendedRun>(Settings(R"({"steps": [
      {"wait": "screen", "name": "game-play"},
      {"key": "Escape"},
      {"quit": true}
    ]})"));
  testing::internal::CaptureStdout();
  for (int frame = 0; frame < 5; ++frame)
    app.RunFrame();
  screens->SetScreen(std::make_unique<GameplayScreen>("game-play"), Json::object{});
  for (int frame = 0; frame < 100 && app.IsRunning(); ++frame)
    app.RunFrame();
  const std::string milestones = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(app.IsRunning());
  for (const char* milestone : {"input step 1: screen \"game-play\" in place", "input step 2: key Escape",
                                "input step 3: quit", "input script done"})
    EXPECT_NE(milestones.find(milestone), std::string::npos) << milestone << " in:\n" << milestones;
  EXPECT_EQ(entries, (std::vector<std::string>{"0 key Escape down", "0 key Escape up"}));
}

// The quit timer ends the run while the script still waits for its screen: a failure naming the
// step it stopped at, not a quiet success
TEST_F(UnattendedScript, ARunEndingBeforeTheScriptIsDoneFails)
{
  UnattendedSettings settings = Settings(R"({"steps": [
      {"key": "W"},
      {"wait": "screen", "name": "lobby"},
      {"quit": true}
    ]})");
  settings.quitAfterMs = 30;
  app.AddSystem<UnattendedRun>(settings);
  testing::internal::CaptureStdout();
  // The quit comes on SDL's timer thread; the frame that polls it is the last
  EXPECT_VELMOR_FATAL(while (app.IsRunning()) app.RunFrame(),
                      "Input script failed.\n- file: " + path.string() +
                          "\n- problem: the run ended with step 2 (screen \"lobby\" in place) not done; "
                          "VELMOR_QUIT_AFTER_MS is 30");
  const std::string milestones = testing::internal::GetCapturedStdout();
  EXPECT_NE(milestones.find("input step 1: key W"), std::string::npos) << milestones;
}

TEST_F(UnattendedScript, AScriptAtFaultEndsTheRunNamingTheFileAndStep)
{
  const std::pair<const char*, const char*> cases[] = {
      {R"({"steps": [{"quit": true}, {"key": "Enterr"}]})",
       "step 2: unknown key \"Enterr\" (SDL's key names: Return, Escape, W, Left Shift...)"},
      {R"({"steps": [{"quit": true}, {"screenshot": "menu"}]})",
       "step 2: a screenshot needs VELMOR_SCREENSHOT_DIR"},
  };
  for (const auto& [script, problem] : cases)
    EXPECT_VELMOR_FATAL(UnattendedRun run(Settings(script)),
                        "Input script failed.\n- file: " + path.string() + "\n- problem: " + problem);
  UnattendedSettings missing;
  missing.inputScript = "/nonexistent/script.json";
  EXPECT_VELMOR_FATAL(UnattendedRun run(missing),
                      "Input script failed.\n- file: /nonexistent/script.json\n- problem: cannot be read");
}
} // namespace
