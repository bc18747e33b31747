/*
 * Builds colliders and body entities for the physics tests and steps them. PhysicsWorld replaces
 * the application's clock with its own millisecond counter, so time moves only in Frame.
 * CollisionLog subscribes to an entity's three collision events and records one text line per
 * event.
 */
#include "PhysicsTestSupport.h"

#include "PhysicsScenes.h"

namespace PhysicsTesting
{
Collider* EllipseCollider(const Vector2& radii, const Vector2& position)
{
  Collider* collider = new Collider(new Ellipse());
  collider->transform.position = Vector3(position, 0.0f);
  collider->transform.scale = Vector3(radii.x, radii.y, 1.0f);
  return collider;
}

Collider* BoxCollider(const Vector2& halfExtents, const Vector2& position)
{
  Collider* collider = new Collider(new Polygon(&PhysicsScenes::UnitSquare(), "Square"));
  collider->transform.position = Vector3(position, 0.0f);
  // The unit square spans −1 to 1, so scaling by half extents (1, 1) gives a 2 × 2 box.
  collider->transform.scale = Vector3(halfExtents.x, halfExtents.y, 1.0f);
  return collider;
}

PhysicsWorld::PhysicsWorld()
{
  app.SetTargetFPS(0);
  app.SetClock([this] { return now; }, [](std::uint32_t) {});
  tweens = app.AddSystem<TweenManager>();
  simulation = world.GetSystemManager()->GetSystem<Simulation>();
}

void PhysicsWorld::Frame(std::uint32_t milliseconds)
{
  now += milliseconds;
  // The counter is advanced before RunFrame, so the application's frame and the tweens it runs see
  // the new time. The world then gets the same step in seconds, so 16 ms becomes 0.016.
  app.RunFrame();
  world.Update(static_cast<float>(milliseconds) / 1000.0f);
}

Entity* PhysicsWorld::Body(const Vector2& position, BodyType type, std::vector<Collider*> colliders)
{
  Entity* entity = world.CreateEntity();
  entity->GetTransform()->SetPosition(Vector3(position, 0.0f));
  RigidBody2D* body = new RigidBody2D();
  for (Collider* collider : colliders)
    body->AddCollider(collider);
  body->SetBodyType(type);
  entity->AddComponent(body);
  return entity;
}

Entity* PhysicsWorld::Circle(const Vector2& position, float radius, BodyType type)
{
  return Body(position, type, {EllipseCollider({radius, radius})});
}

CollisionLog::CollisionLog(Entity* entity)
{
  entity->GetEvents().Connect(CollisionStarted, this, &CollisionLog::onStarted);
  entity->GetEvents().Connect(CollisionPersisted, this, &CollisionLog::onPersisted);
  entity->GetEvents().Connect(CollisionEnded, this, &CollisionLog::onEnded);
}

void CollisionLog::add(const char* event, CollisionEventArgs* args)
{
  // Entries look like "started 7" for another entity with ID 7; lastPoint keeps only the latest
  // event's point.
  events.push_back(std::string(event) + " " + std::to_string(args->other->GetUniqueID()));
  lastPoint = args->point;
}
} // namespace PhysicsTesting
