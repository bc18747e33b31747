#include <Velmor/Entity/Systems/FilterSystem.h>

#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>

namespace Velmor::ECS
{
void FilterSystem::OnInitialize()
{
  EntityManager* entities = world_->GetEntityManager();
  entities->Connect(EM_COMPONENT_ADDED, this, &FilterSystem::onComponentChanged);
  entities->Connect(EM_COMPONENT_REMOVED, this, &FilterSystem::onComponentChanged);
  entities->Connect(EM_ENTITY_REMOVED, this, &FilterSystem::onEntityRemoved);
  world_->GetSystemManager()->Connect(SM_UPDATE, this, &FilterSystem::onUpdate);
  // A system added to a running world takes the live entities that match already
  for (Entity* entity : entities->GetActiveEntities())
    if (entity->GetState() == Entity::StateActive && filter_.Matches(entity->GetComponentMask()))
      join(entity);
}

void FilterSystem::OnRemove()
{
  EntityManager* entities = world_->GetEntityManager();
  entities->Disconnect(EM_COMPONENT_ADDED, this, &FilterSystem::onComponentChanged);
  entities->Disconnect(EM_COMPONENT_REMOVED, this, &FilterSystem::onComponentChanged);
  entities->Disconnect(EM_ENTITY_REMOVED, this, &FilterSystem::onEntityRemoved);
  world_->GetSystemManager()->Disconnect(SM_UPDATE, this, &FilterSystem::onUpdate);
}

bool FilterSystem::IsMember(const Entity* entity) const
{
  const std::uint32_t index = entity->GetIndex();
  return index < positions_.size() && positions_[index] != 0 && members_[positions_[index] - 1] == entity;
}

std::vector<Entity*> FilterSystem::GetMembers() const
{
  std::vector<Entity*> members;
  members.reserve(GetMemberCount());
  for (Entity* entity : members_)
    if (entity != nullptr)
      members.push_back(entity);
  return members;
}

void FilterSystem::RunPass()
{
  Begin();
  // Members that leave during the pass leave holes and are skipped; members that join during it
  // wait for the next pass
  passing_ = true;
  const std::size_t count = members_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Entity* entity = members_[i])
      Process(entity);
  passing_ = false;
  if (holes_ > 0)
    compact();
  End();
}

void FilterSystem::onComponentChanged(void*, EntityEventArgs* args)
{
  Entity* entity = args->entity;
  if (entity->GetState() == Entity::StateActive && filter_.Matches(entity->GetComponentMask()))
    join(entity);
  else
    leave(entity);
}

void FilterSystem::onEntityRemoved(void*, EntityEventArgs* args)
{
  if (filter_.Matches(args->entity->GetComponentMask()))
    leave(args->entity);
}

void FilterSystem::onUpdate(void*, EventArgs*)
{
  RunPass();
}

void FilterSystem::join(Entity* entity)
{
  if (IsMember(entity))
    return;
  const std::uint32_t index = entity->GetIndex();
  if (index >= positions_.size())
    positions_.resize(index * 2 + 2, 0);
  members_.push_back(entity);
  positions_[index] = static_cast<std::uint32_t>(members_.size());
}

void FilterSystem::leave(Entity* entity)
{
  if (!IsMember(entity))
    return;
  const std::uint32_t index = entity->GetIndex();
  const std::size_t position = positions_[index] - 1;
  positions_[index] = 0;
  if (passing_)
  {
    members_[position] = nullptr;
    ++holes_;
    return;
  }
  Entity* last = members_.back();
  members_.pop_back();
  if (last != entity)
  {
    members_[position] = last;
    positions_[last->GetIndex()] = static_cast<std::uint32_t>(position + 1);
  }
}

void FilterSystem::compact()
{
  std::size_t kept = 0;
  for (Entity* entity : members_)
    if (entity != nullptr)
    {
      members_[kept++] = entity;
      positions_[entity->GetIndex()] = static_cast<std::uint32_t>(kept);
    }
  members_.resize(kept);
  holes_ = 0;
}
} // namespace Velmor::ECS
