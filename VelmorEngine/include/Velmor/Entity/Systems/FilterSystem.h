#pragma once

#include <Velmor/Entity/Filter.h>
#include <Velmor/Entity/Systems/EntityProcessor.h>
#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Velmor::ECS
{
struct EntityEventArgs;

/// A system that processes, on every SM_UPDATE, the live entities matching its filter. An entity
/// joins when a component change makes it match, and leaves when a change makes it stop matching
/// or its deletion is requested (at once, even in the middle of a pass). The subclass builds the
/// filter in its constructor:
///   MoveSystem(World* world) : FilterSystem(world, 0) { filter_.All<Transform, Velocity>(); }
/// A system that wants no call per entity overrides ProcessMembers and walks the members itself;
/// the components of the filter's all-of types come with each member, so no lookup is needed:
///   void ProcessMembers() override
///   {
///     ForEachMember<Transform, Velocity>([](Entity*, Transform& t, Velocity& v) { ... });
///   }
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
  std::size_t GetMemberCount() const { return memberCount_; }
  bool IsMember(const Entity* entity) const;
  /// The members, in processing order
  std::vector<Entity*> GetMembers() const;

protected:
  /// Begin, ProcessMembers, End
  void RunPass();
  /// The pass body: Process for each member, in order
  virtual void ProcessMembers();

  /// Calls fn(entity, T&...) for each member in processing order. Every T is one of the filter's
  /// all-of types. A member that leaves meanwhile (deleted, or no longer matching) is skipped from
  /// then on; one that joins waits for the next walk
  template <typename... T, typename F> void ForEachMember(F&& fn)
  {
    const std::size_t columns[] = {column(ComponentRegistrar::Mask<T>())..., 0};
    walk([&](Entity* entity, Component* const* row)
         { call<T...>(fn, entity, row, columns, std::index_sequence_for<T...>{}); });
  }

  Filter filter_;

private:
  void onComponentChanged(void* sender, EntityEventArgs* args);
  void onEntityRemoved(void* sender, EntityEventArgs* args);
  void onUpdate(void* sender, EventArgs* args);
  void join(Entity* entity);
  void leave(Entity* entity);
  void compact();
  // Position of the type's components in a member's row; asserts the type is an all-of type
  std::size_t column(std::uint64_t mask) const;

  template <typename F> void walk(F&& visit)
  {
    // Rows are read by position each time: a visit may add members (and so move the storage)
    Walking walking(*this);
    const std::size_t count = cells_.size() / stride_;
    for (std::size_t i = 0; i < count; ++i)
    {
      if (i + Prefetch < count)
      {
        const Cell* ahead = cells_.data() + (i + Prefetch) * stride_;
        for (std::size_t c = 1; c < stride_; ++c)
          __builtin_prefetch(ahead[c].component);
      }
      const Cell* row = cells_.data() + i * stride_;
      if (row->entity != nullptr)
        visit(row->entity, &row[1].component);
    }
  }
  // Holes are closed once the outermost walk ends, even when a visit throws
  struct Walking
  {
    explicit Walking(FilterSystem& system) : system(system) { ++system.walking_; }
    ~Walking()
    {
      if (--system.walking_ == 0 && system.holes_ > 0)
        system.compact();
    }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;
    FilterSystem& system;
  };
  template <typename... T, typename F, std::size_t... I>
  static void call(F& fn, Entity* entity, Component* const* row, const std::size_t* columns,
                   std::index_sequence<I...>)
  {
    fn(entity, static_cast<T&>(*row[columns[I]])...);
  }
  Component** rowOf(std::size_t position) { return &cells_[position * stride_ + 1].component; }
  Entity*& memberAt(std::size_t position) { return cells_[position * stride_].entity; }
  Entity* memberAt(std::size_t position) const { return cells_[position * stride_].entity; }

  // How far ahead a walk asks for the components of later members
  static constexpr std::size_t Prefetch = 8;

  union Cell
  {
    Entity* entity;
    Component* component;
  };
  // One row per member, packed for the pass: the entity (null once it left during a walk: a hole,
  // closed after the walk), then its components of the all-of types in type-id order. Beside it
  // each entity index's position + 1 (0: not a member)
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> positions_;
  // The all-of mask the rows were laid out for (the filter is final once the system initialises)
  std::uint64_t rowMask_ = 0;
  std::size_t stride_ = 1;
  std::size_t memberCount_ = 0;
  std::size_t holes_ = 0;
  int walking_ = 0;
};
} // namespace Velmor::ECS
