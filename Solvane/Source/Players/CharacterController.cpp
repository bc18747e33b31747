/*
 * Drives a creature's scalar speed with tweens between zero and velCap_. SetMoving swaps a running
 * ramp for the opposite one. Lock and Unlock gate SetMoving through per-cause claims in locks_.
 * The five registered members are filled from data. body_ stays null until OnInitialize, so
 * SetVelCap and ResetVelCap only reach the body after it has run.
 */
#include <Players/CharacterController.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cmath>

using namespace Velmor;
using namespace Velmor::ECS;

const ComponentRegistration<CharacterController> CharacterController::registration =
    ComponentRegistration<CharacterController>("CharacterController")
        .Member("vel_cap", &CharacterController::velCap_)
        .Member("ramp_up_interval", &CharacterController::rampUpInterval_)
        .Member("ramp_down_interval", &CharacterController::rampDownInterval_)
        .Member("ramp_up_ease", &CharacterController::rampUpEase_)
        .Member("ramp_down_ease", &CharacterController::rampDownEase_);

CharacterController::CharacterController() : Component(ComponentRegistrar::ID<CharacterController>()) {}

// Runtime state (speed_, moving_, locks_, body_ and the tween handles) starts fresh in the copy.
CharacterController::CharacterController(const CharacterController& other)
    : Component(other), velCap_(other.velCap_), baseVelCap_(other.baseVelCap_), direction_(other.direction_),
      rampUpInterval_(other.rampUpInterval_), rampDownInterval_(other.rampDownInterval_),
      rampUpEase_(other.rampUpEase_), rampDownEase_(other.rampDownEase_)
{
}

CharacterController::~CharacterController()
{
  rampUpTween_.Stop();
  rampDownTween_.Stop();
}

void CharacterController::OnInitialize()
{
  // Taken after the registered members are loaded, so ResetVelCap returns to the data's cap.
  baseVelCap_ = velCap_;
  body_ = GetEntity()->GetComponent<RigidBody2D>();
}

void CharacterController::SetMoving(bool moving)
{
  if (IsLocked() || moving == moving_)
    return;
  TweenID& running = moving ? rampDownTween_ : rampUpTween_;
  TweenID& next = moving ? rampUpTween_ : rampDownTween_;
  // share is how far the interrupted ramp got, or 1 when none is running. For example, a ramp-up
  // stopped at 0.4 leads to a ramp-down lasting 0.4 × rampDownInterval_, starting from the current
  // speed_.
  const float share = running.GetFraction().value_or(1.0f);
  running.Stop();
  next.Stop();
  const float to = moving ? velCap_ : 0.0f;
  const float seconds = (moving ? rampUpInterval_ : rampDownInterval_) * share;
  next = GetEntity()->GetTweens().Create();
  next.Property<float>([this](const float& value) { speed_ = value; }, speed_, to,
                       TimeSpan::FromSeconds(seconds), moving ? rampUpEase_ : rampDownEase_);
  moving_ = moving;
}

void CharacterController::SetDirectionAngle(float radians)
{
  const float angle = WrapAngle(radians);
  direction_ = Vector2(std::cos(angle), std::sin(angle));
}

void CharacterController::Lock(HoldCause cause)
{
  // SetMoving must run before the claim is taken, because it ignores every call while locked.
  if (!IsLocked())
    SetMoving(false);
  locks_.Take(cause);
}

void CharacterController::Unlock(HoldCause cause)
{
  locks_.Release(cause);
}

void CharacterController::SetVelCap(float velCap)
{
  velCap_ = velCap;
  if (body_)
    body_->SetMaxSpeed(velCap);
}

void CharacterController::ResetVelCap()
{
  velCap_ = baseVelCap_;
  // The body gets back its own initial max speed, not baseVelCap_.
  if (body_)
    body_->SetMaxSpeed(body_->GetInitialMaxSpeed());
}
