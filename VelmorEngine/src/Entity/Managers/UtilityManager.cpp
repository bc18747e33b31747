/*
 * Holds timers and tweens for each entity, keyed by unique id; the first GetTimers or GetTweens
 * call creates both, and RemoveEntity drops them together.
 */
#include <Velmor/Entity/Managers/UtilityManager.h>

#include <Velmor/Entity/Entity.h>

namespace Velmor::ECS
{
UtilityManager::Groups& UtilityManager::groups(const Entity* entity)
{
  // try_emplace default-constructs the pair only when the id is absent; otherwise the existing
  // pair is returned.
  return groups_.try_emplace(entity->GetUniqueID()).first->second;
}

TimerGroup& UtilityManager::GetTimers(const Entity* entity)
{
  return groups(entity).timers;
}

TweenGroup& UtilityManager::GetTweens(const Entity* entity)
{
  return groups(entity).tweens;
}

void UtilityManager::RemoveEntity(const Entity* entity)
{
  groups_.erase(entity->GetUniqueID());
}
} // namespace Velmor::ECS
