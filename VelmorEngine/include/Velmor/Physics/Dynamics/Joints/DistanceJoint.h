#pragma once

#include <Velmor/Math/Vector2.h>
#include <Velmor/Physics/Dynamics/Joints/Joint.h>

namespace Velmor::ECS
{
class RigidBody2D;
class Transform;
} // namespace Velmor::ECS

namespace Velmor
{
/// Keeps two anchors at a distance: a rod, or with `rope` a tether that only pulls. Each body's
/// facing may be locked to the tether's direction. Made by Simulation::CreateDistanceJoint
class DistanceJoint : public Joint
{
public:
  /// One of the bodies must be Dynamic, else a fatal error
  DistanceJoint(ECS::RigidBody2D* a, ECS::RigidBody2D* b, float length, bool rope);

  void PreStep() override;
  void Solve(float dt) override;
  void PostStep() override;
  bool Involves(const ECS::RigidBody2D* body) const override { return body == bodyA_ || body == bodyB_; }

  /// Index 0 (body A) or 1 (body B), else a fatal error; the point is local to that body's transform
  void SetAnchor(int index, const Vector2& local);
  /// Turns that body towards the tether's angle plus `angle` after every step
  void SetRotationLock(int index, float angle);
  void SetStiffness(float stiffness) { stiffness_ = stiffness; }

  ECS::RigidBody2D* GetBodyA() const { return bodyA_; }
  ECS::RigidBody2D* GetBodyB() const { return bodyB_; }
  float GetLength() const { return length_; }
  void SetLength(float length) { length_ = length; }
  bool IsRope() const { return rope_; }
  float GetStiffness() const { return stiffness_; }
  const Vector2& GetWorldAnchorA() const { return worldAnchorA_; }
  const Vector2& GetWorldAnchorB() const { return worldAnchorB_; }
  bool IsRotationLocked(int index) const { return locked_[index != 0]; }
  float GetLockAngle(int index) const { return lockAngle_[index != 0]; }
  float GetTargetAngle(int index) const { return targetAngle_[index != 0]; }

private:
  ECS::RigidBody2D* bodyA_;
  ECS::RigidBody2D* bodyB_;
  ECS::Transform* transformA_;
  ECS::Transform* transformB_;
  float length_;
  Vector2 localAnchorA_;
  Vector2 localAnchorB_;
  Vector2 worldAnchorA_;
  Vector2 worldAnchorB_;
  bool locked_[2] = {false, false};
  float targetAngle_[2] = {0.0f, 0.0f};
  float lockAngle_[2] = {0.0f, 0.0f};
  bool rope_;
  float stiffness_ = 1.0f;
};
} // namespace Velmor
