#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmor
{
class TimerGroup;
class TweenGroup;
} // namespace Velmor

namespace Velmor::ECS
{
class EntityManager;
class Transform;
class World;

/// One table per component type id, indexed by entity index
using ComponentTables = std::array<std::vector<Component*>, MaxComponentTypes>;

/// A game object: a slot in its world's entity manager plus a mask of the component types it has.
/// The record is recycled after removal, so code that keeps an entity across frames keeps its
/// unique id and looks it up again (World::GetEntityUnique)
class Entity
{
public:
  static constexpr std::uint32_t StateDeleting = 1u << 0;
  static constexpr std::uint32_t StateActive = 1u << 1;

  /// Only the entity manager can make the key
  class Key
  {
    friend class EntityManager;
    Key() = default;
  };
  Entity(Key, EntityManager* manager, World* world, std::uint32_t index, ComponentTables* tables,
         EventDispatcher<int>* events);
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  /// The attached component of type T, or null
  template <typename T> T* GetComponent() const
  {
    // An unregistered T has mask 0 and is never attached
    if ((componentMask_ & ComponentTypeInfo<T>::mask) == 0)
      return nullptr;
    return static_cast<T*>((*tables_)[ComponentTypeInfo<T>::id][index_]);
  }
  /// The attached component of that type id, or null
  Component* GetComponent(ComponentTypeID typeId) const
  {
    if (typeId >= MaxComponentTypes || (componentMask_ & (std::uint64_t{1} << typeId)) == 0)
      return nullptr;
    return (*tables_)[typeId][index_];
  }
  /// True when every bit of the mask is attached
  bool HasComponent(std::uint64_t mask) const { return (componentMask_ & mask) == mask; }
  template <typename T> bool HasComponent() const
  {
    return ComponentTypeInfo<T>::mask != 0 && HasComponent(ComponentTypeInfo<T>::mask);
  }

  /// Attaches a component (the entity manager takes ownership); see EntityManager::AddComponent
  void AddComponent(Component* component);
  /// Detaches and destroys the component of that type, if any
  void RemoveComponent(ComponentTypeID typeId);
  template <typename T> void RemoveComponent()
  {
    if (ComponentTypeInfo<T>::id != InvalidComponentType)
      RemoveComponent(ComponentTypeInfo<T>::id);
  }

  /// Requests deletion: the entity is removed at the start of the next world update. Only a live
  /// entity (state exactly active) can be deleted; later calls do nothing
  void Delete();

  bool IsActive() const { return (state_ & StateActive) != 0; }
  bool IsDeleting() const { return (state_ & StateDeleting) != 0; }
  std::uint32_t GetState() const { return state_; }
  std::uint32_t GetIndex() const { return index_; }
  std::uint32_t GetUniqueID() const { return uniqueId_; }
  std::uint64_t GetComponentMask() const { return componentMask_; }
  Transform* GetTransform() const { return transform_; }
  World* GetWorld() const { return world_; }
  EntityManager* GetEntityManager() const { return manager_; }

  /// The entity's own events (ids chosen by their users, e.g. collisions); sender = the entity.
  /// Handlers are dropped when the entity is removed
  EventDispatcher<int>& GetEvents() const { return *events_; }

  // Conveniences over the world's managers
  void SetTag(const std::string& tag);
  /// Empty text when the entity has no tag
  const std::string& GetTag() const;
  void AddToGroup(const std::string& group);
  void RemoveFromGroup(const std::string& group);
  /// The groups joined, in order of joining
  const std::vector<std::string>& GetGroups() const;
  /// This entity's timer group (group 0), made on first use and cancelled with the entity
  TimerGroup& GetTimers() const;
  /// This entity's tween group (group 0), made on first use and cancelled with the entity
  TweenGroup& GetTweens() const;

private:
  friend class EntityManager;
  friend class World;

  std::uint64_t componentMask_ = 0;
  ComponentTables* tables_;
  std::uint32_t state_ = StateActive;
  std::uint32_t index_;
  std::uint32_t uniqueId_ = 0;
  World* world_;
  EntityManager* manager_;
  Transform* transform_ = nullptr;
  EventDispatcher<int>* events_;
};
} // namespace Velmor::ECS
