/*
 * Exercises distance joints, kinematic children, zones and the physics debug drawer through the
 * PhysicsWorld helper, whose clock moves only when a test calls Frame. Most tests build bodies
 * with Circle or Body, clear their layer masks so that contacts cannot hide the effect under test,
 * run one or more frames, and then read velocities, torques, bounds or generated lines. Joints are
 * created by the simulation and checked against its joint list. The drawer test counts lines by
 * colour, so each expected count is shapes times lines per shape.
 */
#include "PhysicsTestSupport.h"

#include <Velmor/Physics/Dynamics/Joints/DistanceJoint.h>
#include <Velmor/Physics/Dynamics/KinematicChild.h>
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>
#include <Velmor/Physics/Dynamics/Zone.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace PhysicsTesting;

TEST(DistanceJoint, RopesOnlyPullAndRodsAlsoPush)
{
  // One scenario: the starting gap between the two centres along x, whether the joint is a rope,
  // and the expected sign of body A's x velocity.
  struct Case
  {
    float distance;
    bool rope;
    // Sign of body A's velocity along the tether after a step: 1 pulled towards B, −1 pushed away
    int direction;
  };
  // The joint's length is 5 in every case. At a gap of 3 a rope is slack (0), while a rod pushes A
  // away from B towards −x (−1). At 6 both pull A towards B at +x (1). At exactly 5 the rod is at
  // its length and nothing moves (0).
  const Case cases[] = {{3, true, 0}, {6, true, 1}, {3, false, -1}, {6, false, 1}, {5, false, 0}};
  for (const Case& c : cases)
  {
    // A fresh world per case keeps one case's bodies and joint out of the next.
    PhysicsWorld physics;
    // Layers that accept nothing: only the joint acts
    Entity* a = physics.Circle({0, 0}, 0.5f);
    Entity* b = physics.Circle({c.distance, 0}, 0.5f);
    PhysicsWorld::BodyOf(a)->SetLayerMask(LayerMask::FromBits(0));
    PhysicsWorld::BodyOf(b)->SetLayerMask(LayerMask::FromBits(0));
    PhysicsWorld::BodyOf(b)->SetLayer(LayerID(1));
    DistanceJoint* joint =
        physics.simulation->CreateDistanceJoint(PhysicsWorld::BodyOf(a), PhysicsWorld::BodyOf(b), 5, c.rope);
    EXPECT_EQ(joint->IsRope(), c.rope);
    physics.Frame();
    const float va = PhysicsWorld::BodyOf(a)->GetVelocity().x;
    const float vb = PhysicsWorld::BodyOf(b)->GetVelocity().x;
    // The 1e-4 dead band turns float noise from a slack rope or a rod at rest length into a sign
    // of 0.
    const int sign = va > 1e-4f ? 1 : (va < -1e-4f ? -1 : 0);
    EXPECT_EQ(sign, c.direction) << c.distance << (c.rope ? " rope" : " rod");
    // Both circles have the same radius and so the same mass, so the joint's equal and opposite
    // pull leaves them with opposite velocities.
    EXPECT_FLOAT_EQ(vb, -va);
  }
}

TEST(DistanceJoint, RejectsJointsWithoutADynamicBodyAndBadIndices)
{
  PhysicsWorld physics;
  RigidBody2D* first = PhysicsWorld::BodyOf(physics.Circle({0, 0}, 1, BodyType::Static));
  RigidBody2D* second = PhysicsWorld::BodyOf(physics.Circle({3, 0}, 1, BodyType::Static));
  RigidBody2D* third = PhysicsWorld::BodyOf(physics.Circle({6, 0}, 1));
  // Two static bodies are refused; one dynamic body is enough, as the static–dynamic joint below
  // shows.
  EXPECT_VELMOR_FATAL(physics.simulation->CreateDistanceJoint(first, second, 2, false),
                      "One of the bodies has to be dynamic.");
  DistanceJoint* joint = physics.simulation->CreateDistanceJoint(second, third, 2, false);
  // Body indices are 0 for the first body and 1 for the second, so 2 and −1 both fail.
  EXPECT_VELMOR_FATAL(joint->SetAnchor(2, {1, 0}), "Must provide a valid index (0, 1)");
  EXPECT_VELMOR_FATAL(joint->SetRotationLock(-1, 0), "Must provide a valid index (0, 1)");
  // A lock angle of −π/2 is expected back as 3π/2, that is, moved by one full turn (−π/2 + 2π)
  // into the non-negative range.
  joint->SetRotationLock(1, -Math::HalfPi);
  EXPECT_FLOAT_EQ(joint->GetLockAngle(1), 3.0f * Math::HalfPi);

  // The joint goes with either body
  ASSERT_EQ(physics.simulation->GetJoints().size(), 1u);
  // Removing the dynamic body's component is enough to drop the joint, even though the static body
  // stays.
  third->GetEntity()->RemoveComponent<RigidBody2D>();
  EXPECT_TRUE(physics.simulation->GetJoints().empty());
}

