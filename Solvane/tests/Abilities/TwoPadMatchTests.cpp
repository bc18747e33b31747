// Two people on two pads (SDL virtual joysticks) in the proving arena: one walks, turns and shoots
// the other dead, is credited with the kill, and the victim comes back

#include "GameTestSupport.h"
#include "InputTestSupport.h"

#include <Combat/HealthComponent.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace GameTesting;
using InputTesting::VirtualJoystick;

namespace
{
Sint16 Axis(float value)
{
  return static_cast<Sint16>(std::lround(value * 32767.0f));
}

struct Deaths
{
  void onDied(void*, PlayerDiedArgs* args)
  {
    killer = args->killer ? args->killer->playerName : "";
    victim = args->victim->playerName;
    message = args->damage->GetMessage();
  }
  std::string killer, victim, message;
};

TEST(TwoPadMatch, AWalkATurnAndShotsUntilTheOtherDiesAndComesBack)
{
  VirtualJoystick anaPad;
  VirtualJoystick boPad;
  GameWorld game;
  game.Frame();
  game.StartMatch(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0},
                      {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1}])");
  Deaths deaths;
  game.mode->Connect(GM_PLAYER_DIED, &deaths, &Deaths::onDied);
  PlayerInformation& ana = game.Player(0);
  PlayerInformation& bo = game.Player(1);
  // Opposite corners: the second player takes the location farthest from the first
  const Vector3 anaStart = ana.entity->GetTransform()->GetWorldPosition();
  EXPECT_FLOAT_EQ(anaStart.x, -80.0f);
  EXPECT_FLOAT_EQ(bo.entity->GetTransform()->GetWorldPosition().x, 80.0f);
  EXPECT_FLOAT_EQ(bo.entity->GetTransform()->GetWorldPosition().y, -40.0f);

  // A second's walk to the right
  anaPad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, Axis(1.0f));
  game.Frames(60);
  anaPad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  game.Frames(30);
  const Vector3 walked = ana.entity->GetTransform()->GetWorldPosition();
  EXPECT_GT(walked.x - anaStart.x, 30.0f);
  EXPECT_NEAR(walked.y, anaStart.y, 1.0f);

  // Then she aims at Bo with the right stick, which also fires, until he falls
  Entity* victim = bo.entity;
  HealthComponent* health = victim->GetComponent<HealthComponent>();
  float lowest = health->GetHealth();
  int frames = 0;
  for (; frames < 1200 && bo.entity; ++frames)
  {
    const Vector3 from = ana.entity->GetTransform()->GetWorldPosition();
    const Vector3 to = bo.entity->GetTransform()->GetWorldPosition();
    const Vector2 towards(to.x - from.x, to.y - from.y);
    const Vector2 aim = towards / towards.Length();
    anaPad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, Axis(aim.x));
    anaPad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, Axis(-aim.y));
    game.Frame();
    if (bo.entity)
      lowest = std::min(lowest, health->GetHealth());
  }
  anaPad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  anaPad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
  ASSERT_EQ(bo.entity, nullptr) << "Bo still standing at " << lowest;
  // Twenty shots of 5 at four a second, plus the flight
  EXPECT_GT(frames, 300);
  EXPECT_EQ(ana.stats.Get("kills"), 1);
  EXPECT_EQ(bo.stats.Get("deaths"), 1);
  EXPECT_EQ(bo.stats.Get("envDeaths"), 0);
  EXPECT_EQ(deaths.killer, "Ana");
  EXPECT_EQ(deaths.victim, "Bo");
  const std::string message = deaths.message;
  EXPECT_TRUE(message == "{sender} shot {reciever}" || message == "{sender} popped {reciever}" ||
              message == "{sender} put a hole in {reciever}")
      << message;

  // Three seconds later Bo is back, whole, at a spawn location away from Ana
  game.Frames(180);
  EXPECT_EQ(bo.entity, nullptr);
  game.Frames(10);
  ASSERT_NE(bo.entity, nullptr);
  EXPECT_NE(bo.entity, victim);
  EXPECT_FLOAT_EQ(bo.entity->GetComponent<HealthComponent>()->GetHealth(), 100.0f);
  EXPECT_EQ(game.world->GetGroup("players").size(), 2u);
}
} // namespace
