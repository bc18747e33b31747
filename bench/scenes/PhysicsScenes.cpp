/*
 * Builds physics scenes into an ECS world: a seeded gas of circles in a closed four-wall box, and
 * a room that mixes every body type, compound colliders and two distance joints. MakeCircleBox
 * yields only positions, velocities and size, so the same scene can be rebuilt in another engine
 * through GetWall, while Populate turns it into static wall bodies and dynamic circles here. Each
 * body is an entity with a RigidBody2D that gets its colliders, type and material before it is
 * added to the entity, and its velocities after. Both builders reseed the engine's random source,
 * so the same seed gives the same scene.
 */
#include "PhysicsScenes.h"

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/BasePolygon.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Collision/Shapes/Polygon.h>
#include <Velmor/Physics/Dynamics/Joints/DistanceJoint.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>

#include <cmath>

using namespace Velmor;
using namespace Velmor::ECS;

namespace PhysicsScenes
{
namespace
{
// Uniform in [low, high] from the engine's random source
float Random(float low, float high)
{
  // Rand() / RandMax spans [0, 1], so a draw of half of RandMax in Random(-0.4, 0.4) gives 0.
  return low + (high - low) * static_cast<float>(Math::Rand()) / static_cast<float>(Math::RandMax);
}

Collider* MakeCollider(Shape* shape, const Vector2& position, const Vector2& scale, float rotation = 0.0f)
{
  // The collider's own transform places, sizes and turns its shape relative to the body; scale
  // carries the size, as the radius for a circle or the half-extents for a box.
  Collider* collider = new Collider(shape);
  collider->transform.position = Vector3(position, 0.0f);
  collider->transform.scale = Vector3(scale.x, scale.y, 1.0f);
  collider->transform.rotation = Vector3(0.0f, 0.0f, rotation);
  return collider;
}

Collider* Circle(float radius, const Vector2& position = {})
{
  return MakeCollider(new Ellipse(), position, {radius, radius});
}

Collider* Box(const Vector2& halfExtents, const Vector2& position = {}, float rotation = 0.0f)
{
  // Every box points at the one shared square, whose corners at ±1 make the scale equal to the
  // half-extents.
  return MakeCollider(new Polygon(&UnitSquare(), "Square"), position, halfExtents, rotation);
}

struct BodySetup
{
  // Defaults are a dynamic body with restitution 0.2, no friction and density 1; callers set only
  // what differs.
  BodyType type = BodyType::Dynamic;
  Vector2 position;
  float rotation = 0.0f;
  Vector2 velocity;
  float angularVelocity = 0.0f;
  float restitution = 0.2f;
  float friction = 0.0f;
  float density = 1.0f;
};

Entity* MakeBody(World& world, const BodySetup& setup, std::vector<Collider*> colliders)
{
  Entity* entity = world.CreateEntity();
  Transform* transform = entity->GetTransform();
  transform->SetPosition(Vector3(setup.position, 0.0f));
  transform->SetRotation(Vector3(0.0f, 0.0f, setup.rotation));
  RigidBody2D* body = new RigidBody2D();
  for (Collider* collider : colliders)
    body->AddCollider(collider);
  body->SetBodyType(setup.type);
  body->SetRestitution(setup.restitution);
  body->SetFriction(setup.friction);
  body->SetDensity(setup.density);
  entity->AddComponent(body);
  body->SetVelocity(setup.velocity);
  body->SetAngularVelocity(setup.angularVelocity);
  return entity;
}
} // namespace

const BasePolygon& UnitSquare()
{
  // Built on first call and kept for the program's life, since each Box collider holds a pointer
  // to it.
  static const BasePolygon square({{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}});
  return square;
}

CircleBox MakeCircleBox(int count, unsigned seed)
{
  // Reseeding makes the jitter and velocities depend only on count and seed.
  Math::SeedRand(seed);
  CircleBox scene;
  // Cells of 2 × 2 around each circle of radius 0.5: a fifth of the area is filled
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  const float cell = 2.0f;
  // For example, count 500 gives side ceil(22.36) = 23, a box 46 wide and halfSize 23; circle i
  // sits in column i % 23 and row i / 23.
  scene.halfSize = side * cell * 0.5f;
  for (int i = 0; i < count; ++i)
  {
    // Cell centres are 2 apart and each jitter is at most 0.4, so neighbouring circles start at
    // least 1.2 apart, more than a diameter of 1; velocities are up to 5 on each axis.
    const float x = -scene.halfSize + cell * (static_cast<float>(i % side) + 0.5f);
    const float y = -scene.halfSize + cell * (static_cast<float>(i / side) + 0.5f);
    scene.positions.emplace_back(x + Random(-0.4f, 0.4f), y + Random(-0.4f, 0.4f));
    scene.velocities.emplace_back(Random(-5.0f, 5.0f), Random(-5.0f, 5.0f));
  }
  return scene;
}

void GetWall(const CircleBox& scene, int i, Vector2& centre, Vector2& halfExtents)
{
  // With halfSize h and half-thickness t, the floor's centre is at y = −h − t, so its inner face
  // lies on −h, and its half-length h + 2t reaches the side walls' outer faces at ±(h + 2t); any i
  // past 2 gives the right wall.
  const float h = scene.halfSize;
  const float t = scene.wallThickness * 0.5f;
  // The walls overlap at the corners so that the box is closed
  switch (i)
  {
  case 0:
    centre = {0.0f, -h - t};
    halfExtents = {h + 2.0f * t, t};
    break;
  case 1:
    centre = {0.0f, h + t};
    halfExtents = {h + 2.0f * t, t};
    break;
  case 2:
    centre = {-h - t, 0.0f};
    halfExtents = {t, h + 2.0f * t};
    break;
  default:
    centre = {h + t, 0.0f};
    halfExtents = {t, h + 2.0f * t};
    break;
  }
}

std::vector<Entity*> Populate(World& world, const CircleBox& scene)
{
  // The walls are made first and not returned; the returned circles keep scene order, so entry i
  // matches positions[i].
  for (int i = 0; i < 4; ++i)
  {
    BodySetup wall;
    wall.type = BodyType::Static;
    wall.restitution = 1.0f;
    Vector2 halfExtents;
    GetWall(scene, i, wall.position, halfExtents);
    MakeBody(world, wall, {Box(halfExtents)});
  }
  std::vector<Entity*> circles;
  circles.reserve(scene.positions.size());
  for (std::size_t i = 0; i < scene.positions.size(); ++i)
  {
    BodySetup circle;
    circle.position = scene.positions[i];
    circle.velocity = scene.velocities[i];
    // Elastic circles with the default friction 0 and density 1, on walls with restitution 1.
    circle.restitution = 1.0f;
    circles.push_back(MakeBody(world, circle, {Circle(scene.radius)}));
  }
  return circles;
}

std::vector<Entity*> BuildMixed(World& world)
{
  // The fixed seed makes the room the same on every call; made keeps creation order, which the
  // joints below rely on: 0–3 walls, 4–5 pillars, 6–35 the thirty mixed bodies, 36 the ghost, 37
  // the paddle, 38 the solid.
  Math::SeedRand(7);
  std::vector<Entity*> made;
  CircleBox room;
  room.halfSize = 12.0f;
  // Joints and squeezes throw bodies fast; thick walls keep them in without continuous collision
  room.wallThickness = 4.0f;
  for (int i = 0; i < 4; ++i)
  {
    BodySetup wall;
    wall.type = BodyType::Static;
    wall.friction = 0.5f;
    Vector2 halfExtents;
    GetWall(room, i, wall.position, halfExtents);
    made.push_back(MakeBody(world, wall, {Box(halfExtents)}));
  }
  for (int i = 0; i < 2; ++i)
  {
    BodySetup pillar;
    pillar.type = BodyType::Static;
    pillar.position = {i == 0 ? -4.0f : 4.0f, 3.0f};
    pillar.rotation = 0.6f;
    made.push_back(MakeBody(world, pillar, {Box({1.0f, 0.5f})}));
  }
  for (int i = 0; i < 30; ++i)
  {
    BodySetup setup;
    // Six columns by five rows, x from −10 to 10 in steps of 4 and y from −10 to 4 in steps of
    // 3.5; i = 29 lands at (10, 4).
    setup.position = {-10.0f + 4.0f * static_cast<float>(i % 6), -10.0f + 3.5f * static_cast<float>(i / 6)};
    // The random draws come in a fixed order, so adding or moving one changes every body after it.
    setup.velocity = {Random(-6.0f, 6.0f), Random(-6.0f, 6.0f)};
    setup.angularVelocity = Random(-2.0f, 2.0f);
    setup.rotation = Random(0.0f, 3.0f);
    setup.friction = Random(0.0f, 0.6f);
    setup.restitution = Random(0.0f, 1.0f);
    setup.density = Random(0.5f, 2.0f);
    std::vector<Collider*> colliders;
    // i % 5 picks the shape, so made[6] (i = 0) is a circle, while made[7] (i = 1) and made[12] (i
    // = 6) are ellipses.
    switch (i % 5)
    {
    case 0:
      colliders.push_back(Circle(Random(0.4f, 0.9f)));
      break;
    case 1:
      colliders.push_back(MakeCollider(new Ellipse(), {}, {Random(0.6f, 1.0f), Random(0.3f, 0.5f)}));
      break;
    case 2:
      colliders.push_back(Box({Random(0.4f, 0.9f), Random(0.3f, 0.7f)}));
      break;
    case 3:
    {
      // A box with a circle on each end, one of them nested under the box
      Collider* box = Box({0.8f, 0.3f});
      // The right circle hangs under the box collider's children, while the left one is a second
      // top-level collider of the same body.
      box->children.push_back(Circle(0.35f, {0.9f, 0.0f}));
      colliders.push_back(box);
      colliders.push_back(Circle(0.35f, {-0.9f, 0.0f}));
      break;
    }
    default:
      colliders.push_back(Box({0.5f, 0.5f}, {}, 0.4f));
      break;
    }
    made.push_back(MakeBody(world, setup, colliders));
  }
  BodySetup ghost;
  ghost.type = BodyType::Ghost;
  ghost.position = {0.0f, 0.0f};
  ghost.velocity = {3.0f, 1.0f};
  made.push_back(MakeBody(world, ghost, {Circle(1.5f)}));
  // A paddle turning in place, and a solid body that drifts into a pillar and is pushed around it
  BodySetup paddle;
  paddle.type = BodyType::Kinematic;
  paddle.position = {0.0f, -6.0f};
  paddle.angularVelocity = 1.0f;
  made.push_back(MakeBody(world, paddle, {Box({2.0f, 0.25f})}));
  BodySetup solid;
  solid.type = BodyType::KinematicSolid;
  solid.position = {-7.0f, 6.0f};
  solid.velocity = {0.5f, -0.2f};
  made.push_back(MakeBody(world, solid, {Circle(1.0f)}));

  // Joined at their present distances: a slack rope and a rod that keeps its body facing along it
  Simulation* simulation = world.GetSystemManager()->GetSystem<Simulation>();
  RigidBody2D* first = made[6]->GetComponent<RigidBody2D>();
  RigidBody2D* second = made[7]->GetComponent<RigidBody2D>();
  RigidBody2D* third = made[12]->GetComponent<RigidBody2D>();
  const Vector2 firstAt = made[6]->GetTransform()->position.XY();
  const Vector2 secondAt = made[7]->GetTransform()->position.XY();
  const Vector2 thirdAt = made[12]->GetTransform()->position.XY();
  // With made[6] at (−10, −10) and made[7] at (−6, −10), the rope is 4 + 0.5 = 4.5 long; the rod
  // to made[12] at (−10, −6.5) is √28.25 ≈ 5.32.
  simulation->CreateDistanceJoint(first, second, (secondAt - firstAt).Length() + 0.5f, true);
  DistanceJoint* rod = simulation->CreateDistanceJoint(second, third, (thirdAt - secondAt).Length(), false);
  rod->SetRotationLock(1, 1.0f);
  rod->SetStiffness(0.25f);
  return made;
}
} // namespace PhysicsScenes
