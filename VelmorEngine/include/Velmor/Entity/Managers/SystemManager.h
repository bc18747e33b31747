#pragma once

#include <Velmor/Entity/Managers/WorldManager.h>
#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Entity/Systems/SystemRegistrar.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <string>
#include <vector>

namespace Velmor::ECS
{
enum SystemManagerEvent
{
  /// The world file was loaded
  SM_WORLD_LOADED = 0,
  /// The screen showing the world gained or lost focus (FocusChangedArgs)
  SM_FOCUS_CHANGED = 1,
  /// World::Update (UpdateArgs)
  SM_UPDATE = 2,
  /// World::Draw
  SM_DRAW = 3
};

struct FocusChangedArgs : EventArgs
{
  bool focused = false;
};

/// SM_UPDATE's arguments: the step the world advances by
struct UpdateArgs : EventArgs
{
  /// Seconds
  float deltaTime = 0.0f;
};

/// Owns a world's entity systems, at most one per type. Sender of its events = this manager
class SystemManager : public WorldManager, public EventDispatcher<SystemManagerEvent>
{
public:
  /// Creates (without initialising) one system of every auto-add type
  explicit SystemManager(World* world);
  /// Removes and deletes the systems from the lowest priority to the highest
  ~SystemManager() override;

  /// Initialises the auto-added systems by priority, highest first (type-id order among equals),
  /// which is the order in which they connect to events and so the order in which they run
  void OnInitialize() override;
  /// Sends SM_WORLD_LOADED
  void OnWorldLoaded() override;

  /// Creates and initialises the system registered under the name. It connects now, so it runs
  /// after the systems that exist already, whatever its priority. An unknown name or a type the
  /// world has already are assertions
  EntitySystem* AddSystem(const std::string& name);
  template <typename T> T* AddSystem() { return static_cast<T*>(addSystem(SystemRegistrar::ID<T>())); }

  /// The world's system of type T, or null
  template <typename T> T* GetSystem() const { return static_cast<T*>(GetSystem(SystemTypeInfo<T>::id)); }
  EntitySystem* GetSystem(SystemTypeID id) const { return id < systems_.size() ? systems_[id] : nullptr; }

  /// Every system of the world, by priority (highest first, type-id order among equals)
  std::vector<EntitySystem*> GetSystems() const;

private:
  EntitySystem* addSystem(SystemTypeID id);
  EntitySystem* create(SystemTypeID id);

  // Indexed by system type id
  std::vector<EntitySystem*> systems_;
};
} // namespace Velmor::ECS
