#pragma once

namespace Velmor::ECS
{
class World;

/// Base of the managers a world owns (entities, systems, tags, groups, utilities)
class WorldManager
{
public:
  explicit WorldManager(World* world) : world_(world) {}
  virtual ~WorldManager() = default;
  WorldManager(const WorldManager&) = delete;
  WorldManager& operator=(const WorldManager&) = delete;

  /// After every manager of the world exists
  virtual void OnInitialize() {}
  /// After the world file is loaded
  virtual void OnWorldLoaded() {}

  World* GetWorld() const { return world_; }

protected:
  World* world_;
};
} // namespace Velmor::ECS
