// An input script in a real window under X: the mouse, a key and a pad reach the engine's input
// managers as events, and the polled states that gameplay reads (held buttons and keys, the mouse
// position, a pad's trigger) show them too, in plain and in relative mouse mode

#include <Velmor/Dev/InputScriptPlayer.h>
#include <Velmor/Dev/TopScreen.h>

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above
#include <SDL_syswm.h>

using namespace Velmor;
using namespace Velmor::Dev;

namespace
{
class ScriptedWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool > /dev/null") != 0)
      GTEST_SKIP() << "needs an X display and xdotool";
    app = std::make_unique<Application>(0, nullptr);
    window = app->AddSystem<WindowManager>("Script", 320, 240, 0, 0, 0);
    gamepads = app->AddSystem<GamepadManager>();
    keyboard = app->AddSystem<KeyboardManager>();
    mouse = app->AddSystem<MouseManager>();
    InstallDesktopInput(*app);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->GetHandle(), &info));
    // The frame loop runs the systems only while the window has the focus
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + std::to_string(info.info.x11.window)).c_str()), 0);
    ASSERT_TRUE(FrameUntil([&] { return SDL_GetKeyboardFocus() == window->GetHandle(); }));

    mouse->Connect(MM_MOVE, this, &ScriptedWindow::onMove);
    mouse->Connect(MM_BUTTON_DOWN, this, &ScriptedWindow::onClick);
    mouse->Connect(MM_BUTTON_UP, this, &ScriptedWindow::onClick);
    keyboard->Connect(KM_KEY_DOWN, this, &ScriptedWindow::onKey);
    keyboard->Connect(KM_KEY_UP, this, &ScriptedWindow::onKey);
    keyboard->Connect(KM_TEXT_INPUT, this, &ScriptedWindow::onText);
    gamepads->Connect(GP_CONNECTED, this, &ScriptedWindow::onPad);
    gamepads->Connect(GP_DISCONNECTED, this, &ScriptedWindow::onPad);
    gamepads->Connect(GP_BUTTON_DOWN, this, &ScriptedWindow::onPadButton);
    gamepads->Connect(GP_BUTTON_UP, this, &ScriptedWindow::onPadButton);
  }

  void TearDown() override
  {
    if (!app)
      return;
    mouse->SetRelativeMode(false);
    mouse->Disconnect(MM_MOVE, this, &ScriptedWindow::onMove);
    mouse->Disconnect(MM_BUTTON_DOWN, this, &ScriptedWindow::onClick);
    mouse->Disconnect(MM_BUTTON_UP, this, &ScriptedWindow::onClick);
    keyboard->Disconnect(KM_KEY_DOWN, this, &ScriptedWindow::onKey);
    keyboard->Disconnect(KM_KEY_UP, this, &ScriptedWindow::onKey);
    keyboard->Disconnect(KM_TEXT_INPUT, this, &ScriptedWindow::onText);
    gamepads->Disconnect(GP_CONNECTED, this, &ScriptedWindow::onPad);
    gamepads->Disconnect(GP_DISCONNECTED, this, &ScriptedWindow::onPad);
    gamepads->Disconnect(GP_BUTTON_DOWN, this, &ScriptedWindow::onPadButton);
    gamepads->Disconnect(GP_BUTTON_UP, this, &ScriptedWindow::onPadButton);
    app.reset();
  }

  /// Runs frames until the condition holds, for up to five seconds
  bool FrameUntil(const std::function<bool()>& condition)
  {
    for (int i = 0; i < 500; ++i)
    {
      app->RunFrame();
      if (condition())
        return true;
      SDL_Delay(10);
    }
    return false;
  }

  /// Plays the script to its end and a little beyond, so its holds are let go; what the application polled
  /// on the way goes into `polled`
  void Play(const std::string& text)
  {
    std::string error;
    InputScriptPlayer player(InputScript::Parse(text, error), [](const std::string&) { return true; });
    ASSERT_EQ(error, "");
    TopScreen top;
    player.Start(SDL_GetTicks());
    std::uint32_t doneAt = 0;
    EXPECT_TRUE(FrameUntil(
        [&]
        {
          poll();
          top.Update();
          EXPECT_EQ(player.Update(SDL_GetTicks(), top), "");
          if (player.IsDone() && doneAt == 0)
            doneAt = SDL_GetTicks();
          return doneAt != 0 && SDL_GetTicks() - doneAt > 500;
        }));
  }

  void poll()
  {
    const Vector2& at = mouse->GetPosition();
    note("mouse at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
    for (auto [button, name] : {std::pair{MouseButton::Left, "left"}, std::pair{MouseButton::Right, "right"}})
      if (mouse->IsButtonDown(button))
        note(std::string(name) + " button held");
    if (keyboard->IsDown(KeyboardKey::A))
      note("A held");
    if (const GamepadState* pad = gamepads->GetState(0))
    {
      if (pad->IsButtonDown(GamepadButton::X))
        note("pad X held");
      if (pad->GetTriggerLeft() == 1.0f)
        note("pad left trigger full");
    }
  }

  void note(const std::string& state)
  {
    if (std::find(polled.begin(), polled.end(), state) == polled.end())
      polled.push_back(state);
  }
  bool wasPolled(const std::string& state) const
  {
    return std::find(polled.begin(), polled.end(), state) != polled.end();
  }

  void onMove(void*, MouseMoveArgs* args)
  {
    events.push_back("move to " + std::to_string(int(args->position.x)) + "," +
                     std::to_string(int(args->position.y)) + " by " + std::to_string(int(args->delta.x)) +
                     "," + std::to_string(int(args->delta.y)));
  }
  void onClick(void*, MouseButtonArgs* args)
  {
    events.push_back("button " + std::to_string(int(args->button)) +
                     (args->pressed ? " down at " : " up at ") + std::to_string(int(args->position.x)) + "," +
                     std::to_string(int(args->position.y)));
  }
  void onKey(void*, KeyboardKeyArgs* args)
  {
    events.push_back("key " + std::to_string(int(args->key)) + (args->pressed ? " down" : " up"));
  }
  void onText(void*, KeyboardTextArgs* args) { events.push_back("text " + args->text); }
  void onPad(void*, GamepadConnectionArgs* args)
  {
    events.push_back("pad " + std::to_string(args->gamepad) +
                     (args->connected ? " connected" : " disconnected"));
  }
  void onPadButton(void*, GamepadButtonArgs* args)
  {
    events.push_back("pad " + std::to_string(args->gamepad) + " button " + std::to_string(int(args->button)) +
                     (args->pressed ? " down" : " up"));
  }

  std::unique_ptr<Application> app;
  WindowManager* window = nullptr;
  GamepadManager* gamepads = nullptr;
  KeyboardManager* keyboard = nullptr;
  MouseManager* mouse = nullptr;
  std::vector<std::string> events;
  std::vector<std::string> polled;
};

