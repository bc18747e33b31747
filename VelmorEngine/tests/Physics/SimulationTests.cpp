/*
 * Checks the 2D simulation through the PhysicsWorld fixture. Each test builds bodies, then
 * advances time with Frame (in milliseconds, cut to a per-step cap) or with Step. It then reads
 * positions, velocities, manifolds, collision logs or ray hits. The tests cover step capping, how
 * static, kinematic and ghost bodies meet, layer masks, ignored pairs, contact bias, body removal,
 * nearest-hit and all-hit raycasts, and a hash of a long mixed scene that must come out the same
 * on every run.
 */
#include "PhysicsTestSupport.h"

#include "PhysicsScenes.h"

#include "Physics/Dynamics/ContactSolver.h"
#include <Velmor/Testing/Failure.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace PhysicsTesting;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Simulation, AFrameStepsAtMostASixtiethOfASecond)
{
  PhysicsWorld physics;
  Entity* entity = physics.Circle({0, 0}, 0.5f);
  PhysicsWorld::BodyOf(entity)->SetVelocity({60, 0});
  // 50 ms is over the cap, so the step is MaxStepTime, and 60 units/s × 1/60 s moves the circle to
  // x = 1.0.
  physics.Frame(50);
  EXPECT_FLOAT_EQ(physics.simulation->GetStepTime(), Simulation::MaxStepTime);
  EXPECT_FLOAT_EQ(entity->GetTransform()->position.x, 1.0f);
  // 10 ms is under the cap and is stepped whole: 60 × 0.01 = 0.6 more, to x = 1.6.
  physics.Frame(10);
  EXPECT_FLOAT_EQ(physics.simulation->GetStepTime(), 0.01f);
  EXPECT_FLOAT_EQ(entity->GetTransform()->position.x, 1.6f);
  // A frame without time moves nothing and makes no non-numbers
  physics.Frame(0);
  EXPECT_FLOAT_EQ(entity->GetTransform()->position.x, 1.6f);
}

TEST(Simulation, BodiesOfInfiniteMassMeetSilentlyAndSolidOnesArePushedOut)
{
  PhysicsWorld physics;
  Entity* wall = physics.Body({0, 0}, BodyType::Static, {BoxCollider({1, 1})});
  Entity* post = physics.Circle({0.5f, 0}, 1, BodyType::Static);
  Entity* platform = physics.Circle({-1.5f, 0}, 1, BodyType::Kinematic);
  Entity* solid = physics.Circle({1.5f, 3}, 1, BodyType::KinematicSolid);
  CollisionLog wallLog(wall), postLog(post), platformLog(platform), solidLog(solid);
  // The wall spans −1..1, the post −0.5..1.5 and the platform −2.5..−0.5, so they overlap from the
  // start. Still, no static or kinematic pair makes a manifold or moves.
  physics.Frame();
  EXPECT_TRUE(physics.simulation->GetManifolds().empty());
  EXPECT_EQ(post->GetTransform()->position.XY(), Vector2(0.5f, 0));
  EXPECT_EQ(platform->GetTransform()->position.XY(), Vector2(-1.5f, 0));

  // Into the wall and the post: pushed out 99% of the way, each contact in turn
  solid->GetTransform()->SetPosition(Vector2(2.5f, 0));
  physics.Frame();
  const float x = solid->GetTransform()->position.x;
  EXPECT_GT(x, 2.45f);
  EXPECT_LE(x, 2.5f + 0.01f);
  EXPECT_TRUE(physics.simulation->GetManifolds().empty());
  // A KinematicSolid body is pushed out without leaving a manifold or sending an event to either
  // side.
  for (const CollisionLog* log : {&wallLog, &postLog, &platformLog, &solidLog})
    EXPECT_THAT(log->events, IsEmpty());
}

