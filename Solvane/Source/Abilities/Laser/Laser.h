#pragma once

#include <Abilities/Ability.h>
#include <Abilities/Shared/Cooldown.h>

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>
#include <vector>

namespace Velmor::ECS
{
class Entity;
}
class CharacterController;
struct PlayerFrameArgs;

/// A beam in the facing direction while the right trigger or the right mouse button is held, for
/// up to shotTime, once every cooldown. The creature stands still and cannot shoot while it fires;
/// the beam is cast again every frame, stops at the first body, bounces off the group "Reflect"
/// and burns every player it touches. It narrows to nothing as the shot runs out
class Laser : public Ability
{
public:
  explicit Laser(AbilityManager* manager);

  void OnAdded() override;
  void OnRemoved() override;

  /// Starts a shot unless one started less than cooldown ago
  void Fire();

  /// Condition 1: the laser's input is held
  static void RegisterConditions();

  /// From the start of a shot to the next possible shot
  Velmor::TimeSpan cooldown{10000};
  /// Length of a shot: the width runs down to 0 over it
  Velmor::TimeSpan shotTime{3000};
  static constexpr float FullWidth = 1.5f;
  float width = FullWidth;
  /// Health a second for each player in the beam: 0.3 a frame at 60 frames a second, dealt by
  /// time so that a faster screen does not burn harder
  float damagePerSecond = 18.0f;
  float range = 200.0f;
  /// The beam is shown and sounds
  bool firing = false;

  /// A shot started less than cooldown ago (the bots read it)
  bool IsUsed() const { return used_.IsCoolingDown(); }
  /// The ends of the pieces of the last beam cast, from the creature out
  const std::vector<Velmor::Vector2>& GetBeamPoints() const { return beamPoints_; }
  Velmor::ECS::Entity* GetBurnEmitter() const;

private:
  void onFrame(void* sender, PlayerFrameArgs* args);
  void stopBeam();
  void endShot();
  void releaseShoot();
  void castBeam(const Velmor::Vector2& start, const Velmor::Vector2& direction, float remaining,
                std::vector<const Velmor::ECS::Entity*>& hits, float damage);
  void cheatReset();

  Velmor::SoundCue beamSound_{"event:/SFX/Player/Attacks/laser"};
  std::uint32_t burnEmitter_ = 0;
  CharacterController* controller_ = nullptr;
  Cooldown used_{timers_};
  Velmor::TweenID shotTween_;
  bool locked_ = false;
  bool shootDisabled_ = false;
  std::vector<Velmor::Vector2> beamPoints_;
};
