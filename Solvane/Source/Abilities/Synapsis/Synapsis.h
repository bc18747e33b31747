#pragma once

#include <Abilities/Ability.h>
#include <Abilities/Shared/Cooldown.h>

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>
#include <unordered_map>

namespace Velmor::ECS
{
class Entity;
class World;
struct CollisionEventArgs;
} // namespace Velmor::ECS
struct PlayerFrameArgs;

/// A chain discharge. The left trigger or "Q" launches a projectile; the first player it touches
/// heads a chain that jumps, one jump a frame and at most twice, to the nearest other player
/// within chainRange, hurting each and drawing a lightning arc in the team colour. "Autotarget"
/// zaps a player ahead instead of launching, "Trigger" blasts the projectile where it flies when
/// the button comes up, "Enlarge" and "Quicken" make it stronger or faster, and "AOE", "Slow" and
/// "Stun" add to every zap
class Synapsis : public Ability
{
public:
  explicit Synapsis(AbilityManager* manager);

  void OnAdded() override;
  void OnRemoved() override;

  /// Launches a projectile, unless cooling down
  void Fire();
  /// "Trigger": the flying projectile goes off, hurting everyone near it, its owner too
  void TriggerBlast();

  /// From a start to the next possible start
  Velmor::TimeSpan cooldown{3000};
  float projectileSpeed = 100.0f;
  float projectileDamage = 10.0f;
  /// Every zap
  float chainDamage = 2.1f;
  /// A player reached more often than this in one chain is not chosen again
  std::int16_t maxHitsPerTarget = 1;
  /// "AOE": the pulse around each zapped player; its sparks are half as long
  float aoeRadius = 15.0f;
  /// The longest jump; half of it is the reach of the "Trigger" blast
  float chainRange = 60.0f;
  /// "Autotarget": the farthest player zapped, and the widest angle (radians) off the facing
  float autoRange = 60.0f;
  float autoCone = 0.5f;

  static constexpr float EnlargedScale = 2.3f;
  static constexpr float ArcWidth = 0.5f;
  static const Velmor::TimeSpan LinkFade;
  static const Velmor::TimeSpan SparkFade;
  static const Velmor::TimeSpan SlowTime;
  static const Velmor::TimeSpan StunTime;
  static const Velmor::TimeSpan BlastShown;

  bool IsCoolingDown() const { return cooldown_.IsCoolingDown(); }
  /// Unique ids; 0 when there is none
  std::uint32_t GetProjectile() const { return projectile_; }
  std::uint32_t GetHead() const { return head_; }
  std::uint32_t GetTarget() const { return target_; }
  int GetJumps() const { return jumps_; }
  /// How often the current chain reached the entity
  int GetHitCount(std::uint32_t entity) const;
  bool IsChainRunning() const { return !hitCounts_.empty(); }

private:
  void chainUpdate(void* sender, PlayerFrameArgs* args);
  void onProjectileContact(void* sender, Velmor::ECS::CollisionEventArgs* args);
  void chainNext();
  void endChain();
  void autoFire();
  void cheatReset();
  /// Stops listening to the projectile and deletes it
  void dropProjectile();

  void slowTarget(Velmor::ECS::Entity* player);
  void stunTarget(Velmor::ECS::Entity* player);
  void areaPulse(const Velmor::Vector2& at);
  void sparks(const Velmor::Vector2& at);
  /// An arc from the head to the target
  void drawLink();
  void zap(Velmor::ECS::Entity* player, float amount);
  void started();

  int ownerID() const;
  Velmor::ECS::Entity* find(std::uint32_t id) const;

  Velmor::SoundCue arcSound_{"event:/SFX/Player/Attacks/synArc"};
  Velmor::ECS::World* world_ = nullptr;
  Cooldown cooldown_{timers_};
  std::uint32_t projectile_ = 0;
  std::uint32_t target_ = 0;
  std::uint32_t head_ = 0;
  int jumps_ = 0;
  std::unordered_map<std::uint32_t, std::int16_t> hitCounts_;
};
