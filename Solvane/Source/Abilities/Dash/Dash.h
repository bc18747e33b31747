#pragma once

#include <Abilities/Ability.h>

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>

namespace Velmor::ECS
{
struct CollisionEventArgs;
}

/// Throws the creature dashDistance the way it faces (left shoulder or left Shift), then needs
/// `cooldown` to recharge; two neurons on the creature's flanks glow while a dash is ready and dim
/// while it recharges. The first of "Double", "Ram", "Blink" and "Rush" it has changes the dash:
/// a second dash within the recharge, hurting whoever it hits, a jump that stops short of walls, or
/// invulnerable for the dash
class Dash : public Ability
{
public:
  explicit Dash(AbilityManager* manager);

  void OnAdded() override;
  void OnRemoved() override;

  /// What the dash button does
  void Press();

  bool dashing = false;
  bool ready = true;
  /// Unit facing at the start of the last dash
  Velmor::Vector2 dashDirection;
  Velmor::TimeSpan dashTime{400};
  /// "Blink": time before the jump
  Velmor::TimeSpan blinkDelay{200};
  /// "Ram": damage per creature hit
  float ramDamage = 15.0f;
  float ramImpulse = 5.0f;
  float dashDistance = 25.0f;
  /// "Blink": the jump is this much longer than a dash
  float blinkScale = 1.25f;
  /// "Blink": speed while gathering for the jump
  float blinkSpeed = 50.0f;
  Velmor::TimeSpan cooldown{2500};
  /// The body's speed limit during a dash
  float dashMaxSpeed = 200.0f;
  /// "Double": presses since the last recharge, and whether the second dash must still wait
  bool doubleWindow = false;
  int doublePresses = 0;
  Velmor::TimeSpan doubleWindowTime{1000};

  Velmor::ECS::Entity* GetNeuron(int side) const;

private:
  void dash();
  void blink();
  void pressDouble();
  /// The sound, the dimmed neurons, the end of the dash after dashTime and the recharge
  void recharge();
  void recharged();
  void endDash();
  void colourNeurons(float brightness);
  void lock();
  void setInvulnerable();
  void attachRam();
  void onRamContact(void* sender, Velmor::ECS::CollisionEventArgs* args);
  void cheatRecharge();
  /// Whether the record still names this body: a dead creature's body is never made vulnerable
  /// or faster again
  bool isAlive() const;

  Velmor::TimerID cooldownTimer_;
  Velmor::TimerID endTimer_;
  Velmor::TimerID ramTimer_;
  Velmor::TimerID windowTimer_;
  bool ramAttached_ = false;
  bool madeInvulnerable_ = false;
  bool locked_ = false;
  /// The body's speed limit before the dash, given back when it ends
  float normalMaxSpeed_ = 0.0f;
  bool raisedMaxSpeed_ = false;
  Velmor::SoundCue sprintSound_{"event:/SFX/Player/sprint"};
  std::uint32_t neurons_[2] = {0, 0};
  bool hasNeurons_ = false;
};