TEST(Simulation, GhostsReportContactsWithoutBeingResolved)
{
  PhysicsWorld physics;
  Entity* rock = physics.Circle({0, 0}, 1);
  Entity* ghost = physics.Circle({-2.5f, 0}, 1, BodyType::Ghost);
  PhysicsWorld::BodyOf(ghost)->SetVelocity({6, 0});
  CollisionLog rockLog(rock), ghostLog(ghost);
  // 60 frames of 16 ms move the ghost 6 × 0.96 = 5.76 units, from x = −2.5 to about 3.26. That is
  // past the rock's reach at x = 2, so both started and ended are logged.
  for (int frame = 0; frame < 60; ++frame)
    physics.Frame(16);

  const std::string ghostId = std::to_string(ghost->GetUniqueID());
  ASSERT_GE(rockLog.events.size(), 3u);
  EXPECT_EQ(rockLog.events.front(), "started " + ghostId);
  EXPECT_EQ(rockLog.events.back(), "ended " + ghostId);
  for (std::size_t i = 1; i + 1 < rockLog.events.size(); ++i)
    EXPECT_EQ(rockLog.events[i], "persisted " + ghostId);
  EXPECT_EQ(ghostLog.events.size(), rockLog.events.size());
  EXPECT_EQ(rockLog.lastPoint, Vector2(0, 0));
  // Neither velocity changed: the ghost's contacts are reported but never solved.
  EXPECT_EQ(PhysicsWorld::BodyOf(rock)->GetVelocity(), Vector2(0, 0));
  EXPECT_EQ(PhysicsWorld::BodyOf(ghost)->GetVelocity(), Vector2(6, 0));
  EXPECT_GT(ghost->GetTransform()->position.x, 2.0f);
}

TEST(Simulation, BodiesThatSendNoEventsStillCollide)
{
  PhysicsWorld physics;
  Entity* left = physics.Circle({-1.5f, 0}, 1);
  Entity* right = physics.Circle({1.5f, 0}, 1);
  PhysicsWorld::BodyOf(left)->SetVelocity({5, 0});
  PhysicsWorld::BodyOf(right)->SetVelocity({-5, 0});
  PhysicsWorld::BodyOf(right)->SetSendsEvents(false);
  CollisionLog leftLog(left), rightLog(right);
  for (int frame = 0; frame < 20; ++frame)
    physics.Frame(16);
  // With events off on one side neither log gets an entry, yet the solver still stops the
  // approach: left slows below 1 and stays more than 1.5 short of right.
  EXPECT_THAT(leftLog.events, IsEmpty());
  EXPECT_THAT(rightLog.events, IsEmpty());
  EXPECT_LT(PhysicsWorld::BodyOf(left)->GetVelocity().x, 1.0f);
  EXPECT_LT(left->GetTransform()->position.x, right->GetTransform()->position.x - 1.5f);
}

TEST(Simulation, EitherMaskAcceptingTheOtherLayerIsEnough)
{
  struct Case
  {
    std::uint64_t layerA;
    LayerMask maskA;
    std::uint64_t layerB;
    LayerMask maskB;
    bool collide;
  };
  // Each case gives one layer and one mask per body, and the pair collides when at least one mask
  // accepts the other's layer. The last case shows the default LayerMask accepting layer 63 while
  // FromBits(0) accepts nothing.
  const Case cases[] = {
      {2, {3}, 3, {5}, true},
      {2, {4}, 3, {2}, true},
      {2, {4}, 3, {5}, false},
      {0, LayerMask(), 63, LayerMask::FromBits(0), true},
  };
  for (const Case& c : cases)
  {
    PhysicsWorld physics;
    Entity* a = physics.Circle({0, 0}, 1);
    Entity* b = physics.Circle({1, 0}, 1);
    PhysicsWorld::BodyOf(a)->SetLayer(LayerID(c.layerA));
    PhysicsWorld::BodyOf(a)->SetLayerMask(c.maskA);
    PhysicsWorld::BodyOf(b)->SetLayer(LayerID(c.layerB));
    PhysicsWorld::BodyOf(b)->SetLayerMask(c.maskB);
    CollisionLog log(a);
    physics.Frame();
    EXPECT_EQ(log.events.size(), c.collide ? 1u : 0u) << c.layerA << " " << c.layerB;
    // The circles overlap by one unit with a on the left, so a collision shows as a pushed toward
    // negative x.
    EXPECT_EQ(PhysicsWorld::BodyOf(a)->GetVelocity().x < 0.0f, c.collide) << c.layerA << " " << c.layerB;
  }
}

TEST(Simulation, IgnoredPairsNeverCollideUntilReleased)
{
  PhysicsWorld physics;
  Entity* a = physics.Circle({0, 0}, 1);
  Entity* b = physics.Circle({1, 0}, 1);
  // The pair is set in both orders and then cleared once in one order. This shows it is stored
  // without order and without a count.
  physics.simulation->SetIgnoreCollision(b, a, true);
  physics.simulation->SetIgnoreCollision(a, b, true);
  EXPECT_TRUE(physics.simulation->IsIgnoringCollision(a, b));
  physics.Frame();
  EXPECT_TRUE(physics.simulation->GetManifolds().empty());
  EXPECT_EQ(PhysicsWorld::BodyOf(a)->GetVelocity(), Vector2(0, 0));

  physics.simulation->SetIgnoreCollision(a, b, false);
  EXPECT_FALSE(physics.simulation->IsIgnoringCollision(b, a));
  physics.Frame();
  EXPECT_EQ(physics.simulation->GetManifolds().size(), 1u);
}

