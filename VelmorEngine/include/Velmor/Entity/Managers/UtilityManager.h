#pragma once

#include <Velmor/Entity/Managers/WorldManager.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/Tween.h>

#include <cstdint>
#include <unordered_map>

namespace Velmor::ECS
{
class Entity;

/// Per-entity timer and tween groups (group 0: they keep running under overlays), made on first
/// use and cancelled when the entity is removed
class UtilityManager : public WorldManager
{
public:
  explicit UtilityManager(World* world) : WorldManager(world) {}

  TimerGroup& GetTimers(const Entity* entity);
  TweenGroup& GetTweens(const Entity* entity);
  /// Called when the entity is removed: its timers and tweens are cancelled without callbacks
  void RemoveEntity(const Entity* entity);

private:
  struct Groups
  {
    TimerGroup timers{TimerGroups::Entity};
    TweenGroup tweens{TweenGroups::Entity};
  };
  Groups& groups(const Entity* entity);

  // Node-based: references handed out stay valid while the map grows
  std::unordered_map<std::uint32_t, Groups> groups_;
};
} // namespace Velmor::ECS
