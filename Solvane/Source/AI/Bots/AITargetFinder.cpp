/*
 * Registers AITargetFinder and stores its range squared; GetTarget resolves the stored unique id
 * through the owning entity's world on every call.
 */
#include <AI/Bots/AITargetFinder.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>

const Velmor::ECS::ComponentRegistration<AITargetFinder> AITargetFinder::registration =
    Velmor::ECS::ComponentRegistration<AITargetFinder>("AITargetFinder");

AITargetFinder::AITargetFinder() : Component(Velmor::ECS::ComponentRegistrar::ID<AITargetFinder>()) {}

AITargetFinder::AITargetFinder(float range) : AITargetFinder()
{
  // A range of 10 is kept as 100, so distance checks need no square root.
  rangeSquared_ = range * range;
}

Velmor::ECS::Entity* AITargetFinder::GetTarget() const
{
  if (target_ == NoTarget || GetEntity() == nullptr)
    return nullptr;
  return GetEntity()->GetWorld()->GetEntityUnique(static_cast<std::uint32_t>(target_));
}
