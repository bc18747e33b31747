#pragma once

#include <Abilities/Ability.h>
#include <Abilities/Shared/Cooldown.h>

#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>

namespace Velmor::ECS
{
class Entity;
}

/// Y or "C" drops a spreading pool of poison in front of the creature that hurts the other players
/// standing in it ("Slow" slows them, "Buff" heals the owner in it, "Mark" hurts on after they
/// leave); with "Trail" or "Contagion" the creature leaves a trail of small patches instead, whose
/// touch with "Contagion" infects. Once every cooldown
class Poison : public Ability
{
public:
  explicit Poison(AbilityManager* manager);

  void OnAdded() override;

  /// A pool or a trail, as the mutations say, unless cooling down
  void Use();

  /// Pool: from the drop to its shrinking
  Velmor::TimeSpan poolLife{5000};
  /// Pool: between two ticks on a player inside
  Velmor::TimeSpan tickInterval{500};
  /// Trail: between two patches
  Velmor::TimeSpan trailInterval{100};
  Velmor::TimeSpan patchLife{1400};
  /// "Mark": between two ticks after leaving
  Velmor::TimeSpan markInterval{3000};
  Velmor::TimeSpan cooldown{8000};
  /// "Slow": how long a slow lasts after entering
  Velmor::TimeSpan slowTime{1500};
  float poolScale = 30.0f;
  int markTicks = 6;
  int trailPatches = 50;
  float patchScale = 3.0f;
  /// "Slow": the victim's speed cap is divided by this
  float slowDivisor = 2.5f;

  /// Not cooling down from the last use
  bool IsReady() const { return !uses_.IsCoolingDown(); }
  /// The current pool, or null
  Velmor::ECS::Entity* GetPool() const;

  static constexpr float PoolDamage = 2.0f;
  static constexpr float PatchDamage = 0.1f;
  static const Velmor::TimeSpan GrowTime;

private:
  void pool();
  void trail();
  void dropPatch();
  void cheatReset();

  Velmor::SoundCue dropSound_{"event:/SFX/Player/Attacks/posionDrop"};
  std::uint32_t pool_ = 0;
  Cooldown uses_{timers_};
};
