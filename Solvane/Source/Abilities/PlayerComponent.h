#pragma once

#include <Abilities/AbilityManager.h>
#include <Players/PlayerInformation.h>

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Math/Vector3.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Utilities/TimeSpan.h>

namespace Velmor
{
class ParticleEmitter;
}

/// Sits on every player entity: the player's abilities, the link to the player's record and the
/// bleeding effect (a "BloodEmitter" child that sprays in the team colour for a moment per hit)
class PlayerComponent : public Velmor::ECS::Component
{
public:
  PlayerComponent();
  /// A copy is a fresh component: abilities and blood belong to one entity
  PlayerComponent(const PlayerComponent& other);
  /// Stops the bleeding, deletes the blood emitter, then removes the abilities
  ~PlayerComponent() override;

  /// Makes the blood emitter, not emitting, as a child of the player
  void OnInitialize() override;

  AbilityManager& GetAbilities() { return abilities_; }
  PlayerInformation* GetInformation() const { return information_; }
  void SetInformation(PlayerInformation* information) { information_ = information; }
  const Velmor::Vector3& GetBaseScale() const { return baseScale_; }
  void SetBaseScale(const Velmor::Vector3& scale) { baseScale_ = scale; }
  Velmor::ParticleEmitter* GetBloodParticles() const { return bloodParticles_; }

  /// Sprays blood in the team colour for bleedDuration
  void Bleed();

private:
  AbilityManager abilities_;
  PlayerInformation* information_ = nullptr;
  Velmor::Vector3 baseScale_{1.0f};
  Velmor::TweenID bleedTween_;
  std::uint32_t bloodEmitter_ = 0;
  bool hasBloodEmitter_ = false;
  Velmor::ParticleEmitter* bloodParticles_ = nullptr;
  Velmor::TimerID bleedTimer_;
  Velmor::TimeSpan bleedDuration_{250};
};