TEST_F(ScriptedWindow, MouseKeyAndPadReachTheManagers)
{
  Play(R"({"steps": [
      {"mouse": {"x": 100, "y": 50}},
      {"after": 100, "click": "right", "hold": 200},
      {"after": 300, "key": "A", "hold": 200},
      {"after": 300, "pad": 0, "plug": "in"},
      {"after": 100, "pad": 0, "button": "x", "hold": 200},
      {"pad": 0, "axis": "lefttrigger", "value": 1, "hold": 300},
      {"after": 400, "pad": 0, "plug": "out"}
    ]})");
  // Moves by the window system come in steps of its own choosing: the last one arrives where asked
  ASSERT_FALSE(events.empty());
  std::vector<std::string> moves, rest;
  for (const std::string& event : events)
    (event.starts_with("move") ? moves : rest).push_back(event);
  ASSERT_FALSE(moves.empty());
  EXPECT_TRUE(moves.back().starts_with("move to 100,50 ")) << moves.back();
  // Key 65 is A, which types "a" as well; pad button 2 is X and 16 the left trigger, which stays still until
  // the script pulls it
  const std::vector<std::string> expected = {
      "button 3 down at 100,50",
      "button 3 up at 100,50",
      "key 65 down",
      "text a",
      "key 65 up",
      "pad 0 connected",
      "pad 0 button 2 down",
      "pad 0 button 16 down",
      "pad 0 button 2 up",
      "pad 0 button 16 up",
      "pad 0 disconnected",
  };
  EXPECT_EQ(rest, expected);
  for (const char* state :
       {"mouse at 100,50", "right button held", "A held", "pad X held", "pad left trigger full"})
    EXPECT_TRUE(wasPolled(state)) << state;
  EXPECT_FALSE(wasPolled("left button held"));
}

// As in a match: SDL moves nothing by itself in relative mode, so the script's move brings its own
// motion event, and the click lands where the mouse was put
TEST_F(ScriptedWindow, RelativeMode)
{
  mouse->SetRelativeMode(true);
  Play(R"({"steps": [{"mouse": {"x": 40, "y": 30}}]})");
  events.clear();
  Play(R"({"steps": [{"mouse": {"x": 150, "y": 70}}, {"click": "left", "hold": 100}]})");
  EXPECT_EQ(events, (std::vector<std::string>{"move to 150,70 by 110,40", "button 1 down at 150,70",
                                              "button 1 up at 150,70"}));
  EXPECT_TRUE(wasPolled("mouse at 150,70"));
  EXPECT_TRUE(wasPolled("left button held"));
}
} // namespace
