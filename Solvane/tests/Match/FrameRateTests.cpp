// A match plays the same at any frame rate: one second of play on the match screen, driven through
// the application's frames at 144, 60, 20 and 8 frames per second, leaves a walking creature and a
// stream of shots in the same places, the shots evenly spaced

#include "GameTestSupport.h"
#include "InputTestSupport.h"

#include <Players/PlayerCreatorComponent.h>
#include <Screens/GameModeScreen.h>

#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/Screen/Space.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace GameTesting;
using InputTesting::VirtualJoystick;

namespace
{
constexpr Sint16 Full = 32767;

struct Outcome
{
  Vector2 walker;
  /// The shots in flight, nearest the shooter first
  std::vector<Vector2> shots;
};

void Place(Entity* entity, float x, float y)
{
  entity->GetTransform()->SetPosition(Vector3(x, y, 0.0f));
  entity->GetTransform()->rotation.z = 0.0f;
  entity->GetTransform()->UpdateRotation();
  entity->GetComponent<RigidBody2D>()->UpdateBounds();
}

/// Ana stands at the left and holds her aim to the right, so she shoots every 250 ms; Bo holds his
/// stick to the right from the same moment and walks. Frames last 1/fps s in whole milliseconds of
/// the clock, as SDL measures them (at 144 frames per second 7, 7, 7, 6, ... ms)
Outcome PlayOneSecond(int framesPerSecond)
{
  // No page: what the screens tell it goes nowhere
  struct NoPage
  {
    NoPage()
    {
      Space::SetPageEventSink([](const std::string&, const Json&) {});
    }
    ~NoPage() { Space::SetPageEventSink({}); }
  } noPage;
  VirtualJoystick anaPad, boPad;
  GameWorld game;
  ScreenManager* screens = game.app.AddSystem<ScreenManager>();
  screens->RegisterFactory("game-play", [] { return std::make_unique<GameModeScreen>(); });
  std::string error;
  screens->SetScreen(screens->Create("game-play"), Json::parse(R"({"map": "Proving", "modeName": "battle",
      "players": [{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0},
                  {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1}]})",
                                                               error));
  auto* screen = static_cast<GameModeScreen*>(screens->GetMainScreen());
  PlayerSystem* players = screen->GetWorld().GetSystemManager()->GetSystem<PlayerSystem>();

  // The countdown goes, as the page removes it at "go"
  game.now += 16;
  game.app.RunFrame();
  screens->RemoveScreen(screens->GetOverlays().back()->GetID());
  game.now += 16;
  game.app.RunFrame();
  EXPECT_EQ(screens->GetFocused(), screen->GetID());

  Entity* ana = players->Lookup(0).entity;
  Entity* bo = players->Lookup(1).entity;
  Place(ana, -100.0f, 30.0f);
  Place(bo, -100.0f, -30.0f);
  anaPad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, Full);
  boPad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, Full);

  const std::uint32_t start = game.now;
  for (int frame = 1; frame <= framesPerSecond; ++frame)
  {
    game.now = start + static_cast<std::uint32_t>(std::lround(1000.0 * frame / framesPerSecond));
    game.app.RunFrame();
  }
  EXPECT_EQ(game.now - start, 1000u);

  Outcome outcome;
  const Vector3 walker = bo->GetTransform()->GetWorldPosition();
  outcome.walker = Vector2(walker.x, walker.y);
  for (Entity* entity : screen->GetWorld().GetEntities(Filter().All<PlayerCreatorComponent>()))
    if (!entity->IsDeleting() && entity->GetComponent<RigidBody2D>())
    {
      const Vector3 shot = entity->GetTransform()->GetWorldPosition();
      outcome.shots.emplace_back(shot.x, shot.y);
    }
  std::sort(outcome.shots.begin(), outcome.shots.end(),
            [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
  return outcome;
}
} // namespace

TEST(FrameRate, ASecondOfPlayEndsInTheSamePlacesAtAnyFrameRate)
{
  const Outcome smooth = PlayOneSecond(144);
  // A shot every 250 ms at 100 units a second, the first one second old; Bo ramped up to 55 a second
  ASSERT_EQ(smooth.shots.size(), 4u);
  EXPECT_NEAR(smooth.shots.back().x, -100.0f + 100.0f, 3.0f);
  EXPECT_GT(smooth.walker.x, -100.0f + 40.0f);

  for (int framesPerSecond : {144, 60, 20, 8})
  {
    SCOPED_TRACE(std::to_string(framesPerSecond) + " frames per second");
    const Outcome outcome = framesPerSecond == 144 ? smooth : PlayOneSecond(framesPerSecond);
    // Within what a shot flies in one step of 1/60 s: events land on the steps of each rate
    EXPECT_NEAR(outcome.walker.x, smooth.walker.x, 1.0f);
    EXPECT_NEAR(outcome.walker.y, smooth.walker.y, 1.0f);
    ASSERT_EQ(outcome.shots.size(), smooth.shots.size());
    for (std::size_t i = 0; i < outcome.shots.size(); ++i)
    {
      EXPECT_NEAR(outcome.shots[i].x, smooth.shots[i].x, 1.7f) << "shot " << i;
      EXPECT_NEAR(outcome.shots[i].y, smooth.shots[i].y, 0.5f) << "shot " << i;
    }
    // Evenly spaced: 250 ms of flight apart
    for (std::size_t i = 1; i < outcome.shots.size(); ++i)
      EXPECT_NEAR(outcome.shots[i].x - outcome.shots[i - 1].x, 25.0f, 0.5f) << "after shot " << i - 1;
  }
}
