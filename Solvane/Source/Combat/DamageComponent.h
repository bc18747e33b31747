#pragma once

#include <Combat/DamageInfo.h>

#include <Velmor/Entity/Components/ComponentRegistrar.h>

#include <memory>

/// The damage an entity deals when it hits something (projectiles, explosions)
class DamageComponent : public Velmor::ECS::Component
{
public:
  DamageComponent();
  explicit DamageComponent(std::shared_ptr<DamageInfo> damage);

  std::shared_ptr<DamageInfo> Get() const { return damage_; }
  void Set(std::shared_ptr<DamageInfo> damage) { damage_ = std::move(damage); }

private:
  std::shared_ptr<DamageInfo> damage_;
};
