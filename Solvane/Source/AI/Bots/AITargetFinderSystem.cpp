/*
 * Each frame, for each entity with an AITargetFinder, either confirms the current target or
 * searches the "players" group for a new one. The winner's unique id is written into the finder.
 */
#include <AI/Bots/AITargetFinderSystem.h>

#include <AI/Bots/AITargetFinder.h>
#include <Abilities/PlayerComponent.h>
#include <Combat/HealthComponent.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>

using Velmor::ECS::Entity;

VELMOR_REGISTER_SYSTEM(AITargetFinderSystem, true);

namespace
{
float distanceSquared(const Entity* a, const Entity* b)
{
  const Velmor::Vector3& p = a->GetTransform()->GetWorldPosition();
  const Velmor::Vector3& q = b->GetTransform()->GetWorldPosition();
  const float dx = p.x - q.x;
  const float dy = p.y - q.y;
  return dx * dx + dy * dy;
}
} // namespace

AITargetFinderSystem::AITargetFinderSystem(Velmor::ECS::World* world) : FilterSystem(world, 0)
{
  filter_.All<AITargetFinder>();
}

void AITargetFinderSystem::Process(Entity* entity)
{
  AITargetFinder& finder = *entity->GetComponent<AITargetFinder>();
  if (finder.target_ != AITargetFinder::NoTarget)
  {
    Entity* target = finder.GetTarget();
    // A kept target survives while it resolves, stays within range (the boundary counts) and has
    // positive health or no health component at all.
    if (target != nullptr && distanceSquared(entity, target) <= finder.rangeSquared_)
    {
      const auto* health = target->GetComponent<HealthComponent>();
      if (health == nullptr || health->GetHealth() > 0.0f)
        return;
    }
    // Any failed check clears the target before the search, so a search that finds nobody leaves
    // NoTarget.
    finder.target_ = AITargetFinder::NoTarget;
  }

  // The search starts at the range squared and compares strictly, so a new target must lie inside
  // the range. For example, range 40 gives 1600, and a player offset by (30, 20), at 1300, wins.
  // On ties the earlier candidate stays.
  float nearest = finder.rangeSquared_;
  for (Entity* candidate : world_->GetGroup("players"))
  {
    // The creature a player lives in now: a dying one has let go of its record
    const PlayerComponent* player = candidate->GetComponent<PlayerComponent>();
    if (!player || !player->GetInformation() || player->GetInformation()->entity != candidate)
      continue;
    if (candidate == entity || !candidate->IsActive() || candidate->IsDeleting())
      continue;
    const float distance = distanceSquared(entity, candidate);
    if (distance < nearest)
    {
      nearest = distance;
      finder.target_ = static_cast<std::int32_t>(candidate->GetUniqueID());
    }
  }
}
