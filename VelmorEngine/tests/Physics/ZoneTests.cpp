// The zone system: bodies inside a zone get what its type stands for

#include "PhysicsTestSupport.h"

#include <Velmor/Physics/Dynamics/Zone.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

using namespace PhysicsTesting;

namespace
{
/// A zone of type `type` with half extents 5 × 5 at the position; with an acceleration when given
Entity* MakeZone(World& world, const Vector2& position, std::int32_t type, const Vector2* acceleration)
{
  Entity* entity = world.CreateEntity();
  entity->GetTransform()->SetPosition(position);
  Zone* zone = new Zone();
  zone->type = type;
  zone->halfWidth = 5.0f;
  zone->halfHeight = 5.0f;
  entity->AddComponent(zone);
  if (acceleration != nullptr)
  {
    AccelerationZone* field = new AccelerationZone();
    field->acceleration = *acceleration;
    entity->AddComponent(field);
  }
  return entity;
}

/// A dynamic circle that the world builds whole, body and all (the template path)
Entity* BuiltCircle(World& world, const Vector2& position)
{
  Entity* entity = world.BuildEntity(
      [](Entity* entity)
      {
        RigidBody2D* body = new RigidBody2D();
        body->AddCollider(EllipseCollider({0.5f, 0.5f}));
        entity->GetEntityManager()->AttachComponent(entity, body);
      });
  entity->GetTransform()->SetPosition(position);
  return entity;
}
} // namespace

TEST(ZoneSystem, BodiesInsideAnAccelerationZoneGainItsAcceleration)
{
  PhysicsWorld physics;
  ZoneSystem* zones = physics.world.GetSystemManager()->GetSystem<ZoneSystem>();
  ASSERT_NE(zones, nullptr);
  EXPECT_EQ(zones->GetPriority(), -59);

  const Vector2 acceleration(0.0f, 50.0f);
  MakeZone(physics.world, {0, 0}, 0, &acceleration);
  // Layers that accept nothing: only the zone acts on them
  Entity* given = physics.Circle({-2, 0}, 0.5f);      // the body comes after the entity
  Entity* built = BuiltCircle(physics.world, {2, 0}); // the entity comes with its body
  Entity* outside = physics.Circle({20, 0}, 0.5f);
  Entity* edge = physics.Circle({5.4f, 0}, 0.5f); // its box touches the zone's
  for (Entity* entity : {given, built, outside, edge})
    PhysicsWorld::BodyOf(entity)->SetLayerMask(LayerMask::FromBits(0));
  EXPECT_EQ(zones->GetBodies(), (std::vector<Entity*>{given, built, outside, edge}));

  // The zone pushes after the simulation's step: its force moves the bodies in the next one
  physics.Frame();
  physics.Frame();
  const Vector2 gained = acceleration * 0.016f;
  for (Entity* entity : {given, built, edge})
  {
    EXPECT_NEAR(PhysicsWorld::BodyOf(entity)->GetVelocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(PhysicsWorld::BodyOf(entity)->GetVelocity().y, gained.y, 1e-5f);
  }
  EXPECT_EQ(PhysicsWorld::BodyOf(outside)->GetVelocity(), Vector2(0, 0));

  // A deleted body leaves the list at once, the others keep their order
  built->Delete();
  EXPECT_EQ(zones->GetBodies(), (std::vector<Entity*>{given, outside, edge}));
}

TEST(ZoneSystem, AZoneThatCannotDoItsTypesWorkIsAnAssertion)
{
  struct Case
  {
    const char* name;
    std::int32_t type;
    const char* message;
  };
  const Case cases[] = {
      {"type 0 without an acceleration", 0,
       "You most likely have the wrong enum value set in your zone component"},
      {"a type without a handler", 3, "Zone type 3 has no handler."},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    PhysicsWorld physics;
    MakeZone(physics.world, {0, 0}, c.type, nullptr);
    physics.Circle({0, 0}, 0.5f);
    EXPECT_VELMOR_ASSERTION(physics.Frame(), c.message);
  }
}
