// Polled key and mouse states come from SDL's own tables, which only real window-system input
// fills: these tests drive a focused window under X with xdotool. The gamepads meet the game's
// window here too

#include "InputTestSupport.h"

#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <SDL_syswm.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace InputTesting;

namespace
{
class WindowInputTest : public AppFixture
{
protected:
  void SetUp() override
  {
    if (!std::getenv("DISPLAY") ||
        std::system("command -v xdotool > /dev/null && command -v xwininfo > /dev/null") != 0)
      GTEST_SKIP() << "needs an X display, xdotool and xwininfo";
    AppFixture::SetUp();
    // SDL on X drops a press that comes within 10 ms of the window gaining the focus, taking it for
    // the click that focused the window. On a fast machine xdotool's press comes that soon after
    // the focus the fixture gives; these presses are never that click
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    keyboard = app->AddSystem<KeyboardManager>();
    mouse = app->AddSystem<MouseManager>();
    InstallDesktopInput(*app);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("Input", 0, 0, 320, 240, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    windowId = std::to_string(info.info.x11.window);
    Xdotool("windowfocus --sync " + windowId);
    ASSERT_TRUE(FrameUntil([&] { return SDL_GetKeyboardFocus() == window; }));
  }

  void TearDown() override
  {
    if (window)
      SDL_DestroyWindow(window);
    AppFixture::TearDown();
  }

  static void Xdotool(const std::string& arguments)
  {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
  }

  /// Runs frames until the condition holds, for up to two seconds of real time
  bool FrameUntil(const std::function<bool()>& condition)
  {
    for (int i = 0; i < 200; ++i)
    {
      Frame();
      if (condition())
        return true;
      SDL_Delay(10);
    }
    return false;
  }

  KeyboardManager* keyboard = nullptr;
  MouseManager* mouse = nullptr;
  SDL_Window* window = nullptr;
  std::string windowId;
};

TEST_F(WindowInputTest, HeldKeysAndModifiers)
{
  Xdotool("keydown shift+w");
  EXPECT_TRUE(FrameUntil([&] { return keyboard->IsDown(KeyboardKey::W); }));
  EXPECT_TRUE(keyboard->IsDown(KeyboardKey::LeftShift));
  EXPECT_FALSE(keyboard->IsDown(KeyboardKey::S));
  EXPECT_NE(keyboard->GetModifiers() & KMOD_LSHIFT, 0);

  Xdotool("keyup shift+w");
  EXPECT_TRUE(FrameUntil([&] { return !keyboard->IsDown(KeyboardKey::W); }));
  EXPECT_FALSE(keyboard->IsDown(KeyboardKey::LeftShift));
}

TEST_F(WindowInputTest, HeldButtonsAndPosition)
{
  Xdotool("mousemove --window " + windowId + " 100 50");
  EXPECT_TRUE(FrameUntil([&] { return mouse->GetPosition() == Vector2(100, 50); }));
  Xdotool("mousedown 3");
  EXPECT_TRUE(FrameUntil([&] { return mouse->IsButtonDown(MouseButton::Right); }));
  EXPECT_FALSE(mouse->IsButtonDown(MouseButton::Left));
  Xdotool("mouseup 3");
  EXPECT_TRUE(FrameUntil([&] { return !mouse->IsButtonDown(MouseButton::Right); }));
}

// The fast machine on any machine: the focus leaves and comes back just before the press, so SDL
// reads the focus and the press in the same frame
TEST_F(WindowInputTest, PressesRightAfterTheFocusComesBackCount)
{
  Xdotool("mousemove --window " + windowId + " 100 50");
  ASSERT_TRUE(FrameUntil([&] { return mouse->GetPosition() == Vector2(100, 50); }));
  Xdotool("windowfocus --sync $(xwininfo -root | awk '/Window id/ {print $4}')");
  Xdotool("windowfocus --sync " + windowId + " mousedown 3");
  EXPECT_TRUE(FrameUntil([&] { return mouse->IsButtonDown(MouseButton::Right); }));
  Xdotool("mouseup 3");
  EXPECT_TRUE(FrameUntil([&] { return !mouse->IsButtonDown(MouseButton::Right); }));
}

TEST_F(WindowInputTest, RelativeModeAndHiddenCursor)
{
  // What the game does at start-up
  mouse->ShowCursor(false);
  mouse->SetRelativeMode(true);
  EXPECT_FALSE(mouse->IsCursorShown());
  EXPECT_TRUE(mouse->IsRelativeMode());

  mouse->SetRelativeMode(false);
  mouse->ShowCursor(true);
  EXPECT_TRUE(mouse->IsCursorShown());
  EXPECT_FALSE(mouse->IsRelativeMode());
}

class GamepadWindowTest : public AppFixture
{
};

// Installed right after the window and the gamepad manager, as in the game, the SDL gamepads hear of
// the focus before anything created later: the pads are still by the time the rest of the game
// learns the player left
TEST_F(GamepadWindowTest, LosingTheFocusStopsRumbleBeforeOthersHearOfIt)
{
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X display";
  WindowManager* window = app->AddSystem<WindowManager>("Rumble", 320, 240, 0, 0, 0);
  GamepadManager* gamepads = app->AddSystem<GamepadManager>();
  InstallDesktopInput(*app);
  VirtualJoystick pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, true);
  Frame();
  ASSERT_NE(gamepads->GetState(0), nullptr);

  using R = VirtualJoystick::Rumble;
  struct Listener
  {
    VirtualJoystick& pad;
    std::vector<std::vector<R>> heardLost;
    void onFocus(void*, WindowFocusArgs* args)
    {
      if (!args->focused)
        heardLost.push_back(pad.rumbles);
    }
  } listener{pad, {}};
  window->Connect(WM_FOCUS_CHANGED, &listener, &Listener::onFocus);

  // The window's own events, as SDL delivers them from the window system
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = SDL_GetWindowID(window->GetHandle());
  gamepads->Vibrate(0, 1.0f, TimeSpan(5000));
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&focus);
  Frame();
  EXPECT_EQ(pad.rumbles, (std::vector<R>{{65535, 65535}}));

  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  Frame();
  EXPECT_FALSE(window->IsFocused());
  EXPECT_EQ(listener.heardLost, (std::vector<std::vector<R>>{{{65535, 65535}, {0, 0}}}));
  window->Disconnect(WM_FOCUS_CHANGED, &listener, &Listener::onFocus);
}
} // namespace