TEST(DistanceJoint, AnchorsFollowTheBodiesAndLockedBodiesAreTurned)
{
  PhysicsWorld physics;
  Entity* a = physics.Circle({0, 0}, 0.5f);
  Entity* b = physics.Body({0, 4}, BodyType::Dynamic, {BoxCollider({0.5f, 0.5f})});
  PhysicsWorld::BodyOf(a)->SetLayerMask(LayerMask::FromBits(0));
  PhysicsWorld::BodyOf(b)->SetLayerMask(LayerMask::FromBits(0));
  PhysicsWorld::BodyOf(b)->SetLayer(LayerID(1));
  DistanceJoint* joint =
      physics.simulation->CreateDistanceJoint(PhysicsWorld::BodyOf(a), PhysicsWorld::BodyOf(b), 4, false);
  // Anchor index 0 belongs to body A; the offset (1, 0) from A's centre at the origin gives the
  // world anchor checked below.
  joint->SetAnchor(0, {1, 0});
  joint->SetRotationLock(1, 0.25f);
  physics.Frame();
  EXPECT_EQ(joint->GetWorldAnchorA(), Vector2(1, 0));
  // The tether from (1, 0) to (0, 4), plus the lock angle
  EXPECT_NEAR(joint->GetTargetAngle(1), Vector2(-1, 4).Angle() + 0.25f, 1e-5f);
  // Only the locked body is turned: B, locked at index 1, gets torque, and the unlocked A gets
  // none.
  EXPECT_NE(PhysicsWorld::BodyOf(b)->GetTorque(), 0.0f);
  EXPECT_EQ(PhysicsWorld::BodyOf(a)->GetTorque(), 0.0f);
}

TEST(KinematicChild, TakesTheVelocityOfItsParentsMotion)
{
  PhysicsWorld physics;
  Entity* parent = physics.world.CreateEntity();
  Entity* child = physics.Circle({1, 0}, 0.5f, BodyType::Kinematic);
  parent->GetTransform()->AddChild(child->GetTransform());
  child->AddComponent(new KinematicChild());
  RigidBody2D* body = PhysicsWorld::BodyOf(child);

  // The first 20 ms frame runs with the parent still at the origin, so there is no motion to copy.
  physics.Frame(20);
  EXPECT_EQ(body->GetVelocity(), Vector2(0, 0));
  for (int frame = 1; frame <= 5; ++frame)
  {
    parent->GetTransform()->SetPosition(Vector2(0.6f * static_cast<float>(frame), 0));
    physics.Frame(20);
    // 0.6 units over a 20 ms frame is 0.6 / 0.02 = 30 units per second along x.
    EXPECT_EQ(body->GetVelocity(), Vector2(30, 0)) << frame;
    // The parent carries it; its own velocity does not move it again
    EXPECT_EQ(child->GetTransform()->GetWorldPosition().XY(),
              Vector2(1 + 0.6f * static_cast<float>(frame), 0));
  }
  // A frame without time keeps the velocity
  parent->GetTransform()->SetPosition(Vector2(10, 0));
  physics.Frame(0);
  EXPECT_EQ(body->GetVelocity(), Vector2(30, 0));
}

TEST(Zone, BoxAroundTheEntityScaledByItsTransform)
{
  PhysicsWorld physics;
  Entity* entity = physics.world.CreateEntity();
  entity->GetTransform()->SetPosition(Vector2(10, 0));
  Zone* zone = new Zone();
  zone->halfWidth = 2;
  zone->halfHeight = 1;
  entity->AddComponent(zone);
  // The half sizes around the entity at (10, 0) give x from 10 − 2 to 10 + 2 and y from −1 to 1.
  EXPECT_EQ(zone->bounds.min, Vector2(8, -1));
  EXPECT_EQ(zone->bounds.max, Vector2(12, 1));
  // Boxes that touch only at the corner (12, 1) count as overlapping, so edges are inclusive;
  // moving the other box to x 12.1 opens a gap.
  EXPECT_TRUE(zone->Overlaps({{12, 1}, {13, 2}}));
  EXPECT_FALSE(zone->Overlaps({{12.1f, 0}, {13, 2}}));

  entity->GetTransform()->SetScale(Vector3(2, 3, 1));
  // The bounds are read after an explicit refresh. Scale (2, 3) doubles the half width to 4 and
  // triples the half height to 3, so min becomes (10 − 4, −3).
  zone->UpdateBounds();
  EXPECT_EQ(zone->bounds.min, Vector2(6, -3));
}

