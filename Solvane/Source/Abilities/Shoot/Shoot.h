#pragma once

#include <Abilities/Ability.h>
#include <Abilities/Shared/Cooldown.h>

#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <limits>

struct PlayerFrameArgs;

/// Every player's basic attack: while fire is held (right stick, the right trigger in auto-shoot,
/// or the left mouse button) a "DefaultProjectile" leaves the creature's nose every fireInterval
class Shoot : public Ability
{
public:
  explicit Shoot(AbilityManager* manager);

  void OnAdded() override;
  void OnRemoved() override;

  /// One shot, unless cooling down
  void Fire();

  /// Condition 0: the fire input is held
  static void RegisterConditions();

  Velmor::TimeSpan fireInterval{250};
  float projectileSpeed = 100.0f;
  float damage = 5.0f;
  float cheatDamage = std::numeric_limits<float>::max();
  /// Running for fireInterval after each shot
  Cooldown cooldown{timers_};
  /// Squared right-stick length beyond which a gamepad player fires
  float aimThreshold = 0.0025f;

private:
  void onFrame(void* sender, PlayerFrameArgs* args);
  void toggleAutoShoot();
  void applyCheats();

  Velmor::SoundCue fireSound_{"event:/SFX/Player/Attacks/shoot"};
};
