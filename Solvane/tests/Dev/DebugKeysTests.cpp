// The debug keys through the real keyboard manager: SDL key events polled by a windowless
// application, as in the game

#include "GameTestSupport.h"

#include <Dev/DebugKeys.h>
#include <Screens/GameModeScreen.h>

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Screen/GameplayScreen.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/Screen/Space.h>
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

// The grave key switches the outlines of the match on screen on and off again, and only in a match
// configured with cheats: in any other, the shipped game's, it does nothing
TEST(DebugKeys, GraveTogglesThePhysicsDrawingOfAMatchThatAllowsCheats)
{
  for (bool cheats : {false, true})
  {
    SCOPED_TRACE(cheats ? "cheats" : "no cheats");
    // No page: what the screens tell it goes nowhere
    struct NoPage
    {
      NoPage()
      {
        Space::SetPageEventSink([](const std::string&, const Json&) {});
      }
      ~NoPage() { Space::SetPageEventSink({}); }
    } noPage;
    GameTesting::GameWorld game;
    ScreenManager* screens = game.app.AddSystem<ScreenManager>();
    screens->RegisterFactory("game-play", [] { return std::make_unique<GameModeScreen>(); });
    std::string error;
    const Json config = Json::parse(std::string(R"({"map": "Proving", "modeName": "battle", "players": [],
        "cheats": )") + (cheats ? "true" : "false") +
                                        "}",
                                    error);
    screens->SetScreen(screens->Create("game-play"), config);
    auto* match = static_cast<GameplayScreen*>(screens->GetMainScreen());
    auto* drawer = match->GetWorld().GetSystemManager()->GetSystem<ECS::PhysicsDebugDrawer>();
    ASSERT_NE(drawer, nullptr);
    DebugKeys keys;

    struct Press
    {
      SDL_Scancode scancode;
      bool repeat;
      Mode after;
    };
    const Mode on = cheats ? Mode::On : Mode::Off;
    const Press presses[] = {
        {SDL_SCANCODE_GRAVE, false, on}, {SDL_SCANCODE_GRAVE, true, on},
        {SDL_SCANCODE_A, false, on},     {SDL_SCANCODE_GRAVE, false, Mode::Off},
        {SDL_SCANCODE_GRAVE, false, on}, {SDL_SCANCODE_GRAVE, false, Mode::Off},
    };
    for (const Press& press : presses)
    {
      pushKey(press.scancode, press.repeat);
      game.Frame();
      EXPECT_EQ(drawer->GetMode(), press.after)
          << SDL_GetScancodeName(press.scancode) << (press.repeat ? " repeat" : "");
    }
  }
}
} // namespace
