/*
 * Keeps the active entities that match filter_ and caches their filter components in one flat
 * cells_ array. Each row is stride_ cells: the entity, then one component pointer for each type in
 * the all-of mask, in ascending type-id order. positions_ maps an entity's index to its row number
 * plus one, with 0 meaning not a member. Membership follows the entity manager's component and
 * removal events, and each SM_UPDATE runs a pass. A removal during a walk (walking_ > 0) leaves a
 * null row, counted in holes_, for compact to close; any other removal moves the last row into the
 * gap.
 */
#include <Velmor/Entity/Systems/FilterSystem.h>

#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>

#include <algorithm>

namespace Velmor::ECS
{
void FilterSystem::OnInitialize()
{
  // Only the all-of types are cached in rows.
  rowMask_ = filter_.all;
  // Example: two all-of types give rows of 3 cells.
  stride_ = 1 + static_cast<std::size_t>(std::popcount(rowMask_));
  EntityManager* entities = world_->GetEntityManager();
  entities->Connect(EM_COMPONENT_ADDED, this, &FilterSystem::onComponentChanged);
  entities->Connect(EM_COMPONENT_REMOVED, this, &FilterSystem::onComponentChanged);
  entities->Connect(EM_ENTITY_REMOVED, this, &FilterSystem::onEntityRemoved);
  world_->GetSystemManager()->Connect(SM_UPDATE, this, &FilterSystem::onUpdate);
  // A system added to a running world takes the live entities that match already
  for (Entity* entity : entities->GetActiveEntities())
    if (entity->GetState() == Entity::StateActive && filter_.Matches(entity->GetComponentMask()))
      join(entity);
}

void FilterSystem::OnRemove()
{
  EntityManager* entities = world_->GetEntityManager();
  entities->Disconnect(EM_COMPONENT_ADDED, this, &FilterSystem::onComponentChanged);
  entities->Disconnect(EM_COMPONENT_REMOVED, this, &FilterSystem::onComponentChanged);
  entities->Disconnect(EM_ENTITY_REMOVED, this, &FilterSystem::onEntityRemoved);
  world_->GetSystemManager()->Disconnect(SM_UPDATE, this, &FilterSystem::onUpdate);
}

bool FilterSystem::IsMember(const Entity* entity) const
{
  const std::uint32_t index = entity->GetIndex();
  // The row must also hold this exact entity pointer, not only a non-zero position.
  return index < positions_.size() && positions_[index] != 0 && memberAt(positions_[index] - 1) == entity;
}

std::vector<Entity*> FilterSystem::GetMembers() const
{
  std::vector<Entity*> members;
  members.reserve(GetMemberCount());
  // Rows whose entity is null were left by removals during a walk and are skipped.
  for (std::size_t i = 0; i < cells_.size(); i += stride_)
    if (Entity* entity = cells_[i].entity)
      members.push_back(entity);
  return members;
}

void FilterSystem::RunPass()
{
  Begin();
  ProcessMembers();
  End();
}

void FilterSystem::ProcessMembers()
{
  // Process gets only the entity; the cached component pointers are unused here.
  walk([this](Entity* entity, Component* const*) { Process(entity); });
}

std::size_t FilterSystem::column(std::uint64_t mask) const
{
  Assert(std::popcount(mask) == 1 && (rowMask_ & mask) == mask,
         "ForEachMember takes the filter's all-of types only.");
  // The column is the number of row types below this bit. Example: rowMask_ 0b1011 and mask 0b1000
  // give mask - 1 = 0b0111, and 0b1011 & 0b0111 = 0b0011 has 2 bits, so the type is the third
  // component cell.
  return static_cast<std::size_t>(std::popcount(rowMask_ & (mask - 1)));
}

void FilterSystem::onComponentChanged(void*, EntityEventArgs* args)
{
  Entity* entity = args->entity;
  // One handler serves both events: a change that still matches joins or refreshes, and anything
  // else leaves. leave returns for non-members.
  if (entity->GetState() == Entity::StateActive && filter_.Matches(entity->GetComponentMask()))
    join(entity);
  else
    leave(entity);
}

void FilterSystem::onEntityRemoved(void*, EntityEventArgs* args)
{
  // A matching entity is dropped here; leave returns for any entity that is not a member.
  if (filter_.Matches(args->entity->GetComponentMask()))
    leave(args->entity);
}

void FilterSystem::onUpdate(void*, EventArgs*)
{
  RunPass();
}

void FilterSystem::join(Entity* entity)
{
  const std::uint32_t index = entity->GetIndex();
  if (IsMember(entity))
  {
    // A component may have been swapped for another of its type (a handler re-adding it)
    Component** row = rowOf(positions_[index] - 1);
    for (std::uint64_t bits = rowMask_; bits != 0; bits &= bits - 1)
      *row++ = entity->GetComponent(static_cast<ComponentTypeID>(std::countr_zero(bits)));
    return;
  }
  if (index >= positions_.size())
    positions_.resize(index * 2 + 2, 0);
  cells_.push_back(Cell{entity});
  for (std::uint64_t bits = rowMask_; bits != 0; bits &= bits - 1)
  {
    Cell cell;
    cell.component = entity->GetComponent(static_cast<ComponentTypeID>(std::countr_zero(bits)));
    cells_.push_back(cell);
  }
  // The row count after the push is this row's number plus one, e.g. 6 cells at stride 3 gives 2
  // for row 1.
  positions_[index] = static_cast<std::uint32_t>(cells_.size() / stride_);
  ++memberCount_;
}

void FilterSystem::leave(Entity* entity)
{
  if (!IsMember(entity))
    return;
  const std::uint32_t index = entity->GetIndex();
  const std::size_t position = positions_[index] - 1;
  positions_[index] = 0;
  --memberCount_;
  // Rows must not move while a walk is running, so the row is only emptied.
  if (walking_ > 0)
  {
    memberAt(position) = nullptr;
    ++holes_;
    return;
  }
  // The last row fills the gap
  const std::size_t last = cells_.size() - stride_;
  if (position * stride_ != last)
  {
    std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(last), stride_,
                cells_.begin() + static_cast<std::ptrdiff_t>(position * stride_));
    // The moved row's entity gets its new position recorded.
    positions_[memberAt(position)->GetIndex()] = static_cast<std::uint32_t>(position + 1);
  }
  cells_.resize(last);
}

void FilterSystem::compact()
{
  std::size_t kept = 0;
  for (std::size_t i = 0; i < cells_.size(); i += stride_)
    if (Entity* entity = cells_[i].entity)
    {
      if (kept * stride_ != i)
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(i), stride_,
                    cells_.begin() + static_cast<std::ptrdiff_t>(kept * stride_));
      // Stores the row number plus one, matching the encoding join uses.
      positions_[entity->GetIndex()] = static_cast<std::uint32_t>(++kept);
    }
  cells_.resize(kept * stride_);
  holes_ = 0;
}
} // namespace Velmor::ECS
