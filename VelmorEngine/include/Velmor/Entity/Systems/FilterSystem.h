#pragma once

#include <Velmor/Entity/Filter.h>
#include <Velmor/Entity/Systems/EntityProcessor.h>
#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmor::ECS
{
struct EntityEventArgs;

/// A system that processes, on every SM_UPDATE, the live entities matching its filter. An entity
/// joins when a component change makes it match, and leaves when a change makes it stop matching
/// or its deletion is requested (at once, even in the middle of a pass). The subclass builds the
/// filter in its constructor:
///   MoveSystem(World* world) : FilterSystem(world, 0) { filter_.All<Transform, Velocity>(); }
class FilterSystem : public EntitySystem, public EntityProcessor
{
public:
  FilterSystem(World* world, std::int32_t priority, const Filter& filter = {})
      : EntitySystem(world, priority), filter_(filter)
  {
  }

  /// Connects the membership checks and the pass, and takes the live entities that match
  void OnInitialize() override;
  void OnRemove() override;

  const Filter& GetFilter() const { return filter_; }
  std::size_t GetMemberCount() const { return members_.size() - holes_; }
  bool IsMember(const Entity* entity) const;
  /// The members, in processing order
  std::vector<Entity*> GetMembers() const;

protected:
  /// Begin, Process for each member, End
  void RunPass();

  Filter filter_;

private:
  void onComponentChanged(void* sender, EntityEventArgs* args);
  void onEntityRemoved(void* sender, EntityEventArgs* args);
  void onUpdate(void* sender, EventArgs* args);
  void join(Entity* entity);
  void leave(Entity* entity);
  void compact();

  // Members packed for the pass, plus each entity index's position + 1 (0: not a member). An
  // entity that leaves during a pass leaves a hole, closed after the pass
  std::vector<Entity*> members_;
  std::vector<std::uint32_t> positions_;
  std::size_t holes_ = 0;
  bool passing_ = false;
};
} // namespace Velmor::ECS
