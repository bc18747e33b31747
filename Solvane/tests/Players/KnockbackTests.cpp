// Blasts, rams, recoils and shield pushes throw a creature, and its player still steers it

#include "GameTestSupport.h"

#include <Players/CharacterController.h>

#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Systems/Input/VirtualGamepad.h>

#include <gtest/gtest.h>

#include <functional>

using namespace GameTesting;

namespace
{
struct Outcome
{
  /// Over the half second after the push
  Vector2 moved;
  /// Two seconds later
  Vector2 velocityAfter;
  Vector2 pushAfter;
};

/// A pad player on the proving arena holding the stick, pushed once it runs at full speed
Outcome Push(const Vector2& stick, const std::function<void(RigidBody2D&)>& push)
{
  GameWorld game;
  game.StartMatch(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0}])");
  VirtualGamepad pad = game.gamepads->CreateVirtualGamepad();
  game.Player(0).gamepadIndex = pad.GetIndex();
  Entity* creature = game.Player(0).entity;
  RigidBody2D* body = creature->GetComponent<RigidBody2D>();
  pad.SetStickLeft(stick);
  game.Frames(60, 10);
  const Vector2 start = creature->GetTransform()->GetWorldPosition().XY();
  if (push)
    push(*body);
  game.Frames(50, 10);
  Outcome run;
  run.moved = creature->GetTransform()->GetWorldPosition().XY() - start;
  game.Frames(200, 10);
  run.velocityAfter = body->GetVelocity();
  run.pushAfter = body->GetPush();
  return run;
}

TEST(Knockback, PushesThrowACreatureThatStillSteers)
{
  struct Case
  {
    const char* name;
    std::function<void(RigidBody2D&)> push;
    /// Along x in the half second after, more than with no push
    float least;
  };
  const Case cases[] = {
      // A bomb's knockback of 100: 50 units per second against the creature's push mass of 2,
      // fading in about a quarter second, so more than the creature's own width
      {"blast", [](RigidBody2D& body) { body.ApplyImpulse(Vector2(100.0f, 0.0f)); }, 10.0f},
      // A shield's push wave: a move of half a second towards a point 12 units away covers half
      {"shield push",
       [](RigidBody2D& body) { body.MoveTo(body.GetWorldCenter() + Vector2(12.0f, 0.0f), TimeSpan(500)); },
       5.0f},
  };
  // At rest, and running down the arena at full stick
  for (const Vector2& stick : {Vector2(0.0f, 0.0f), Vector2(0.0f, -1.0f)})
  {
    const Outcome calm = Push(stick, nullptr);
    for (const Case& c : cases)
    {
      SCOPED_TRACE(std::string(c.name) + (stick.y != 0.0f ? " running" : " at rest"));
      const Outcome pushed = Push(stick, c.push);
      EXPECT_GT(pushed.moved.x - calm.moved.x, c.least);
      EXPECT_EQ(pushed.pushAfter, Vector2(0.0f, 0.0f));
      EXPECT_EQ(pushed.velocityAfter, calm.velocityAfter) << "the stick alone moves it again";
    }
    // The stick steered all through the blast
    const Outcome blasted = Push(stick, cases[0].push);
    EXPECT_NEAR(blasted.moved.y, calm.moved.y, 0.01f);
  }
}
} // namespace
