#pragma once

#include <Velmor/Entity/Camera.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Filter.h>
#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/Json.h>
#include <Velmor/Utilities/TypeKey.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Velmor
{
class Screen;
} // namespace Velmor

namespace Velmor::ECS
{
class EntityManager;
class GroupManager;
class SystemManager;
class TagManager;
class UtilityManager;
class WorldManager;

/// One self-contained simulation: its managers, its entity systems, a camera and the attributes of
/// its world file. The screen that shows it calls Update and Draw once per frame
class World
{
public:
  /// Creates the managers (entity, system, tag, group, utility) and initialises them in that
  /// order, which creates and initialises the auto-added systems
  World();
  /// Deletes the managers in reverse order: systems are removed before the entities go
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Advances the world by `deltaTime` seconds: removes the entities whose deletion was requested
  /// (newest request first), sends SM_UPDATE with the step, then moves the camera. The caller
  /// chooses the step (the frame's time on screen, a fixed step headless)
  void Update(float deltaTime);
  /// The step of the update in progress, or of the last one
  float GetDeltaTime() const { return deltaTime_; }
  /// Sends SM_DRAW
  void Draw();

  /// A new entity with a default Transform, active and announced (EM_ENTITY_ADDED)
  Entity* CreateEntity();
  /// The same, with the components of an entity template (EntitySerializer)
  Entity* CreateEntity(const std::string& templateName);
  /// The same, with an inline entry of a world file (EntitySerializer)
  Entity* CreateEntityFromJson(const Json& entry);
  /// The shared path of every entity made by the world: creates the entity, lets
  /// `loadComponents` attach components without events (EntityManager::AttachComponent), adds a
  /// default Transform when none came, activates the entity (each component's OnInitialize and
  /// EM_COMPONENT_ADDED, in type-id order) and sends EM_ENTITY_ADDED. The entity-file readers
  /// build template and inline entities on it
  Entity* BuildEntity(const std::function<void(Entity*)>& loadComponents);
  /// Sends EM_ENTITY_REMOVED at once and queues the removal for the next Update; nothing for an
  /// entity that is not live (already deleted, or removed)
  void DeleteEntity(Entity* entity);
  /// Entity deletions waiting for the next Update
  std::size_t GetPendingDeletions() const { return deletionQueue_.size(); }

  /// The active entity with that unique id, or null
  Entity* GetEntityUnique(std::uint32_t uniqueId) const;
  /// The entity the tag names, or null
  Entity* GetEntityByTag(const std::string& tag) const;
  /// The group's members; a name nobody used gets an empty group
  std::vector<Entity*>& GetGroup(const std::string& group);
  /// Active entities that match, in order of creation
  std::vector<Entity*> GetEntities(const Filter& filter);

  /// A member of the world file's "attributes" (null when absent)
  const Json& GetAttribute(const std::string& name) const { return attributes_[name]; }
  const Json& GetAttributes() const { return attributes_; }
  void SetAttributes(const Json& attributes) { attributes_ = attributes; }

  /// Reads "<name>.world" (WorldSerializer), then FinishLoading
  void Load(const std::string& name);
  /// The end of loading a world file: every manager's OnWorldLoaded in creation order
  /// (SM_WORLD_LOADED), then the world counts as loaded. A world is loaded once: a second time
  /// is an assertion
  void FinishLoading();
  bool IsLoaded() const { return loaded_; }

  EntityManager* GetEntityManager() const { return entityManager_; }
  SystemManager* GetSystemManager() const { return systemManager_; }
  TagManager* GetTagManager() const { return tagManager_; }
  GroupManager* GetGroupManager() const { return groupManager_; }
  UtilityManager* GetUtilityManager() const { return utilityManager_; }
  /// The manager of class T, or null
  template <typename T> T* GetManager() const
  {
    auto found = managersByType_.find(TypeKey<T>());
    return found == managersByType_.end() ? nullptr : static_cast<T*>(found->second);
  }

  Camera& GetCamera() { return camera_; }
  /// The screen that shows the world, set by that screen
  Screen* GetOwner() const { return owner_; }
  void SetOwner(Screen* owner) { owner_ = owner; }
  /// Whether whoever shows the world lets its players act now (a screen under an overlay does not).
  /// A world nobody shows (tests, a headless match) always has the focus
  bool HasFocus() const { return !focus_ || focus_(); }
  void SetFocusSource(std::function<bool()> focus) { focus_ = std::move(focus); }

private:
  template <typename T> T* addManager()
  {
    Assert(managersByType_.find(TypeKey<T>()) == managersByType_.end(), "This manager type already exists.");
    T* manager = new T(this);
    managersByType_[TypeKey<T>()] = manager;
    managers_.push_back(manager);
    return manager;
  }

  std::function<bool()> focus_;
  std::vector<Entity*> deletionQueue_;
  std::unordered_map<std::uint32_t, WorldManager*> managersByType_;
  std::vector<WorldManager*> managers_;
  EntityManager* entityManager_ = nullptr;
  SystemManager* systemManager_ = nullptr;
  TagManager* tagManager_ = nullptr;
  GroupManager* groupManager_ = nullptr;
  UtilityManager* utilityManager_ = nullptr;
  Camera camera_;
  Json attributes_;
  float deltaTime_ = 0.0f;
  bool loaded_ = false;
  Screen* owner_ = nullptr;
};
} // namespace Velmor::ECS