TEST(Simulation, BiasGrowsPastTheSlopAndIsCapped)
{
  const float perStep = 1.0f / Simulation::MaxStepTime;
  // Bias is zero with no penetration, at 0.01 (which the slop still covers) and with inverseDt 0.
  // A penetration of 0.5 at 60 steps a second gives 5.88, and 5.0 is capped at 10.5.
  const std::tuple<float, float, float> cases[] = {
      {0.0f, perStep, 0.0f},  {0.01f, perStep, 0.0f}, {0.5f, perStep, 5.88f},
      {5.0f, perStep, 10.5f}, {0.5f, 0.0f, 0.0f},
  };
  for (const auto& [penetration, inverseDt, bias] : cases)
    EXPECT_NEAR(ContactSolver::Bias(penetration, inverseDt), bias, 1e-4f) << penetration;

  // The same through a step: boxes half a unit into each other
  PhysicsWorld physics;
  // Half extents of 1 make the boxes span −1..1 and 0.5..2.5, an overlap of 0.5 along x with the
  // normal along +x.
  physics.Body({0, 0}, BodyType::Static, {BoxCollider({1, 1})});
  physics.Body({1.5f, 0}, BodyType::Dynamic, {BoxCollider({1, 1})});
  physics.Frame(50);
  ASSERT_EQ(physics.simulation->GetManifolds().size(), 1u);
  const Contact& contact = physics.simulation->GetManifolds().begin()->second.contacts.at(0);
  EXPECT_NEAR(contact.penetration, 0.5f, 1e-5f);
  EXPECT_EQ(contact.normal, Vector2(1, 0));
  EXPECT_NEAR(contact.bias, 5.88f, 1e-4f);
}

TEST(Simulation, RemovedBodiesEndNoCollision)
{
  PhysicsWorld physics;
  Entity* a = physics.Circle({0, 0}, 1);
  Entity* b = physics.Circle({1, 0}, 1);
  Entity* c = physics.Circle({-1, 0}, 1);
  CollisionLog log(a);
  physics.Frame();
  ASSERT_EQ(log.events.size(), 2u);
  // b loses only its body and c is deleted whole. Neither sends an ended event to a, and both drop
  // out of the bodies and the manifolds.
  b->RemoveComponent<RigidBody2D>();
  c->Delete();
  physics.Frame();
  physics.Frame();
  EXPECT_EQ(physics.simulation->GetBodies().size(), 1u);
  EXPECT_TRUE(physics.simulation->GetManifolds().empty());
  EXPECT_EQ(log.events.size(), 2u);
}

