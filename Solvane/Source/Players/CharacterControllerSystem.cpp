/*
 * Drives every entity that has both a CharacterController and a RigidBody2D at the controller's
 * direction times its speed. Process does this for one entity, and ProcessMembers does it for all
 * members through ForEachMember; both compute the same drive.
 */
#include <Players/CharacterControllerSystem.h>

#include <Players/CharacterController.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(CharacterControllerSystem, true);

CharacterControllerSystem::CharacterControllerSystem(World* world) : FilterSystem(world, -60)
{
  // Only entities carrying both components reach Process and ProcessMembers.
  filter_.All<CharacterController, RigidBody2D>();
}

void CharacterControllerSystem::Process(Entity* entity)
{
  const CharacterController* controller = entity->GetComponent<CharacterController>();
  entity->GetComponent<RigidBody2D>()->Drive(controller->GetDirection() * controller->GetSpeed());
}

void CharacterControllerSystem::ProcessMembers()
{
  ForEachMember<CharacterController, RigidBody2D>(
      [](Entity*, CharacterController& controller, RigidBody2D& body)
      { body.Drive(controller.GetDirection() * controller.GetSpeed()); });
}
