/*
 * Joint that holds two bodies' anchor points at length_ apart, or with rope_ set, no farther apart
 * than length_. PreStep turns the local anchors into world points from the current transforms.
 * Solve pushes both bodies along the line between those points. PostStep turns each
 * rotation-locked body toward the line's angle plus its lock angle. The constructor runs PreStep
 * once, so the world anchors exist before the first Solve.
 */
#include <Velmor/Physics/Dynamics/Joints/DistanceJoint.h>

#include "Physics/Dynamics/SolverAccess.h"

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Utilities/Assert.h>

#include <cmath>

namespace Velmor
{
DistanceJoint::DistanceJoint(ECS::RigidBody2D* a, ECS::RigidBody2D* b, float length, bool rope)
    : bodyA_(a), bodyB_(b), transformA_(a->GetTransform()), transformB_(b->GetTransform()), length_(length),
      rope_(rope)
{
  // At least one of the two bodies must be Dynamic.
  if (a->GetBodyType() != BodyType::Dynamic && b->GetBodyType() != BodyType::Dynamic)
    FatalError("One of the bodies has to be dynamic.");
  Assert(transformA_ != nullptr && transformB_ != nullptr, "Joined bodies need transforms.");
  PreStep();
}

// Index 0 is body A and 1 is body B. The world anchor follows only at the next PreStep.
void DistanceJoint::SetAnchor(int index, const Vector2& local)
{
  if (index != 0 && index != 1)
    FatalError("Must provide a valid index (0, 1)");
  (index == 0 ? localAnchorA_ : localAnchorB_) = local;
}

void DistanceJoint::SetRotationLock(int index, float angle)
{
  if (index != 0 && index != 1)
    FatalError("Must provide a valid index (0, 1)");
  locked_[index] = true;
  lockAngle_[index] = Math::WrapAngle(angle);
}

void DistanceJoint::PreStep()
{
  worldAnchorA_ = transformA_->GetWorldMatrix().TransformPoint(localAnchorA_);
  worldAnchorB_ = transformB_->GetWorldMatrix().TransformPoint(localAnchorB_);
}

void DistanceJoint::Solve(float dt)
{
  // A zero step has no velocity to correct with, and two infinite masses nothing to move
  const float inverseMasses = bodyA_->GetInverseMass() + bodyB_->GetInverseMass();
  if (!(dt > 0.0f) || inverseMasses == 0.0f)
    return;
  // d points from A's anchor to B's anchor.
  const Vector2 d = worldAnchorB_ - worldAnchorA_;
  const float distance = d.Length();
  // Anchors on top of each other give no direction to act along
  const Vector2 n = distance > 0.0f ? d / distance : Vector2();
  const float relative = Vector2::Dot(bodyB_->GetVelocity() - bodyA_->GetVelocity(), n);
  // A slack rope exerts nothing.
  if (rope_ && distance < length_)
    return;
  // Example: stretched by 0.2 at dt 1/60, relative speed 0, inverse masses summing to 1 and
  // stiffness 1 gives (12 + 0) / 1 · 0.1 = 1.2. A gets +1.2 along n, toward B, and B gets −1.2,
  // toward A.
  const float lambda = ((distance - length_) / dt + relative) / inverseMasses * 0.1f * stiffness_;
  const Vector2 impulse = n * lambda;
  // A locked body takes the impulse at its centre, so the joint never turns it; its rotation comes
  // from PostStep.
  if (locked_[0])
    ECS::SolverAccess::ApplyImpulse(*bodyA_, impulse);
  else
    ECS::SolverAccess::ApplyImpulse(*bodyA_, impulse, worldAnchorA_);
  if (locked_[1])
    ECS::SolverAccess::ApplyImpulse(*bodyB_, -impulse);
  else
    ECS::SolverAccess::ApplyImpulse(*bodyB_, -impulse, worldAnchorB_);
}

void DistanceJoint::PostStep()
{
  if (!locked_[0] && !locked_[1])
    return;
  const float tether = (worldAnchorB_ - worldAnchorA_).Angle();
  for (int i = 0; i < 2; ++i)
    if (locked_[i])
    {
      // The target follows the tether's current direction, so a locked body keeps its angle
      // relative to the line between the anchors.
      targetAngle_[i] = tether + lockAngle_[i];
      (i == 0 ? bodyA_ : bodyB_)->RotateTo(targetAngle_[i], 0.016f);
    }
}
} // namespace Velmor
