/*
 * Owns the camera and five managers, created in a fixed order. The constructor creates all the
 * managers and then initialises them, and the destructor deletes them in reverse order. Entity
 * deletion takes two steps: DeleteEntity flags the entity, sends EM_ENTITY_REMOVED and queues it,
 * and the next Update frees it before SM_UPDATE is dispatched. BuildEntity creates an entity,
 * loads its components, adds a Transform if none was loaded, activates it and then announces it.
 */
#include <Velmor/Entity/World.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/GroupManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/Managers/TagManager.h>
#include <Velmor/Entity/Managers/UtilityManager.h>

namespace Velmor::ECS
{
World::World()
{
  camera_.SetFollowRate(Vector2(4.0f, 4.0f));
  camera_.SetZoomRate(2.0f);
  camera_.SetShakeFrequency(Vector2(5.5f, 5.5f));

  // This order sets both the OnInitialize order and the reverse order of deletion.
  entityManager_ = addManager<EntityManager>();
  systemManager_ = addManager<SystemManager>();
  tagManager_ = addManager<TagManager>();
  groupManager_ = addManager<GroupManager>();
  utilityManager_ = addManager<UtilityManager>();
  // Run only after every manager exists, so each can reach the others.
  for (WorldManager* manager : managers_)
    manager->OnInitialize();
}

World::~World()
{
  for (auto it = managers_.rbegin(); it != managers_.rend(); ++it)
  {
    WorldManager* manager = *it;
    delete manager;
    // Whatever runs while the later managers go (components' destructors) finds null, not a
    // dangling manager
    if (manager == utilityManager_)
      utilityManager_ = nullptr;
    else if (manager == groupManager_)
      groupManager_ = nullptr;
    else if (manager == tagManager_)
      tagManager_ = nullptr;
    else if (manager == systemManager_)
      systemManager_ = nullptr;
    else if (manager == entityManager_)
      entityManager_ = nullptr;
  }
}

void World::Update(float deltaTime)
{
  // Stored first so systems can read it through GetDeltaTime during SM_UPDATE.
  deltaTime_ = deltaTime;
  // Last requested, first removed; handlers may queue more on the way
  while (!deletionQueue_.empty())
  {
    Entity* entity = deletionQueue_.back();
    deletionQueue_.pop_back();
    // The lookup managers are cleared first; the entity manager, which handles the entity itself,
    // comes last.
    tagManager_->RemoveEntity(entity);
    groupManager_->RemoveEntity(entity);
    utilityManager_->RemoveEntity(entity);
    entityManager_->RemoveEntity(entity);
  }
  UpdateArgs args;
  args.deltaTime = deltaTime;
  // Systems run only after the queue is empty, so they never see entities waiting to be freed.
  systemManager_->Dispatch(SM_UPDATE, &args);
  camera_.Update(deltaTime);
}

void World::Draw()
{
  EventArgs args;
  systemManager_->Dispatch(SM_DRAW, &args);
}

Entity* World::CreateEntity()
{
  return BuildEntity([](Entity*) {});
}

Entity* World::BuildEntity(const std::function<void(Entity*)>& loadComponents)
{
  Entity* entity = entityManager_->Create();
  loadComponents(entity);
  // Attached like the loaded components, so activation gives it exactly one OnInitialize and one
  // EM_COMPONENT_ADDED, in type-id order with the rest
  if (!entity->HasComponent<Transform>())
    entityManager_->AttachComponent(entity, new Transform());
  // Activation comes after every component is attached, including the added Transform.
  entityManager_->ActivateEntity(entity);
  EntityEventArgs args;
  args.type = EM_ENTITY_ADDED;
  args.entity = entity;
  // Announced only once the entity is active.
  entityManager_->Dispatch(EM_ENTITY_ADDED, &args);
  return entity;
}

void World::DeleteEntity(Entity* entity)
{
  // Only a fully active entity can be deleted, so a repeated call, or a call on an entity already
  // being deleted, does nothing.
  if (entity->state_ != Entity::StateActive)
    return;
  // Set before the event, so handlers checking for StateActive already treat the entity as
  // inactive.
  entity->state_ |= Entity::StateDeleting;
  EntityEventArgs args;
  args.type = EM_ENTITY_REMOVED;
  args.entity = entity;
  entityManager_->Dispatch(EM_ENTITY_REMOVED, &args);
  deletionQueue_.push_back(entity);
}

Entity* World::GetEntityUnique(std::uint32_t uniqueId) const
{
  return entityManager_->GetEntityUnique(uniqueId);
}

Entity* World::GetEntityByTag(const std::string& tag) const
{
  return tagManager_->GetEntity(tag);
}

std::vector<Entity*>& World::GetGroup(const std::string& group)
{
  return groupManager_->GetGroup(group);
}

std::vector<Entity*> World::GetEntities(const Filter& filter)
{
  return entityManager_->GetEntities(filter);
}

void World::FinishLoading()
{
  // A world can finish loading only once.
  Assert(!loaded_, "World has already been loaded.");
  for (WorldManager* manager : managers_)
    manager->OnWorldLoaded();
  loaded_ = true;
}
} // namespace Velmor::ECS
