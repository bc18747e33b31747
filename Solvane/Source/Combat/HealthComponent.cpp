#include <Combat/HealthComponent.h>

#include <algorithm>

const Velmor::ECS::ComponentRegistration<HealthComponent> HealthComponent::registration =
    Velmor::ECS::ComponentRegistration<HealthComponent>("HealthComponent")
        .Member("max", &HealthComponent::maxHealth_);

HealthComponent::HealthComponent()
    : Component(Velmor::ECS::ComponentRegistrar::ID<HealthComponent>()),
      EventDispatcher<HealthComponentEvent>(this)
{
}

HealthComponent::HealthComponent(const HealthComponent& other)
    : Component(other), EventDispatcher<HealthComponentEvent>(this), maxHealth_(other.maxHealth_),
      health_(other.health_), invulnerable_(other.invulnerable_), nextModifierId_(other.nextModifierId_),
      modifiers_(other.modifiers_), lastDamage_(other.lastDamage_)
{
}

float HealthComponent::ApplyDamage(const std::shared_ptr<DamageInfo>& damage)
{
  if (damage && damage->kind >= 0 && damage->kind < DamageKindCount)
    lastDamage_[damage->kind] = damage;
  if (!damage || invulnerable_ || damage->amount == 0.0f)
    return health_;

  // A modifier may add or remove modifiers as it runs: each step looks the next one up afresh and
  // runs a copy. One removed during the hit no longer applies; one added waits for the next hit
  float amount = damage->amount;
  const int end = nextModifierId_;
  for (auto next = modifiers_.begin(); next != modifiers_.end() && next->first < end;)
  {
    const int id = next->first;
    const Modifier modifier = next->second;
    amount = modifier(amount);
    next = modifiers_.upper_bound(id);
  }

  health_ -= amount;
  if (health_ > maxHealth_)
    health_ = maxHealth_;

  HealthEventArgs args;
  args.damage = damage;
  args.amount = amount;
  Dispatch(HEALTH_DAMAGED, &args);
  // Again on every hit while at or below zero: whoever hears it makes the component invulnerable
  if (health_ <= 0.0f)
    Dispatch(HEALTH_DIED, &args);
  return health_;
}

float HealthComponent::Heal(float amount)
{
  if (invulnerable_ || amount <= 0.0f || health_ >= maxHealth_)
    return health_;
  const float before = health_;
  health_ = std::min(health_ + amount, maxHealth_);
  HealthEventArgs args;
  args.amount = before - health_;
  Dispatch(HEALTH_DAMAGED, &args);
  return health_;
}

int HealthComponent::AddDamageModifier(Modifier modifier)
{
  const int id = nextModifierId_++;
  modifiers_.emplace(id, std::move(modifier));
  return id;
}

void HealthComponent::RemoveDamageModifier(int id)
{
  modifiers_.erase(id);
}

std::shared_ptr<DamageInfo> HealthComponent::GetLastDamage(int kind) const
{
  if (kind < 0 || kind >= DamageKindCount)
    return nullptr;
  return lastDamage_[kind];
}
