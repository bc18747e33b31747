#pragma once

#include <Combat/DamageInfo.h>

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

enum HealthComponentEvent
{
  HEALTH_DAMAGED = 0,
  HEALTH_DIED = 1
};

/// Arguments of both health events; the sender is the HealthComponent
struct HealthEventArgs : Velmor::EventArgs
{
  std::shared_ptr<DamageInfo> damage;
  /// The amount after the modifiers
  float amount = 0.0f;
};

/// The health of anything that can be hurt. Registered as "HealthComponent" ("max")
class HealthComponent : public Velmor::ECS::Component, public Velmor::EventDispatcher<HealthComponentEvent>
{
public:
  using Modifier = std::function<float(float)>;

  HealthComponent();
  /// Takes the values; the copy starts without subscribers
  HealthComponent(const HealthComponent& other);

  /// Returns the health afterwards. A null record, a zero amount or invulnerability change
  /// nothing; any non-null record still becomes the last damage of its kind
  float ApplyDamage(const std::shared_ptr<DamageInfo>& damage);

  /// Restores health up to the maximum. A heal is nobody's damage: no modifier sees it and it
  /// becomes no last damage. Tells of it as HEALTH_DAMAGED with a null record and the negative
  /// amount, so the health shown follows. Returns the health afterwards; ignored while invulnerable
  float Heal(float amount);

  /// Filters each later amount, in the order added; ids are never reused. A modifier may add or
  /// remove modifiers while it runs: the removed ones skip the rest of the hit, the added ones
  /// start with the next
  int AddDamageModifier(Modifier modifier);
  void RemoveDamageModifier(int id);

  /// The most recent record of that kind, or null
  std::shared_ptr<DamageInfo> GetLastDamage(int kind) const;

  float GetHealth() const { return health_; }
  float GetMaxHealth() const { return maxHealth_; }
  bool IsInvulnerable() const { return invulnerable_; }
  void SetInvulnerable(bool invulnerable) { invulnerable_ = invulnerable; }

  static const Velmor::ECS::ComponentRegistration<HealthComponent> registration;

private:
  float maxHealth_ = 100.0f;
  // Not read from files: a creature starts at 100 whatever its maximum
  float health_ = 100.0f;
  bool invulnerable_ = false;
  int nextModifierId_ = 0;
  // Ids grow, so the map's order is the order of adding
  std::map<int, Modifier> modifiers_;
  std::array<std::shared_ptr<DamageInfo>, DamageKindCount> lastDamage_;
};
