#pragma once

// A world with its physics systems, an application whose clock the test drives, and builders for
// small bodies

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Collision/Shapes/Polygon.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PhysicsTesting
{
using namespace Velmor;
using namespace Velmor::ECS;

/// A circle (or ellipse) collider of those radii at a local position
Collider* EllipseCollider(const Vector2& radii, const Vector2& position = {});
/// A box collider from the unit square mesh, of those half extents
Collider* BoxCollider(const Vector2& halfExtents, const Vector2& position = {});

struct PhysicsWorld
{
  PhysicsWorld();

  /// Advances the clock by `milliseconds`, runs the application's frame and updates the world
  void Frame(std::uint32_t milliseconds = 16);
  /// A body entity at `position` with the given colliders, initialised and added to the simulation
  Entity* Body(const Vector2& position, BodyType type, std::vector<Collider*> colliders);
  Entity* Circle(const Vector2& position, float radius, BodyType type = BodyType::Dynamic);
  static RigidBody2D* BodyOf(Entity* entity) { return entity->GetComponent<RigidBody2D>(); }

  Application app{0, nullptr};
  TweenManager* tweens;
  std::uint32_t now = 0;
  World world;
  Simulation* simulation;
};

/// Records the collision events an entity receives as "<event> <other entity id>"
struct CollisionLog
{
  explicit CollisionLog(Entity* entity);
  void onStarted(void*, CollisionEventArgs* args) { add("started", args); }
  void onPersisted(void*, CollisionEventArgs* args) { add("persisted", args); }
  void onEnded(void*, CollisionEventArgs* args) { add("ended", args); }
  void add(const char* event, CollisionEventArgs* args);

  std::vector<std::string> events;
  Vector2 lastPoint;
};
} // namespace PhysicsTesting
