#pragma once

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Filter.h>
#include <Velmor/Entity/Managers/WorldManager.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmor::ECS
{
class EntitySerializer;

enum EntityManagerEvent
{
  /// A component was attached, or a new entity was activated (once per component)
  EM_COMPONENT_ADDED = 0,
  /// A component is detached, or its entity removed (before the component is destroyed)
  EM_COMPONENT_REMOVED = 1,
  /// A new entity was created and activated by the world
  EM_ENTITY_ADDED = 2,
  /// Deletion of the entity was requested (sent at once; removal waits for the next update)
  EM_ENTITY_REMOVED = 3
};

struct EntityEventArgs : EventArgs
{
  EntityManagerEvent type = EM_ENTITY_ADDED;
  Entity* entity = nullptr;
  /// Null for entity events
  Component* component = nullptr;
};

/// Owns a world's entities and their components. Components sit in one table per type, indexed by
/// entity index; entity records live in storage that never moves and are recycled last-in
/// first-out with a new unique id. Sender of its events = this manager
class EntityManager : public WorldManager, public EventDispatcher<EntityManagerEvent>
{
public:
  explicit EntityManager(World* world);
  /// Destroys the components of every remaining entity, without events
  ~EntityManager() override;

  /// A new empty active entity (no components yet, not announced)
  Entity* Create();

  /// Attaches, initialises and announces a component; the manager owns it from here. A second
  /// component of a type the entity has is an assertion
  void AddComponent(Entity* entity, Component* component);
  /// Attaches a component without initialising or announcing it (entity loading); ActivateEntity
  /// does both later
  void AttachComponent(Entity* entity, Component* component);
  /// Detaches and destroys the entity's component of that type; nothing when it has none
  void RemoveComponent(Entity* entity, ComponentTypeID typeId, bool suppressEvent = false);

  /// Initialises and announces every component of a newly loaded entity, in type-id order
  void ActivateEntity(Entity* entity);
  /// Removes a deleted entity: component events newest first, components destroyed in the same
  /// order, the record freed for reuse. Nothing for an entity that is no longer active
  void RemoveEntity(Entity* entity);

  /// Active entities that match, in order of creation
  std::vector<Entity*> GetEntities(const Filter& filter);
  /// Every active entity in order of creation
  const std::vector<Entity*>& GetActiveEntities();
  /// The active entity with that unique id, or null
  Entity* GetEntityUnique(std::uint32_t uniqueId) const;
  std::size_t GetActiveCount() const { return byUniqueId_.size(); }

  /// Prefix of entity template names (the entity file reader's folder)
  void SetTemplateFolder(const std::string& folder) { templateFolder_ = folder; }
  const std::string& GetTemplateFolder() const { return templateFolder_; }
  /// The reader of this manager's templates and inline entities, with its template cache
  EntitySerializer& GetSerializer();

private:
  // An attached component as found before handlers ran: id and serial are read while it surely
  // exists, so later checks need not touch a component a handler may have destroyed
  struct Attached
  {
    ComponentTypeID id;
    std::uint32_t serial;
    Component* component;
  };

  void store(Entity* entity, Component* component);
  // In type-id order
  int collect(const Entity* entity, Attached* out) const;
  // Newest first
  static void sortBySerial(Attached* components, int count);
  bool isAttached(const Entity* entity, const Attached& attached) const;
  void destroy(Entity* entity, const Attached& attached);
  void dispatch(EntityManagerEvent type, Entity* entity, Component* component);
  void compactActive();

  ComponentTables tables_;
  std::deque<Entity> entities_;
  std::deque<EventDispatcher<int>> entityEvents_;
  std::vector<Entity*> active_;
  // Removed entities stay in active_ until the next read of the list, so a burst of removals
  // costs one pass instead of one erase each
  std::size_t staleActive_ = 0;
  std::vector<Entity*> free_;
  std::unordered_map<std::uint32_t, Entity*> byUniqueId_;
  std::uint32_t nextIndex_ = 0;
  std::uint32_t nextUniqueId_ = 0;
  std::uint32_t nextSerial_ = 0;
  std::string templateFolder_;
  std::shared_ptr<EntitySerializer> serializer_;
};
} // namespace Velmor::ECS
