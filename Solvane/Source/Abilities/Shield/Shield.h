#pragma once

#include <Abilities/Ability.h>

#include <Velmor/Math/Vector3.h>
#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>
#include <vector>

namespace Velmor::ECS
{
class Entity;
struct CollisionEventArgs;
} // namespace Velmor::ECS

/// A or "E" raises a bubble around the creature for `lifetime`, once every `cooldown`. A filter on
/// the player's health soaks up every hit until the bubble's maxShieldHealth is used up; what is
/// left of a bigger hit gets through and the bubble breaks. "Reflect" bounces shots and beams off
/// it, "Pop" keeps a share of each hit and lets it out on the players nearby when the bubble
/// breaks, "Push" makes a second press blow the bubble into a wave that throws and hurts whoever it
/// touches and ends the shield, and "Stun" (with "Push") also stuns them
class Shield : public Ability
{
public:
  explicit Shield(AbilityManager* manager);

  void OnAdded() override;
  void OnRemoved() override;

  /// What the shield button does: raises a bubble, or with "Push" sends the standing one out
  void Press();
  /// The damage filter on the player's health: what of the hit gets through the bubble
  float Absorb(float amount);

  /// The outer bubble ("Shield") and the inner one ("AbilityShieldInner"), while they stand
  Velmor::ECS::Entity* GetOuter() const;
  Velmor::ECS::Entity* GetInner() const;
  /// The bubble has broken and is going: it absorbs nothing more
  bool IsBreaking() const { return breaking_; }
  /// The outer bubble's local scale when raised
  const Velmor::Vector3& GetSavedScale() const { return savedScale_; }

  /// From raising to the next possible raise
  Velmor::TimeSpan cooldown{10100};
  Velmor::TimeSpan lifetime{6000};
  /// "Push": the bubble grows to twice its size in pushGrow and comes back in pushShrink
  Velmor::TimeSpan pushGrow{250};
  Velmor::TimeSpan pushShrink{25};
  /// "Push": from the wave to the break
  Velmor::TimeSpan pushTime{500};
  /// "Stun": how long a thrown player's abilities stay off
  Velmor::TimeSpan stunTime{2000};
  /// "Stun": a thrown player is stunned this long after the wave
  Velmor::TimeSpan stunDelay{1000};
  /// "Stun": how long the stun image shows
  float stunImageSeconds = 3.0f;
  /// How long the break's swell and blinking last before the bubble is gone
  Velmor::TimeSpan breakTime{600};
  float maxShieldHealth = 30.0f;
  /// What the bubble can still absorb
  float shieldHealth = 30.0f;
  /// The bubble stands, until its break has finished
  bool active = false;
  /// The bubble may be raised
  bool ready = true;
  /// "Pop": radius of the release, and the share of each hit kept and of the store dealt
  float popRadius = 80.0f;
  float popShare = 0.25f;
  float popStore = 0.0f;
  /// "Push": damage to a thrown player, its speed limit while thrown and how far past the bubble's
  /// centre it is thrown (times its distance)
  float pushDamage = 20.0f;
  float pushMaxSpeed = 350.0f;
  float pushReach = 2.3f;
  Velmor::TimeSpan pushMove{500};

private:
  void raise();
  void pushWave();
  /// The swell and the blinking, then finish; the bubble stops absorbing at once
  void breakOpen();
  void finishBreak();
  void pop();
  void wobble(Velmor::ECS::Entity* bubble, const Velmor::Vector3& rest);
  void cheatEnd();
  /// Both bubbles go at once, with everything they had running
  void removeBubbles();
  void onPush(void* sender, Velmor::ECS::CollisionEventArgs* args);
  /// Whether the player shields with "Reflect" (raised or not)
  static bool reflects(Velmor::ECS::Entity* player);

  std::uint32_t outer_ = 0;
  std::uint32_t inner_ = 0;
  bool hasBubbles_ = false;
  bool breaking_ = false;
  bool pushing_ = false;
  Velmor::Vector3 savedScale_{0.0f, 0.0f, 0.0f};
  Velmor::Vector3 innerScale_{0.0f, 0.0f, 0.0f};
  /// "Push": unique ids of the players this bubble has thrown
  std::vector<std::uint32_t> pushed_;
  int modifierId_ = -1;
  Velmor::TimerID cooldownTimer_;
  Velmor::TimerID lifetimeTimer_;
  Velmor::TimerID pushTimer_;
  Velmor::SoundCue riseSound_{"event:/SFX/Player/shieldRise"};
};
