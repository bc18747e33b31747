// The controller's ramps, locks and caps, turned into velocity by its system

#include "GameTestSupport.h"

#include <Players/CharacterController.h>

#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

using namespace GameTesting;

namespace
{
class ControllerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Entity* entity = game.world->CreateEntity();
    body = new RigidBody2D();
    body->AddCollider(new Collider(new Ellipse()));
    entity->AddComponent(body);
    // Defaults: cap 40, one-second linear ramps
    controller = new CharacterController();
    entity->AddComponent(controller);
    controller->SetDirection(Vector2(1.0f, 0.0f));
  }

  /// Whole 10 ms frames
  void Run(int milliseconds) { game.Frames(milliseconds / 10, 10); }

  GameWorld game;
  RigidBody2D* body = nullptr;
  CharacterController* controller = nullptr;
};

TEST_F(ControllerTest, AnInterruptedRampIsAnsweredByAShorterOne)
{
  controller->SetMoving(true);
  Run(500);
  EXPECT_NEAR(controller->GetSpeed(), 20.0f, 0.5f);
  // Half-way up: the way down takes half its nominal second
  controller->SetMoving(false);
  Run(250);
  EXPECT_NEAR(controller->GetSpeed(), 10.0f, 0.5f);
  Run(250);
  EXPECT_FLOAT_EQ(controller->GetSpeed(), 0.0f);
  // A full ramp up reaches the cap, and the system moves the body with it
  controller->SetMoving(true);
  Run(1000);
  EXPECT_FLOAT_EQ(controller->GetSpeed(), 40.0f);
  Run(10);
  EXPECT_FLOAT_EQ(body->GetVelocity().x, 40.0f);
  EXPECT_FLOAT_EQ(body->GetVelocity().y, 0.0f);
}

TEST_F(ControllerTest, ALockStopsAndHoldsUntilReleased)
{
  controller->SetMoving(true);
  Run(1000);
  controller->Lock(HoldCause::Laser);
  EXPECT_FALSE(controller->IsMoving());
  controller->SetMoving(true);
  Run(500);
  EXPECT_NEAR(controller->GetSpeed(), 20.0f, 0.5f); // a full-length ramp down
  Run(500);
  EXPECT_FLOAT_EQ(controller->GetSpeed(), 0.0f);
  controller->Unlock(HoldCause::Laser);
  Run(500);
  EXPECT_FALSE(controller->IsMoving());
  EXPECT_FLOAT_EQ(controller->GetSpeed(), 0.0f);
  controller->SetMoving(true);
  EXPECT_TRUE(controller->IsMoving());
}

TEST_F(ControllerTest, AStickScalesTheSpeedAndTheCapClampsIt)
{
  controller->SetDirection(Vector2(0.5f, 0.0f));
  controller->SetMoving(true);
  Run(1010);
  EXPECT_FLOAT_EQ(body->GetVelocity().x, 20.0f);

  // A diagonal by angle is as fast as a straight line
  controller->SetDirectionAngle(3.1415927f / 4.0f);
  Run(10);
  EXPECT_NEAR(body->GetVelocity().Length(), 40.0f, 1e-3f);

  // A lower cap during a ramp up leaves its target, but the body's max speed holds it down
  controller->SetMoving(false);
  Run(1000);
  controller->SetDirection(Vector2(1.0f, 0.0f));
  controller->SetMoving(true);
  controller->SetVelCap(10.0f);
  Run(1010);
  EXPECT_FLOAT_EQ(controller->GetSpeed(), 40.0f);
  EXPECT_FLOAT_EQ(body->GetVelocity().x, 10.0f);
  controller->ResetVelCap();
  Run(10);
  EXPECT_FLOAT_EQ(controller->GetVelCap(), 40.0f);
  EXPECT_FLOAT_EQ(body->GetVelocity().x, 40.0f);
}
} // namespace