TEST(PhysicsDebugDrawer, TogglesOffOnDetailsAndDrawsWhatItTracks)
{
  PhysicsWorld physics;
  PhysicsDebugDrawer* drawer = physics.world.GetSystemManager()->GetSystem<PhysicsDebugDrawer>();
  ASSERT_NE(drawer, nullptr);
  std::vector<PhysicsDebugDrawer::Mode> modes;
  for (int press = 0; press < 3; ++press)
  {
    // From the starting mode, presses are expected to cycle On, Details, Off.
    drawer->Toggle();
    modes.push_back(drawer->GetMode());
  }
  EXPECT_EQ(modes, (std::vector<PhysicsDebugDrawer::Mode>{PhysicsDebugDrawer::Mode::On,
                                                          PhysicsDebugDrawer::Mode::Details,
                                                          PhysicsDebugDrawer::Mode::Off}));

  // Bodies and zones made whole or given later are both tracked. The zones accelerate by nothing:
  // the zone system acts on them in every world
  physics.Circle({0, 0}, 1);
  physics.Body({1, 0}, BodyType::Static, {BoxCollider({1, 1})});
  Entity* zone = physics.world.CreateEntity();
  zone->AddComponent(new Zone());
  zone->AddComponent(new AccelerationZone());
  physics.world.BuildEntity(
      [](Entity* entity)
      {
        RigidBody2D* body = new RigidBody2D();
        body->AddCollider(EllipseCollider({1, 1}));
        entity->GetEntityManager()->AttachComponent(entity, body);
        entity->GetEntityManager()->AttachComponent(entity, new Zone());
        entity->GetEntityManager()->AttachComponent(entity, new AccelerationZone());
      });
  // Three bodies: the circle, the static box and the built entity's ellipse. Two zones: the plain
  // entity's and the built one's.
  ASSERT_EQ(drawer->GetTrackedBodies().size(), 3u);
  ASSERT_EQ(drawer->GetTrackedZones().size(), 2u);

  drawer->SetMode(PhysicsDebugDrawer::Mode::On);
  RaycastResult result;
  ASSERT_TRUE(physics.simulation->Raycast(result, {{-5, 0}, {0, 0}, 2}, LayerMask()));
  EXPECT_EQ(drawer->GetRaycastCount(), 1u);
  auto count = [](const std::vector<PhysicsDebugDrawer::Line>& lines, const Color& color) {
    return std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.color == color; });
  };
  // Each ellipse collider is drawn as EllipseSegments lines, and there are two of them: the circle
  // and the built entity's ellipse.
  const int circles = 2 * PhysicsDebugDrawer::EllipseSegments;
  std::vector<PhysicsDebugDrawer::Line> lines = drawer->BuildLines();
  // Two circles and a box in white, the box's normals in green, three blue crosses, the ray in
  // light blue up to the hit and white beyond, and two zones in cyan
  EXPECT_EQ(count(lines, Color(1, 1, 1)), circles + 4 + 1);
  EXPECT_EQ(count(lines, Color(0, 1, 0)), 4);
  // Six blue lines: three crosses of two lines each.
  EXPECT_EQ(count(lines, Color(0, 0, 1)), 6);
  EXPECT_EQ(count(lines, Color(0, 0.4f, 1)), 1);
  // Eight cyan lines: two zone rectangles of four edges each.
  EXPECT_EQ(count(lines, Color(0, 1, 1)), 8);
  physics.world.Draw();
  // Drawing the world empties the recorded raycasts.
  EXPECT_EQ(drawer->GetRaycastCount(), 0u);

  // Touching colliders turn red; details add the bodies' boxes
  physics.Frame();
  drawer->Toggle();
  lines = drawer->BuildLines();
  // All collider outlines are now red: both circles' segments and the box's four edges.
  EXPECT_EQ(count(lines, Color(1, 0, 0)), circles + 4);
  // The toggle moves from On to Details, which adds a four-edge box for each of the three bodies:
  // 3 × 4 = 12 yellow lines.
  EXPECT_EQ(count(lines, Color(1, 1, 0)), 12);
}
