#pragma once

namespace Velmor::ECS
{
class RigidBody2D;
} // namespace Velmor::ECS

namespace Velmor
{
/// A constraint between bodies, owned and stepped by the simulation
class Joint
{
public:
  virtual ~Joint() = default;
  /// Once per step, after the contacts' pre-step
  virtual void PreStep() = 0;
  /// Once per solver iteration, after the contacts
  virtual void Solve(float dt) = 0;
  /// Once per step, after the bodies moved
  virtual void PostStep() = 0;

  /// Whether the joint holds that body (it goes when the body goes)
  virtual bool Involves(const ECS::RigidBody2D* body) const = 0;
};
} // namespace Velmor
