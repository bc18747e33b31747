#include <Velmor/Physics/Dynamics/Zone.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <cmath>

namespace Velmor::ECS
{
VELMOR_REGISTER_COMPONENT(AccelerationZone).Member("acceleration", &AccelerationZone::acceleration);
VELMOR_REGISTER_COMPONENT(Zone)
    .Member("type", &Zone::type)
    .Member("width", &Zone::halfWidth)
    .Member("height", &Zone::halfHeight);
VELMOR_REGISTER_SYSTEM(ZoneSystem, true);

namespace
{
// Zone type 0
void accelerationHandler(Entity* zone, Entity* body)
{
  const AccelerationZone* acceleration = zone->GetComponent<AccelerationZone>();
  Assert(acceleration != nullptr, "You most likely have the wrong enum value set in your zone component");
  body->GetComponent<RigidBody2D>()->ApplyAcceleration(acceleration->acceleration);
}
} // namespace

Zone::Zone() : Component(ComponentRegistrar::ID<Zone>()) {}

void Zone::OnInitialize()
{
  transform = GetEntity()->GetTransform();
  // The transform may be initialised after this component
  if (transform != nullptr)
  {
    transform->UpdatePosition();
    transform->UpdateScale();
  }
  UpdateBounds();
}

void Zone::UpdateBounds()
{
  if (transform == nullptr)
    return;
  const Vector2 centre = transform->GetWorldPosition().XY();
  const Vector3& scale = transform->GetWorldScale();
  // A mirrored transform flips nothing about the box
  const Vector2 half(std::fabs(scale.x) * halfWidth, std::fabs(scale.y) * halfHeight);
  bounds = {centre - half, centre + half};
}

AccelerationZone::AccelerationZone() : Component(ComponentRegistrar::ID<AccelerationZone>()) {}

ZoneSystem::ZoneSystem(World* world) : FilterSystem(world, -59)
{
  filter_.All<Zone>();
}

void ZoneSystem::OnInitialize()
{
  FilterSystem::OnInitialize();
  EntityManager* entities = world_->GetEntityManager();
  entities->Connect(EM_ENTITY_ADDED, this, &ZoneSystem::onEntityAdded);
  entities->Connect(EM_COMPONENT_ADDED, this, &ZoneSystem::onBodyAdded);
  entities->Connect(EM_ENTITY_REMOVED, this, &ZoneSystem::onEntityLeft);
  handlers_ = {&accelerationHandler};
  // Added to a running world: the bodies that are there already
  for (Entity* entity : entities->GetActiveEntities())
    if (entity->GetState() == Entity::StateActive)
      track(entity);
}

void ZoneSystem::OnRemove()
{
  EntityManager* entities = world_->GetEntityManager();
  entities->Disconnect(EM_ENTITY_ADDED, this, &ZoneSystem::onEntityAdded);
  entities->Disconnect(EM_COMPONENT_ADDED, this, &ZoneSystem::onBodyAdded);
  entities->Disconnect(EM_ENTITY_REMOVED, this, &ZoneSystem::onEntityLeft);
  FilterSystem::OnRemove();
}

void ZoneSystem::Process(Entity* zoneEntity)
{
  Zone* zone = zoneEntity->GetComponent<Zone>();
  Assert(zone->type >= 0 && static_cast<std::size_t>(zone->type) < handlers_.size(),
         "Zone type %d has no handler.", static_cast<int>(zone->type));
  const Handler handler = handlers_[static_cast<std::size_t>(zone->type)];
  zone->UpdateBounds();
  // By index: a handler may bring new bodies, which wait for the next pass
  const std::size_t count = bodies_.size();
  for (std::size_t i = 0; i < count && i < bodies_.size(); ++i)
  {
    Entity* body = bodies_[i];
    // A body component taken off a live entity leaves the entity in the list
    const RigidBody2D* rigidBody = body->GetComponent<RigidBody2D>();
    if (rigidBody != nullptr && zone->Overlaps(rigidBody->GetBounds()))
      handler(zoneEntity, body);
  }
}

void ZoneSystem::onEntityAdded(void*, EntityEventArgs* args)
{
  track(args->entity);
}

void ZoneSystem::onBodyAdded(void*, EntityEventArgs* args)
{
  // A body given to an entity after its creation counts too, not only one the entity was made with
  if (args->entity->GetState() == Entity::StateActive && args->component != nullptr &&
      args->component->GetTypeID() == ComponentRegistrar::ID<RigidBody2D>())
    track(args->entity);
}

void ZoneSystem::onEntityLeft(void*, EntityEventArgs* args)
{
  auto found = std::find(bodies_.begin(), bodies_.end(), args->entity);
  if (found != bodies_.end())
    bodies_.erase(found);
}

void ZoneSystem::track(Entity* entity)
{
  if (entity->HasComponent<RigidBody2D>() &&
      std::find(bodies_.begin(), bodies_.end(), entity) == bodies_.end())
    bodies_.push_back(entity);
}
} // namespace Velmor::ECS
