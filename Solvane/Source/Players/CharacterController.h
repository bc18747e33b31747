#pragma once

#include <Players/Claims.h>

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Utilities/Ease.h>
#include <Velmor/Systems/Utilities/Tween.h>

namespace Velmor::ECS
{
class RigidBody2D;
}

/// Ramps a creature's speed up to a cap when it starts moving and down to zero when it stops;
/// CharacterControllerSystem turns direction × speed into the body's velocity every frame.
/// Registered as "CharacterController" ("vel_cap", "ramp_up_interval", "ramp_down_interval",
/// "ramp_up_ease", "ramp_down_ease")
class CharacterController : public Velmor::ECS::Component
{
public:
  CharacterController();
  /// Takes the settings; the copy runs no ramp
  CharacterController(const CharacterController& other);
  ~CharacterController() override;

  /// Remembers the cap and finds the body
  void OnInitialize() override;

  /// Starts a ramp-up (true) or ramp-down (false). A ramp that interrupts the other one lasts the
  /// share of its nominal length that the other had run. Ignored while locked or unchanged
  void SetMoving(bool moving);
  /// Taken as it is: a half-tilted stick moves at half speed
  void SetDirection(const Velmor::Vector2& direction) { direction_ = direction; }
  void SetDirectionAngle(float radians);
  /// Takes a claim on the lock for the cause. The first claim stops the creature (a full ramp-down);
  /// while any claim is held SetMoving is ignored
  void Lock(HoldCause cause);
  /// Gives back one claim of the cause. The last one unlocks, which does not start the creature
  /// again
  void Unlock(HoldCause cause);
  /// Also the body's max speed
  void SetVelCap(float velCap);
  void ResetVelCap();

  float GetVelCap() const { return velCap_; }
  float GetBaseVelCap() const { return baseVelCap_; }
  float GetSpeed() const { return speed_; }
  const Velmor::Vector2& GetDirection() const { return direction_; }
  bool IsMoving() const { return moving_; }
  bool IsLocked() const { return locks_.IsHeld(); }
  bool IsLockedBy(HoldCause cause) const { return locks_.IsHeldBy(cause); }
  Velmor::ECS::RigidBody2D* GetBody() const { return body_; }

  static const Velmor::ECS::ComponentRegistration<CharacterController> registration;

private:
  float velCap_ = 40.0f;
  float baseVelCap_ = 40.0f;
  float speed_ = 0.0f;
  Velmor::Vector2 direction_;
  bool moving_ = false;
  Claims locks_;
  Velmor::ECS::RigidBody2D* body_ = nullptr;
  float rampUpInterval_ = 1.0f;
  float rampDownInterval_ = 1.0f;
  // A ramp runs on a fresh tween each time, so stopping one never leaves a dead handle behind
  Velmor::TweenID rampUpTween_;
  Velmor::TweenID rampDownTween_;
  Velmor::Ease::Function rampUpEase_ = Velmor::Ease::Linear;
  Velmor::Ease::Function rampDownEase_ = Velmor::Ease::Linear;
};
