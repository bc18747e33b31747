/*
 * Entity is a handle that forwards component changes to its EntityManager, and tags, groups,
 * timers and tweens to the World's managers. It stores only its index, its state and pointers to
 * the shared tables and its event dispatcher.
 */
#include <Velmor/Entity/Entity.h>

#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/GroupManager.h>
#include <Velmor/Entity/Managers/TagManager.h>
#include <Velmor/Entity/Managers/UtilityManager.h>
#include <Velmor/Entity/World.h>

namespace Velmor::ECS
{
// EntityManager::Create constructs records with this, passing Entity::Key{}.
Entity::Entity(Key, EntityManager* manager, World* world, std::uint32_t index, ComponentTables* tables,
               EventDispatcher<int>* events)
    : tables_(tables), index_(index), world_(world), manager_(manager), events_(events)
{
}

void Entity::AddComponent(Component* component)
{
  manager_->AddComponent(this, component);
}

void Entity::RemoveComponent(ComponentTypeID typeId)
{
  manager_->RemoveComponent(this, typeId);
}

void Entity::Delete()
{
  // Only an active entity is deleted, so deleting twice or deleting a recycled record does
  // nothing.
  if (state_ == StateActive)
    world_->DeleteEntity(this);
}

void Entity::SetTag(const std::string& tag)
{
  world_->GetTagManager()->SetTag(tag, this);
}

const std::string& Entity::GetTag() const
{
  return world_->GetTagManager()->GetTag(this);
}

void Entity::AddToGroup(const std::string& group)
{
  world_->GetGroupManager()->AddToGroup(group, this);
}

void Entity::RemoveFromGroup(const std::string& group)
{
  world_->GetGroupManager()->RemoveFromGroup(group, this);
}

const std::vector<std::string>& Entity::GetGroups() const
{
  return world_->GetGroupManager()->GetGroups(this);
}

TimerGroup& Entity::GetTimers() const
{
  return world_->GetUtilityManager()->GetTimers(this);
}

TweenGroup& Entity::GetTweens() const
{
  return world_->GetUtilityManager()->GetTweens(this);
}
} // namespace Velmor::ECS
