#pragma once

// The solver's own velocity changes (contacts, joints): on a driven body they last one step, since
// the next drive replaces them, where the impulses of game code are pushes that stay and fade

#include <Velmor/Physics/Dynamics/RigidBody2D.h>

namespace Velmor::ECS
{
struct SolverAccess
{
  static void SetVelocity(RigidBody2D& body, const Vector2& velocity) { body.setVelocity(velocity); }
  static void ApplyImpulse(RigidBody2D& body, const Vector2& impulse)
  {
    if (body.bodyType_ == BodyType::Dynamic)
      body.setVelocity(body.velocity_ + impulse * body.inverseMass_);
  }
  static void ApplyImpulse(RigidBody2D& body, const Vector2& impulse, const Vector2& point)
  {
    if (body.bodyType_ != BodyType::Dynamic)
      return;
    body.setVelocity(body.velocity_ + impulse * body.inverseMass_);
    body.turnByImpulse(impulse, point);
  }
};
} // namespace Velmor::ECS
