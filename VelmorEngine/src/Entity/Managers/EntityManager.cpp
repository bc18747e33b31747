/*
 * Owns entity records and the component tables, indexed by type id and then by entity index. Each
 * entity's mask has one bit per attached type. Removed records go to a free list for reuse. The
 * active list is only compacted later, counted by staleActive_. Every attach gets a rising serial,
 * and components are destroyed newest first. AddComponent initialises the component and raises an
 * event; AttachComponent only stores it, and ActivateEntity later initialises in type-id order.
 */
#include <Velmor/Entity/Managers/EntityManager.h>

#include <Velmor/Entity/Components/Transform.h>

#include <algorithm>
#include <bit>

namespace Velmor::ECS
{
EntityManager::EntityManager(World* world) : WorldManager(world), EventDispatcher<EntityManagerEvent>(this) {}

EntityManager::~EntityManager()
{
  for (Entity* entity : active_)
  {
    // An entity holds at most one component per type, so this array always fits.
    Attached components[MaxComponentTypes];
    const int count = collect(entity, components);
    // Components are destroyed in reverse order of attachment.
    sortBySerial(components, count);
    for (int i = 0; i < count; ++i)
      destroy(entity, components[i]);
    entity->transform_ = nullptr;
  }
}

Entity* EntityManager::Create()
{
  Entity* entity;
  if (free_.empty())
  {
    // Only a new record gets a new index; a recycled one keeps its own.
    const std::uint32_t index = nextIndex_++;
    EventDispatcher<int>& events = entityEvents_.emplace_back();
    entity = &entities_.emplace_back(Entity::Key{}, this, world_, index, &tables_, &events);
    events.SetSender(entity);
  }
  else
  {
    // A recycled record must not still sit in the active list
    if (staleActive_ > 0)
      compactActive();
    entity = free_.back();
    free_.pop_back();
    entity->state_ = Entity::StateActive;
    entity->componentMask_ = 0;
    entity->transform_ = nullptr;
    entity->events_->ClearHandlers();
  }
  // Every creation gets a new unique id, so a lookup by an old entity's id returns nullptr rather
  // than the record's next occupant.
  entity->uniqueId_ = nextUniqueId_++;
  active_.push_back(entity);
  byUniqueId_[entity->uniqueId_] = entity;
  return entity;
}

void EntityManager::AddComponent(Entity* entity, Component* component)
{
  store(entity, component);
  component->OnInitialize();
  dispatch(EM_COMPONENT_ADDED, entity, component);
}

void EntityManager::AttachComponent(Entity* entity, Component* component)
{
  store(entity, component);
}

void EntityManager::store(Entity* entity, Component* component)
{
  const ComponentTypeID id = component->GetTypeID();
  Assert(id < MaxComponentTypes, "Component type not registered.");
  Assert((entity->componentMask_ & component->GetTypeMask()) == 0, "Component already exists: %s",
         ComponentRegistrar::Reflect(id).name);
  std::vector<Component*>& table = tables_[id];
  if (entity->index_ >= table.size())
    table.resize(entity->index_ * 2 + 2, nullptr);
  table[entity->index_] = component;
  entity->componentMask_ |= component->GetTypeMask();
  // Serials record the order of attachment for destruction.
  component->serial_ = nextSerial_++;
  component->entity_ = entity;
  if (id == ComponentTypeInfo<Transform>::id)
    entity->transform_ = static_cast<Transform*>(component);
}

void EntityManager::RemoveComponent(Entity* entity, ComponentTypeID typeId, bool suppressEvent)
{
  // A type the entity does not have is ignored.
  if (typeId >= MaxComponentTypes || (entity->componentMask_ & (std::uint64_t{1} << typeId)) == 0)
    return;
  Component* component = tables_[typeId][entity->index_];
  // The bit is cleared before dispatching, so handlers already see the component as gone.
  entity->componentMask_ &= ~(std::uint64_t{1} << typeId);
  if (!suppressEvent)
    dispatch(EM_COMPONENT_REMOVED, entity, component);
  // A handler may have attached a new component of the same type meanwhile
  if (tables_[typeId][entity->index_] == component)
    tables_[typeId][entity->index_] = nullptr;
  if (entity->transform_ == component)
    entity->transform_ = nullptr;
  delete component;
}

void EntityManager::ActivateEntity(Entity* entity)
{
  // In type-id order; a component that an earlier handler detached (and destroyed) is skipped
  Attached components[MaxComponentTypes];
  const int count = collect(entity, components);
  for (int i = 0; i < count; ++i)
  {
    // Checked before and after initialising, since OnInitialize and handlers may detach
    // components.
    if (!isAttached(entity, components[i]))
      continue;
    components[i].component->OnInitialize();
    if (isAttached(entity, components[i]))
      dispatch(EM_COMPONENT_ADDED, entity, components[i].component);
  }
}

void EntityManager::RemoveEntity(Entity* entity)
{
  if (!entity->IsActive())
    return;
  Attached components[MaxComponentTypes];
  int count = collect(entity, components);
  sortBySerial(components, count);
  // The snapshot shows whether the removal handlers changed the set of components.
  const std::uint64_t mask = entity->componentMask_;
  for (int i = 0; i < count; ++i)
    if (isAttached(entity, components[i]))
      dispatch(EM_COMPONENT_REMOVED, entity, components[i].component);
  // Handlers may have attached or detached components: then destroy whatever is attached now
  bool unchanged = entity->componentMask_ == mask;
  for (int i = 0; i < count && unchanged; ++i)
    unchanged = isAttached(entity, components[i]);
  if (!unchanged)
  {
    count = collect(entity, components);
    sortBySerial(components, count);
  }
  for (int i = 0; i < count; ++i)
    destroy(entity, components[i]);
  // The record keeps its index and events for reuse; only its state and components are cleared.
  entity->state_ &= ~Entity::StateActive;
  entity->componentMask_ = 0;
  entity->transform_ = nullptr;
  // Handlers of a removed entity must not outlive it (they may belong to destroyed components)
  entity->events_->ClearHandlers();
  byUniqueId_.erase(entity->uniqueId_);
  // The record stays in active_ until the next compaction.
  ++staleActive_;
  free_.push_back(entity);
}

std::vector<Entity*> EntityManager::GetEntities(const Filter& filter)
{
  std::vector<Entity*> result;
  for (Entity* entity : GetActiveEntities())
    if (filter.Matches(entity->componentMask_))
      result.push_back(entity);
  return result;
}

const std::vector<Entity*>& EntityManager::GetActiveEntities()
{
  if (staleActive_ > 0)
    compactActive();
  return active_;
}

Entity* EntityManager::GetEntityUnique(std::uint32_t uniqueId) const
{
  auto found = byUniqueId_.find(uniqueId);
  return found == byUniqueId_.end() ? nullptr : found->second;
}

int EntityManager::collect(const Entity* entity, Attached* out) const
{
  int count = 0;
  // bits &= bits - 1 clears the lowest set bit; mask 0b1010 yields ids 1 and then 3.
  for (std::uint64_t bits = entity->componentMask_; bits != 0; bits &= bits - 1)
  {
    const auto id = static_cast<ComponentTypeID>(std::countr_zero(bits));
    Component* component = tables_[id][entity->index_];
    out[count++] = {id, component->serial_, component};
  }
  return count;
}

void EntityManager::sortBySerial(Attached* components, int count)
{
  std::sort(components, components + count,
            [](const Attached& a, const Attached& b) { return a.serial > b.serial; });
}

bool EntityManager::isAttached(const Entity* entity, const Attached& attached) const
{
  // The pointer is also compared, because a same-typed replacement attached by a handler sets the
  // same bit.
  return (entity->componentMask_ & (std::uint64_t{1} << attached.id)) != 0 &&
         tables_[attached.id][entity->index_] == attached.component;
}

void EntityManager::destroy(Entity* entity, const Attached& attached)
{
  tables_[attached.id][entity->index_] = nullptr;
  entity->componentMask_ &= ~(std::uint64_t{1} << attached.id);
  delete attached.component;
}

void EntityManager::dispatch(EntityManagerEvent type, Entity* entity, Component* component)
{
  EntityEventArgs args;
  args.type = type;
  args.entity = entity;
  args.component = component;
  Dispatch(type, &args);
}

void EntityManager::compactActive()
{
  // Drops every inactive record, including recycled ones already re-pushed, which are active again
  // and stay.
  std::erase_if(active_, [](const Entity* entity) { return !entity->IsActive(); });
  staleActive_ = 0;
}
} // namespace Velmor::ECS
