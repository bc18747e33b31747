/*
 * Gives a rigid body the velocity of its entity's own world movement, for entities that have both
 * KinematicChild and RigidBody2D. OnInitialize stores the starting world position. Each follow
 * divides the change since the stored position by the delta time taken in Begin, sets that as the
 * body's velocity, and stores the new position.
 */
#include <Velmor/Physics/Dynamics/KinematicChild.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

namespace Velmor::ECS
{
VELMOR_REGISTER_COMPONENT(KinematicChild);
VELMOR_REGISTER_SYSTEM(KinematicChildSystem, true);

KinematicChild::KinematicChild() : Component(ComponentRegistrar::ID<KinematicChild>()) {}

void KinematicChild::OnInitialize()
{
  if (Transform* transform = GetEntity()->GetTransform())
    lastPosition = transform->GetWorldPosition();
}

KinematicChildSystem::KinematicChildSystem(World* world) : FilterSystem(world, -60)
{
  filter_.All<KinematicChild, RigidBody2D>();
}

void KinematicChildSystem::Begin()
{
  deltaTime_ = world_->GetDeltaTime();
}

void KinematicChildSystem::ProcessMembers()
{
  ForEachMember<KinematicChild, RigidBody2D>([this](Entity* entity, KinematicChild& child, RigidBody2D& body)
                                             { follow(entity, child, body); });
}

void KinematicChildSystem::Process(Entity* entity)
{
  follow(entity, *entity->GetComponent<KinematicChild>(), *entity->GetComponent<RigidBody2D>());
}

void KinematicChildSystem::follow(Entity* entity, KinematicChild& child, RigidBody2D& body) const
{
  Transform* transform = entity->GetTransform();
  if (transform == nullptr)
    return;
  const Vector3 position = transform->GetWorldPosition();
  // Dividing by a zero frame would give an endless velocity (or 0 / 0)
  if (deltaTime_ > 0.0f)
    body.SetVelocity((position.XY() - child.lastPosition.XY()) / deltaTime_);
  // The position is stored even on a zero frame, so the next frame measures only its own movement.
  child.lastPosition = position;
}
} // namespace Velmor::ECS
