/*
 * Checks that MouseManager turns SDL button, motion and wheel events into its own events with the
 * right fields. The test builds its own Application with a clock that advances 20 ms on every
 * read. It pushes all four events before one RunFrame, then reads the logged arguments.
 */
#include "InputTestSupport.h"

#include <Velmor/Systems/Input/MouseManager.h>

using namespace InputTesting;

namespace
{
struct MouseLog
{
  void onButton(void*, MouseButtonArgs* args) { buttons.push_back(*args); }
  void onMove(void*, MouseMoveArgs* args) { moves.push_back(*args); }
  void onScroll(void*, MouseScrollArgs* args) { scrolls.push_back(*args); }
  std::vector<MouseButtonArgs> buttons;
  std::vector<MouseMoveArgs> moves;
  std::vector<MouseScrollArgs> scrolls;
};

TEST(MouseTest, EventsCarryPositionsDeltasAndClicks)
{
  Velmor::Application app(0, nullptr);
  std::uint32_t ticks = 0;
  // Unlike the fixture's 16 ms per frame, time here grows by 20 ms on every read of the clock.
  app.SetClock([&] { return ticks += 20; }, [](std::uint32_t) {});
  MouseManager* mouse = app.AddSystem<MouseManager>();
  InstallDesktopInput(app);
  MouseLog log;
  mouse->Connect(MM_BUTTON_DOWN, &log, &MouseLog::onButton);
  mouse->Connect(MM_BUTTON_UP, &log, &MouseLog::onButton);
  mouse->Connect(MM_MOVE, &log, &MouseLog::onMove);
  mouse->Connect(MM_SCROLL, &log, &MouseLog::onScroll);

  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  // Fields in order: type, timestamp, window, device, button, state, clicks, padding, then the
  // position (640, 360).
  event.button = {SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_RIGHT, SDL_PRESSED, 2, 0, 640, 360};
  SDL_PushEvent(&event);
  // Only type and state change, so the release keeps the press's button, click count and position.
  event.button.type = SDL_MOUSEBUTTONUP;
  event.button.state = SDL_RELEASED;
  SDL_PushEvent(&event);
  event = {};
  // Position (12, 34) and relative motion (-5, 7) follow type, timestamp, window, device and
  // button state.
  event.motion = {SDL_MOUSEMOTION, 0, 0, 0, 0, 12, 34, -5, 7};
  SDL_PushEvent(&event);
  event = {};
  // The integer and precise amounts are both (-1, 3), so the expected delta of (-1, 3) holds
  // whichever of the two the manager reads.
  event.wheel = {SDL_MOUSEWHEEL, 0, 0, 0, -1, 3, SDL_MOUSEWHEEL_NORMAL, -1.0f, 3.0f, 0, 0};
  SDL_PushEvent(&event);
  app.RunFrame();

  ASSERT_EQ(log.buttons.size(), 2u);
  EXPECT_TRUE(log.buttons[0].pressed);
  EXPECT_FALSE(log.buttons[1].pressed);
  EXPECT_EQ(log.buttons[0].button, MouseButton::Right);
  EXPECT_EQ(log.buttons[0].position, Vector2(640, 360));
  EXPECT_EQ(log.buttons[0].clicks, 2);
  ASSERT_EQ(log.moves.size(), 1u);
  EXPECT_EQ(log.moves[0].position, Vector2(12, 34));
  EXPECT_EQ(log.moves[0].delta, Vector2(-5, 7));
  ASSERT_EQ(log.scrolls.size(), 1u);
  EXPECT_EQ(log.scrolls[0].delta, Vector2(-1, 3));

  // Numbers outside SDL's button mask are never down
  for (int button : {0, 33, 255})
    EXPECT_FALSE(mouse->IsButtonDown(MouseButton(button)));
}
} // namespace