TEST(Simulation, RaysFindTheNearestBodyOnTheMasksLayers)
{
  PhysicsWorld physics;
  // Two circles far apart: one box around both
  Entity* pair =
      physics.Body({0, 0}, BodyType::Static,
                   {EllipseCollider({0.5f, 0.5f}, {-3, 0}), EllipseCollider({0.5f, 0.5f}, {3, 0})});
  Entity* far = physics.Body({0, 10}, BodyType::Static, {BoxCollider({1, 1})});
  PhysicsWorld::BodyOf(far)->SetLayer(LayerID(5));

  RaycastResult result;
  // Between the circles, wholly inside the box: nothing
  EXPECT_FALSE(physics.simulation->Raycast(result, {{-2, 0}, {2, 0}, 1}, LayerMask()));
  // A miss leaves result.t at 1.
  EXPECT_FLOAT_EQ(result.t, 1.0f);
  // From a circle's centre, wholly inside the box: the way out, as the shapes themselves answer
  ASSERT_TRUE(physics.simulation->Raycast(result, {{-3, 0}, {0, 0}, 1}, LayerMask()));
  // The ray starts at the left circle's centre and leaves its 0.5 radius at x = −2.5. That is 0.5
  // into the 3-unit segment, so t = 0.5/3, with the normal pointing along the ray.
  EXPECT_NEAR(result.t, 0.5f / 3.0f, 1e-5f);
  EXPECT_EQ(result.normal, Vector2(1, 0));
  EXPECT_EQ(result.entity, pair);
  // From outside the box
  ASSERT_TRUE(physics.simulation->Raycast(result, {{-5, 0}, {0, 0}, 1}, LayerMask()));
  // From x = −5 the circle's surface at −3.5 lies 1.5 into the 5-unit segment, so t = 0.3, with
  // the normal facing back at the ray.
  EXPECT_NEAR(result.t, 0.3f, 1e-5f);
  EXPECT_EQ(result.normal, Vector2(-1, 0));
  EXPECT_EQ(result.entity, pair);

  // Straight up: the nearer body on an accepted layer
  ASSERT_TRUE(physics.simulation->Raycast(result, {{3, -5}, {3, 20}, 1}, LayerMask()));
  EXPECT_EQ(result.entity, pair);
  ASSERT_TRUE(physics.simulation->Raycast(result, {{0, -5}, {0, 20}, 1}, LayerMask()));
  EXPECT_EQ(result.entity, far);
  // From y = −5 to 20 is 25 units, and the box at y = 10 with half height 1 is met at y = 9, 14
  // units in. Along x = 0 the ray passes between the pair's circles.
  EXPECT_NEAR(result.t, 14.0f / 25.0f, 1e-5f);
  // A mask of layer 0 alone does not accept far's layer 5, and nothing else lies on that line.
  EXPECT_FALSE(physics.simulation->Raycast(result, {{0, -5}, {0, 20}, 1}, LayerMask({0})));
}

TEST(Simulation, RaysThroughCornersHit)
{
  PhysicsWorld physics;
  Entity* box = physics.Body({0, 0}, BodyType::Static, {BoxCollider({1, 1})});
  const struct
  {
    Ray ray;
    float t;
  } cases[] = {
      // Along the diagonal, in at one corner and out at the other
      {{{-3, -3}, {3, 3}, 1}, 1.0f / 3.0f},
      // Grazing the corner (1, 1) and nothing else
      {{{0, 2}, {2, 0}, 1}, 0.5f},
      // Along the top face: the side edges' ends
      {{{-3, 1}, {3, 1}, 1}, 1.0f / 3.0f},
  };
  // The box spans −1..1 on both axes. The diagonal and top-face rays both reach it 2 of 6 units in
  // (t = 1/3), and the grazing ray meets (1, 1) halfway.
  for (std::size_t i = 0; i < std::size(cases); ++i)
  {
    const auto& c = cases[i];
    SCOPED_TRACE(i);
    RaycastResult result;
    ASSERT_TRUE(physics.simulation->Raycast(result, c.ray, LayerMask()));
    EXPECT_NEAR(result.t, c.t, 1e-5f);
    EXPECT_EQ(result.entity, box);
  }
}

