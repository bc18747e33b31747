// The debug keys through the real keyboard manager: SDL key events polled by a windowless
// application, as in the game

#include <Dev/DebugKeys.h>

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Screen/GameplayScreen.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Velmor;
using Mode = ECS::PhysicsDebugDrawer::Mode;

namespace
{
void pushKey(SDL_Scancode scancode, bool repeat)
{
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.scancode = scancode;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

TEST(DebugKeys, GraveStepsThePhysicsDrawingOfTheWorldOnScreen)
{
  Application app{0, nullptr};
  app.AddSystem<TimerManager>();
  app.AddSystem<TweenManager>();
  app.AddSystem<KeyboardManager>();
  InstallDesktopInput(app);
  UI::UISettings noBrowser;
  noBrowser.browser = false;
  app.AddSystem<UI::UISystem>("file:///Assets/UI/game.html", noBrowser);
  ScreenManager* screens = app.AddSystem<ScreenManager>();
  auto match = std::make_unique<GameplayScreen>("game-play");
  auto* drawer = match->GetWorld().GetSystemManager()->GetSystem<ECS::PhysicsDebugDrawer>();
  ASSERT_NE(drawer, nullptr);
  screens->SetScreen(std::move(match), Json::object{});
  DebugKeys keys;

  struct Press
  {
    SDL_Scancode scancode;
    bool repeat;
    Mode after;
  };
  const Press presses[] = {
      {SDL_SCANCODE_GRAVE, false, Mode::On},  {SDL_SCANCODE_GRAVE, true, Mode::On},
      {SDL_SCANCODE_A, false, Mode::On},      {SDL_SCANCODE_GRAVE, false, Mode::Details},
      {SDL_SCANCODE_GRAVE, false, Mode::Off},
  };
  for (const Press& press : presses)
  {
    pushKey(press.scancode, press.repeat);
    app.RunFrame();
    EXPECT_EQ(drawer->GetMode(), press.after)
        << SDL_GetScancodeName(press.scancode) << (press.repeat ? " repeat" : "");
  }
}
} // namespace
