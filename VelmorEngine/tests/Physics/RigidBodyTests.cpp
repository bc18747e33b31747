/*
 * Checks RigidBody2D's input guards and motion helpers: velocities clamped per axis, bodies other
 * than dynamic ones ignoring pushes, and MoveTo and RotateTo setting velocity or torque from a
 * target. Results are read straight after the calls. Only the MoveTo test runs frames, so that the
 * tween driving the move advances.
 */
#include "PhysicsTestSupport.h"

#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PhysicsTesting;

TEST(RigidBody2D, VelocityIsClampedPerAxisAndStaticBodiesKeepStill)
{
  PhysicsWorld physics;
  RigidBody2D* body = PhysicsWorld::BodyOf(physics.Circle({0, 0}, 1));
  const float infinity = std::numeric_limits<float>::infinity();
  // Each axis is clamped to ±1000 on its own: 2000 becomes 1000 while −5 is kept, infinities go to
  // the matching bound, and a NaN is expected to take the bound of its sign.
  const std::pair<Vector2, Vector2> cases[] = {
      {{2000, -5}, {1000, -5}},
      {{-infinity, 3}, {-1000, 3}},
      {{infinity, -infinity}, {1000, -1000}},
      {{std::nanf(""), -std::nanf("")}, {1000, -1000}},
  };
  for (const auto& [velocity, stored] : cases)
  {
    body->SetVelocity(velocity);
    EXPECT_EQ(body->GetVelocity(), stored);
  }
  body->SetMaxAngularSpeed(10);
  body->SetAngularVelocity(-50);
  EXPECT_EQ(body->GetAngularVelocity(), -10.0f);
  body->ApplyForce({infinity, 2});
  EXPECT_EQ(body->GetForce(), Vector2(0, 2));

  RigidBody2D* wall = PhysicsWorld::BodyOf(physics.Circle({5, 0}, 1, BodyType::Static));
  wall->SetVelocity({3, 3});
  wall->SetAngularVelocity(3);
  EXPECT_EQ(wall->GetVelocity(), Vector2(0, 0));
  EXPECT_EQ(wall->GetAngularVelocity(), 0.0f);
  RigidBody2D* platform = PhysicsWorld::BodyOf(physics.Circle({9, 0}, 1, BodyType::Kinematic));
  platform->SetVelocity({3, 3});
  EXPECT_EQ(platform->GetVelocity(), Vector2(3, 3));
}

TEST(RigidBody2D, OnlyDynamicBodiesTakeImpulsesAndForces)
{
  PhysicsWorld physics;
  const std::pair<BodyType, bool> cases[] = {
      {BodyType::Dynamic, true}, {BodyType::Kinematic, false},      {BodyType::Static, false},
      {BodyType::Ghost, false},  {BodyType::KinematicSolid, false},
  };
  for (const auto& [type, moves] : cases)
  {
    // Each case adds a new body at the origin. No frame runs, so the overlapping bodies never
    // collide.
    RigidBody2D* body = PhysicsWorld::BodyOf(physics.Body({0, 0}, type, {BoxCollider({1, 1})}));
    body->ApplyImpulse({4, 0}, {0, 1});
    body->ApplyImpulse({0, 4});
    body->ApplyAcceleration({2, 0});
    if (moves)
    {
      // Mass 4: each impulse adds a quarter of itself; the off-centre one also spins the body
      EXPECT_EQ(body->GetVelocity(), Vector2(1, 1));
      // The impulse (4, 0) at (0, 1) has the cross product 0 · 0 − 1 · 4 = −4. With the 2 × 2
      // box's inertia of 8/3, that gives −4 · 3/8 = −1.5 rad/s.
      EXPECT_FLOAT_EQ(body->GetAngularVelocity(), -4.0f * 3.0f / 8.0f);
      // The acceleration (2, 0) times the mass 4 gives the stored force (8, 0).
      EXPECT_EQ(body->GetForce(), Vector2(8, 0));
    }
    else
    {
      EXPECT_EQ(body->GetVelocity(), Vector2(0, 0)) << static_cast<int>(type);
      EXPECT_EQ(body->GetAngularVelocity(), 0.0f) << static_cast<int>(type);
      EXPECT_EQ(body->GetForce(), Vector2(0, 0)) << static_cast<int>(type);
    }
  }
}

TEST(RigidBody2D, MoveToCoversHalfTheDistance)
{
  PhysicsWorld physics;
  Entity* entity = physics.Circle({2, 1}, 0.5f);
  RigidBody2D* body = PhysicsWorld::BodyOf(entity);
  body->SetVelocity({5, 5});
  body->MoveTo({10, 1}, TimeSpan::FromSeconds(1.0f));
  // The starting velocity (5, 5) is replaced: moving the 8 units to x 10 in 1 s gives 2 × 8 / 1 =
  // 16 along x and nothing along y.
  EXPECT_EQ(body->GetVelocity(), Vector2(16, 0));
  for (int frame = 0; frame < 70; ++frame)
    physics.Frame(16);
  EXPECT_EQ(body->GetVelocity(), Vector2(0, 0));
  // After 70 frames of 16 ms, which is 1.12 s, the move is over and the body has stopped near x 6,
  // half of the 8 units.
  EXPECT_NEAR(entity->GetTransform()->position.x, 6.0f, 0.15f);
  EXPECT_FLOAT_EQ(entity->GetTransform()->position.y, 1.0f);

  // A new move replaces the running one
  body->MoveTo({6, 9}, TimeSpan::FromSeconds(2.0f));
  const TweenID first = body->GetMoveTween();
  body->MoveTo({6, 5}, TimeSpan::FromSeconds(2.0f));
  EXPECT_FALSE(first.IsRunning());
  // From y 1, moving the 4 units to y 5 in 2 s gives 2 × 4 / 2 = 4.
  EXPECT_NEAR(body->GetVelocity().y, 4.0f, 0.05f);
}

TEST(RigidBody2D, RotateToTurnsTheRootTowardsTheAngleOppositeTheTarget)
{
  PhysicsWorld physics;
  Entity* entity = physics.Body({0, 0}, BodyType::Dynamic, {BoxCollider({1, 1})});
  RigidBody2D* body = PhysicsWorld::BodyOf(entity);
  body->SetAngularVelocity(2);
  // The error is measured against target + π: a root at 0 aiming at π is already there
  body->RotateTo(Math::Pi, 0.016f);
  EXPECT_EQ(body->GetAngularVelocity(), 0.0f);
  const float torque = body->GetTorque();
  EXPECT_NEAR(torque, -2.0f * 2.0f * body->GetInertia(), 1e-3f);

  body->SetFixedRotation(true);
  body->RotateTo(1.0f, 0.016f);
  // With fixed rotation, RotateTo leaves the torque as it was.
  EXPECT_EQ(body->GetTorque(), torque);
  body->SetFixedRotation(false);
  body->RotateTo(1.0f, 0.0f);
  EXPECT_EQ(body->GetTorque(), 0.0f);
}
