// A driven body: a controller's velocity every frame, plus the pushes that game code gives it

#include "PhysicsTestSupport.h"

#include <Velmor/Entity/Components/ComponentRegistrar.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace PhysicsTesting;

namespace
{
/// A unit circle driven at `drive` after every step, as a character controller does
struct DrivenCircle
{
  explicit DrivenCircle(PhysicsWorld& physics, const Vector2& drive = {}) : physics(physics), drive(drive)
  {
    entity = physics.Circle({0, 0}, 1.0f);
    body = PhysicsWorld::BodyOf(entity);
    body->SetFixedRotation(true);
    body->Drive(drive);
  }
  void Frames(int count)
  {
    for (int i = 0; i < count; ++i)
    {
      physics.Frame(16);
      body->Drive(drive);
    }
  }
  Vector2 Position() const { return entity->GetTransform()->GetWorldPosition().XY(); }

  PhysicsWorld& physics;
  Vector2 drive;
  Entity* entity = nullptr;
  RigidBody2D* body = nullptr;
};

TEST(DrivenBody, PushesAddToTheDriveAndFade)
{
  struct Case
  {
    const char* name;
    std::function<void(RigidBody2D&)> push;
    /// Along x in the first half second, where the drive alone moves it along y only
    float least, most;
    /// The steps of that half second that the drive took part in
    int drivenSteps;
  };
  const Case cases[] = {
      // 20 units per second against the push mass, fading at 4 per second: about 20 / 4 × (1 − e⁻²)
      {"impulse",
       [](RigidBody2D& body) {
         body.ApplyImpulse({40, 0});
       },
       4.0f, 4.6f, 31},
      {"impulse at a point",
       [](RigidBody2D& body) {
         body.ApplyImpulse({40, 0}, body.GetWorldCenter() + Vector2(0, 1));
       },
       4.0f, 4.6f, 31},
      // A velocity set from outside moves the body alone until the next drive
      {"velocity set from outside",
       [](RigidBody2D& body) {
         body.SetVelocity({20, 0});
       },
       4.0f, 4.6f, 30},
      // Half of the 8 units, as a free body goes (a little less in frames of 16 ms); the move sets
      // the velocity before every step
      {"move",
       [](RigidBody2D& body) {
         body.MoveTo({8, 0}, TimeSpan(500));
       },
       3.6f, 4.1f, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    PhysicsWorld physics;
    DrivenCircle circle(physics, {0, 10});
    circle.body->SetPushMass(2.0f);
    c.push(*circle.body);
    circle.Frames(31);
    EXPECT_GT(circle.Position().x, c.least);
    EXPECT_LT(circle.Position().x, c.most);
    EXPECT_NEAR(circle.Position().y, 10.0f * 0.016f * static_cast<float>(c.drivenSteps), 1e-3f);
    EXPECT_EQ(circle.body->GetAngularVelocity(), 0.0f);

    // Faded out, the drive alone moves it again, exactly
    circle.Frames(200);
    EXPECT_EQ(circle.body->GetPush(), Vector2(0, 0));
    EXPECT_EQ(circle.body->GetVelocity(), Vector2(0, 10));
  }
}

TEST(DrivenBody, ContactsAndForcesLastOneStep)
{
  // Driven into a wall for a second, then let go: the wall's stop is no push, so the body does
  // not spring back off it
  {
    PhysicsWorld physics;
    physics.Body({3, 0}, BodyType::Static, {BoxCollider({1, 5})});
    DrivenCircle circle(physics, {10, 0});
    circle.Frames(60);
    ASSERT_LT(circle.Position().x, 1.2f) << "the wall holds it";
    EXPECT_EQ(circle.body->GetPush(), Vector2(0, 0));
    circle.drive = {0, 0};
    circle.Frames(2);
    const Vector2 resting = circle.Position();
    circle.Frames(30);
    EXPECT_EQ(circle.body->GetVelocity(), Vector2(0, 0));
    EXPECT_NEAR(circle.Position().x, resting.x, 0.05f);
  }
  // A force acts on the step it was applied for, as on a body that the drive sets every frame
  {
    PhysicsWorld physics;
    DrivenCircle circle(physics);
    circle.body->ApplyForce({100, 0});
    circle.Frames(1);
    EXPECT_EQ(circle.body->GetPush(), Vector2(0, 0));
    EXPECT_EQ(circle.body->GetVelocity(), Vector2(0, 0));
  }
}

TEST(DrivenBody, SettingTheVelocityReplacesThePushAndStopsAtOnce)
{
  PhysicsWorld physics;
  DrivenCircle circle(physics, {10, 0});
  circle.body->ApplyImpulse({50, 0});
  circle.Frames(3);
  // Stopped from outside: no step moves it, and the next drive moves it at the drive alone
  circle.body->SetVelocity({0, 0});
  EXPECT_EQ(circle.body->GetVelocity(), Vector2(0, 0));
  const float x = circle.Position().x;
  physics.Frame(16);
  EXPECT_FLOAT_EQ(circle.Position().x, x);
  circle.body->Drive(circle.drive);
  EXPECT_EQ(circle.body->GetVelocity(), Vector2(10, 0));

  // A body nobody drives keeps what an impulse gives it, undiminished
  Entity* free = physics.Circle({0, 20}, 1.0f);
  PhysicsWorld::BodyOf(free)->ApplyImpulse({Math::Pi * 3.0f, 0});
  for (int i = 0; i < 60; ++i)
    physics.Frame(16);
  EXPECT_NEAR(PhysicsWorld::BodyOf(free)->GetVelocity().x, 3.0f, 1e-4f);
  EXPECT_FALSE(PhysicsWorld::BodyOf(free)->IsDriven());
}
TEST(DrivenBody, ThePushSettingsComeFromTheFileAndGoWithACopy)
{
  const ComponentType& type = ComponentRegistrar::Reflect(ComponentRegistrar::ID<RigidBody2D>());
  std::string error;
  const Json parsed = Json::parse(R"({"push_fade": 2.5, "push_mass": 3})", error);
  RigidBody2D body;
  EXPECT_EQ(body.GetPushFade(), 4.0f);
  EXPECT_EQ(body.GetPushMass(), 0.0f);
  for (const auto& [name, value] : parsed.object_items())
    type.FindMember(name)->Deserialize(value, body);
  const RigidBody2D copy(body);
  EXPECT_EQ(copy.GetPushFade(), 2.5f);
  EXPECT_EQ(copy.GetPushMass(), 3.0f);
}
} // namespace
