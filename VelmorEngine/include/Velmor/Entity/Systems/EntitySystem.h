#pragma once

#include <Velmor/Entity/Systems/SystemRegistrar.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/Tween.h>

#include <cstdint>

namespace Velmor::ECS
{
class SystemManager;
class World;

/// Base of every entity system. Systems never get calls from the world: they connect to the
/// system manager's events (SM_UPDATE, SM_DRAW) in OnInitialize, and the order in which systems
/// connect (by priority, higher first) is the order in which they run
class EntitySystem
{
public:
  EntitySystem(World* world, std::int32_t priority) : world_(world), priority_(priority) {}
  EntitySystem(const EntitySystem&) = delete;
  EntitySystem& operator=(const EntitySystem&) = delete;

  /// Connect to events
  virtual void OnInitialize() {}
  /// Disconnect from events
  virtual void OnRemove() {}
  /// Cancels the system's timers and tweens
  virtual ~EntitySystem() = default;

  SystemTypeID GetTypeID() const { return typeId_; }
  std::uint64_t GetTypeMask() const { return typeMask_; }
  std::int32_t GetPriority() const { return priority_; }
  World* GetWorld() const { return world_; }
  /// Group 1: paused while the world's screen lacks focus
  TimerGroup& GetTimers() { return timers_; }
  /// Group 7: paused while the world's screen lacks focus
  TweenGroup& GetTweens() { return tweens_; }

protected:
  World* world_;
  TimerGroup timers_{TimerGroups::Gameplay};
  TweenGroup tweens_{TweenGroups::Gameplay};

private:
  friend class SystemManager;

  SystemTypeID typeId_ = InvalidSystemType;
  std::uint64_t typeMask_ = 0;
  std::int32_t priority_;
};
} // namespace Velmor::ECS