TEST(Simulation, RaysReportEveryHitInOrderAndSkipWhatTheyAreTold)
{
  PhysicsWorld physics;
  // Along the x axis: the shooter at 0, a ghost at 3, a wall at 6 on layer 2, a target at 9
  Entity* shooter = physics.Circle({0, 0}, 1, BodyType::Kinematic);
  Entity* ghost = physics.Body({3, 0}, BodyType::Ghost, {EllipseCollider({0.5f, 0.5f})});
  Entity* wall = physics.Body({6, 0}, BodyType::Static, {BoxCollider({0.5f, 2})});
  PhysicsWorld::BodyOf(wall)->SetLayer(LayerID(2));
  Entity* target = physics.Body({9, 0}, BodyType::Static, {BoxCollider({0.5f, 0.5f})});
  // t counts in lengths of the segment between the first and second points, so here t equals x.
  // The shooter's radius ends at 1, the ghost's edge is at 2.5, and the wall's and target's faces
  // are at 5.5 and 8.5.
  const Ray ray{{0, 0}, {1, 0}, 20};

  const auto entities = [](const std::vector<RaycastResult>& hits)
  {
    std::vector<Entity*> list;
    for (const RaycastResult& hit : hits)
      list.push_back(hit.entity);
    return list;
  };
  // The default: every body, nearest first, the shooter where the ray leaves it
  const std::vector<RaycastResult> all = physics.simulation->RaycastAll(ray);
  ASSERT_EQ(entities(all), (std::vector<Entity*>{shooter, ghost, wall, target}));
  const float ts[] = {1.0f, 2.5f, 5.5f, 8.5f};
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_NEAR(all[i].t, ts[i], 1e-5f);
  EXPECT_EQ(all[2].normal, Vector2(-1, 0));

  RaycastOptions options;
  options.skip = {shooter};
  EXPECT_EQ(entities(physics.simulation->RaycastAll(ray, options)),
            (std::vector<Entity*>{ghost, wall, target}));
  // Turning ghosts off drops the ghost on top of what the skip list removes.
  options.ghosts = false;
  EXPECT_EQ(entities(physics.simulation->RaycastAll(ray, options)), (std::vector<Entity*>{wall, target}));
  // What a shot hit already, and a mask without the wall's layer
  options.skip.push_back(wall);
  EXPECT_EQ(entities(physics.simulation->RaycastAll(ray, options)), (std::vector<Entity*>{target}));
  options.skip.pop_back();
  // Removing layer 2 from the default mask drops the wall just as skipping it did.
  options.mask.Remove(LayerID(2));
  EXPECT_EQ(entities(physics.simulation->RaycastAll(ray, options)), (std::vector<Entity*>{target}));

  // The nearest hit with the same options
  RaycastResult nearest;
  ASSERT_TRUE(physics.simulation->Raycast(nearest, ray, options));
  EXPECT_EQ(nearest.entity, target);
  EXPECT_NEAR(nearest.t, 8.5f, 1e-5f);
  options.skip.push_back(target);
  // With every remaining body skipped, both the nearest-hit and the all-hits query find nothing.
  EXPECT_FALSE(physics.simulation->Raycast(nearest, ray, options));
  EXPECT_TRUE(physics.simulation->RaycastAll(ray, options).empty());
}

namespace
{
// FNV-1a over the bits of every transform, step after step
struct TransformHash
{
  // Starts at the FNV-1a offset basis. Each Add mixes in more bytes, so the result depends on
  // every value and on the order they came in.
  std::uint64_t value = 0xcbf29ce484222325ull;
  void Add(float number)
  {
    // The raw bits go in, not the value, so 0.0 and −0.0 hash differently and a change in the last
    // bit shows.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(number);
    // Bytes go in lowest first, with one xor and one multiply each.
    for (int i = 0; i < 4; ++i)
    {
      value ^= (bits >> (8 * i)) & 0xffu;
      value *= 0x100000001b3ull;
    }
  }
  // Hashes x, y and z-rotation of each entity in list order, so the list must keep the same order
  // from run to run.
  void Add(const std::vector<Entity*>& entities)
  {
    for (Entity* entity : entities)
    {
      const Transform* transform = entity->GetTransform();
      Add(transform->position.x);
      Add(transform->position.y);
      Add(transform->rotation.z);
    }
  }
};

// Steps the mixed scene a fixed 1/144 s at a time with Step rather than Frame, hashing every
// transform after each step so the whole path counts. Afterwards it checks that all positions are
// finite and that dynamic bodies stayed within 12 units of the origin.
std::uint64_t RunMixedScene(int steps)
{
  PhysicsWorld physics;
  const std::vector<Entity*> entities = PhysicsScenes::BuildMixed(physics.world);
  TransformHash hash;
  // At the game's 144 frames per second, where a rotation lock settles (at 60 it overshoots)
  for (int step = 0; step < steps; ++step)
  {
    physics.simulation->Step(1.0f / 144.0f);
    hash.Add(entities);
  }
  // Nothing has gone through the walls; ghosts and kinematic bodies go where they like
  for (Entity* entity : entities)
  {
    const Vector3& position = entity->GetTransform()->position;
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << entity->GetUniqueID();
    if (PhysicsWorld::BodyOf(entity)->GetBodyType() != BodyType::Dynamic)
      continue;
    EXPECT_LT(std::fabs(position.x), 12.0f) << entity->GetUniqueID();
    EXPECT_LT(std::fabs(position.y), 12.0f) << entity->GetUniqueID();
  }
  return hash.value;
}
} // namespace

TEST(Simulation, StepsTheSameWayEveryTime)
{
  const std::uint64_t first = RunMixedScene(600);
  // Two runs in one process must match first, so a difference between runs shows up apart from a
  // change to the stored value.
  EXPECT_EQ(first, RunMixedScene(600));
  // Any change to the stepping changes this value on purpose: update it only for a change that
  // is meant to move the bodies
  EXPECT_EQ(first, 0x46ee4fdeb27585b3ull) << std::hex << first;
}
