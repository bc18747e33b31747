#pragma once

// Physics scenes shared by the benchmark against Box2D and the physics tests: each scene is plain
// data first, so that both engines (and both of our contact searches) build the same thing

#include <Velmor/Math/Vector2.h>

#include <cstdint>
#include <vector>

namespace Velmor
{
class BasePolygon;
namespace ECS
{
class Entity;
class World;
} // namespace ECS
} // namespace Velmor

namespace PhysicsScenes
{
/// Circles in a closed square of static walls, no gravity, bouncing forever
struct CircleBox
{
  float radius = 0.5f;
  /// Half the inner width of the box
  float halfSize = 0.0f;
  float wallThickness = 1.0f;
  std::vector<Velmor::Vector2> positions;
  std::vector<Velmor::Vector2> velocities;
};

/// `count` circles on a jittered grid, about a fifth of the box's area filled, with random
/// velocities of up to 5 units per second on each axis. The same seed gives the same scene
CircleBox MakeCircleBox(int count, unsigned seed);

/// The unit square (−1, −1) to (1, 1), counter-clockwise, the mesh of walls and boxes
const Velmor::BasePolygon& UnitSquare();

/// Wall i of the box: centre and half extents (bottom, top, left, right)
void GetWall(const CircleBox& scene, int i, Velmor::Vector2& centre, Velmor::Vector2& halfExtents);

/// The scene as entities: four Static walls, then the circles as Dynamic bodies with
/// restitution 1 and friction 0. Returns the circles' entities
std::vector<Velmor::ECS::Entity*> Populate(Velmor::ECS::World& world, const CircleBox& scene);

/// A few dozen bodies of every kind in a walled room: circles, ellipses, boxes, nested colliders,
/// a Ghost, a Kinematic and a KinematicSolid body, two Static pillars, a rope and a rod joint,
/// spin and friction. Returns every entity made, in order
std::vector<Velmor::ECS::Entity*> BuildMixed(Velmor::ECS::World& world);
} // namespace PhysicsScenes
