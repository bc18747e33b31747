/*
 * Registers the ability marker components and gives each constructor its registered component id.
 * CreatorComponent resolves its stored unique id through the world of the entity it sits on.
 * BombInfo::Spiders builds a bomb description that carries only spider values.
 */
#include <Abilities/Shared/AbilityComponents.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_COMPONENT(CreatorComponent);
VELMOR_REGISTER_COMPONENT(StunComponent);
VELMOR_REGISTER_COMPONENT(MineComponent);
VELMOR_REGISTER_COMPONENT(AOEComponent);
VELMOR_REGISTER_COMPONENT(BombInfo);

CreatorComponent::CreatorComponent() : Component(ComponentRegistrar::ID<CreatorComponent>()) {}

CreatorComponent::CreatorComponent(std::uint32_t creator)
    : Component(ComponentRegistrar::ID<CreatorComponent>()), creator(creator)
{
}

Entity* CreatorComponent::FindCreator() const
{
  const Entity* entity = GetEntity();
  // Null while the component is not on an entity; otherwise the world's lookup of the unique id
  // decides what comes back.
  return entity ? entity->GetWorld()->GetEntityUnique(creator) : nullptr;
}

StunComponent::StunComponent() : Component(ComponentRegistrar::ID<StunComponent>()) {}

StunComponent::StunComponent(float duration)
    : Component(ComponentRegistrar::ID<StunComponent>()), duration(duration)
{
}

MineComponent::MineComponent() : Component(ComponentRegistrar::ID<MineComponent>()) {}

AOEComponent::AOEComponent() : Component(ComponentRegistrar::ID<AOEComponent>()) {}

BombInfo::BombInfo() : Component(ComponentRegistrar::ID<BombInfo>()) {}

BombInfo::BombInfo(float radiusSquared, float damage, float knockback, TimeSpan flash)
    : Component(ComponentRegistrar::ID<BombInfo>()), radiusSquared(radiusSquared), damage(damage),
      knockback(knockback), flash(flash)
{
}

BombInfo* BombInfo::Spiders(int count, float life, float damage)
{
  // Allocated with new for the caller to hand on, for instance to AddComponent; radius, damage,
  // knockback and flash keep their defaults, so only the spider fields carry values.
  BombInfo* info = new BombInfo();
  info->spiderCount = count;
  info->spiderLife = life;
  info->spiderDamage = damage;
  return info;
}
