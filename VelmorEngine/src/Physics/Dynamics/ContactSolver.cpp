/*
 * Resolves the contacts of one manifold with sequential impulses. PreStep runs first: it moves
 * deep Dynamic bodies out along the normal, stores lever arms, effective masses and the bias on
 * each Contact, and reapplies the stored impulses scaled by restitution. CacheCentres then records
 * both world centres. ApplyContactImpulses runs once per pass, reading those centres and the
 * accumulated impulses that each Contact keeps between passes. Impulses change only velocities,
 * through Push; positions change only in Correct, through TranslateWorld.
 */
#include "Physics/Dynamics/ContactSolver.h"

#include "Physics/Dynamics/SolverAccess.h"

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Physics/Collision/Manifold.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <cmath>

namespace Velmor::ContactSolver
{
namespace
{
using ECS::RigidBody2D;

// Moves one body out of the contact by CorrectionShare of the depth. Side is -1 for body A and +1
// for body B, so A is moved against the normal and B along it.
void Correct(RigidBody2D& body, const Contact& contact, float side)
{
  if (body.GetBodyType() != BodyType::Dynamic || body.GetInverseMass() == 0.0f)
    return;
  ECS::Transform& transform = *body.GetTransform();
  const Vector3& scale = transform.GetWorldScale();
  // Depth against the body's mean scale; mirrored scales count by their size, and a body scaled
  // to nothing is always moved
  const float size = (std::fabs(scale.x) + std::fabs(scale.y)) * 0.5f;
  // Example: scale (2, -2) gives size 2. A penetration of 0.6 gives 0.3 ≥ 0.25, so the body moves
  // 0.594. A penetration of 0.4 gives 0.2, so it stays put.
  const bool deep =
      size > 0.0f ? contact.penetration / size >= CorrectionThreshold : contact.penetration > 0.0f;
  if (deep)
    TranslateWorld(transform, contact.normal * (contact.penetration * CorrectionShare * side));
}

// Returns 1 / K, where K = invMassA + invMassB + (|rA|² − (rA·d)²)·invInertiaA + the same for B.
// For a unit direction, |r|² − (r·d)² is the squared cross of r and d. A K below MassEpsilon, as
// with two infinite masses, gives 0, so that contact gets no impulse along d.
float EffectiveMass(const RigidBody2D& a, const RigidBody2D& b, const Vector2& rA, const Vector2& rB,
                    const Vector2& direction)
{
  const float ra = Vector2::Dot(rA, direction);
  const float rb = Vector2::Dot(rB, direction);
  const float k = a.GetInverseMass() + b.GetInverseMass() +
                  (Vector2::Dot(rA, rA) - ra * ra) * a.GetInverseInertia() +
                  (Vector2::Dot(rB, rB) - rb * rb) * b.GetInverseInertia();
  return std::fabs(k) < MassEpsilon ? 0.0f : 1.0f / k;
}

// v + ω × r
Vector2 PointVelocity(const RigidBody2D& body, const Vector2& r)
{
  const float w = body.GetAngularVelocity();
  // The 2D cross of ω with r is (−ω·r.y, ω·r.x).
  return body.GetVelocity() + Vector2(-w * r.y, w * r.x);
}

// ApplyImpulse (impulse, point) with the lever arm r = point − world centre already known
void Push(RigidBody2D& body, const Vector2& impulse, const Vector2& r)
{
  if (body.GetBodyType() != BodyType::Dynamic)
    return;
  ECS::SolverAccess::SetVelocity(body, body.GetVelocity() + impulse * body.GetInverseMass());
  // A fixed-rotation body keeps its angular velocity; only its linear velocity changes.
  if (!body.IsFixedRotation())
    body.SetAngularVelocity(body.GetAngularVelocity() +
                            body.GetInverseInertia() * Vector2::Cross(r, impulse));
}

// A takes the negated impulse and B the impulse itself, so a positive impulse along the normal
// pushes B along it and A against it.
void Push(RigidBody2D& a, RigidBody2D& b, const Contact& contact, const Vector2& impulse)
{
  Push(a, -impulse, contact.rA);
  Push(b, impulse, contact.rB);
}
} // namespace

float Bias(float penetration, float inverseDt)
{
  const float depth = Slop - penetration;
  const float bias = -BiasFactor * inverseDt * (depth < 0.0f ? depth : 0.0f);
  return bias > MaxBias ? MaxBias : bias;
}

void PreStep(Manifold& manifold, float inverseDt)
{
  RigidBody2D& a = *manifold.bodyA;
  RigidBody2D& b = *manifold.bodyB;
  for (Contact& contact : manifold.contacts)
  {
    // Correction comes before the lever arms, so rA and rB are measured from the moved centres.
    Correct(a, contact, -1.0f);
    Correct(b, contact, 1.0f);
    contact.rA = contact.position - a.GetWorldCenter();
    contact.rB = contact.position - b.GetWorldCenter();
    // The tangent is the normal turned a quarter turn clockwise.
    const Vector2 tangent(contact.normal.y, -contact.normal.x);
    contact.normalMass = EffectiveMass(a, b, contact.rA, contact.rB, contact.normal);
    contact.tangentMass = EffectiveMass(a, b, contact.rA, contact.rB, tangent);
    contact.bias = Bias(contact.penetration, inverseDt);
    // Last step's accumulated impulses are reapplied scaled by restitution. A restitution of 0
    // makes warm zero, so no warm start is pushed.
    const Vector2 warm =
        (contact.normal * contact.normalImpulse + tangent * contact.tangentImpulse) * manifold.restitution;
    if (warm.x != 0.0f || warm.y != 0.0f)
      Push(a, b, contact, warm);
  }
}

void CacheCentres(Manifold& manifold)
{
  manifold.centreA = manifold.bodyA->GetWorldCenter();
  manifold.centreB = manifold.bodyB->GetWorldCenter();
}

void ApplyContactImpulses(Manifold& manifold)
{
  RigidBody2D& a = *manifold.bodyA;
  RigidBody2D& b = *manifold.bodyB;
  for (Contact& contact : manifold.contacts)
  {
    // Lever arms come from the centres cached after all pre-steps, not from the current ones, so
    // every pass uses the same centres.
    contact.rA = contact.position - manifold.centreA;
    contact.rB = contact.position - manifold.centreB;
    const Vector2& normal = contact.normal;

    Vector2 dv = PointVelocity(b, contact.rB) - PointVelocity(a, contact.rA);
    // Bodies closing along the normal give a negative dv·n and so a positive lambda. Example:
    // closing speed 3, bias 1, normalMass 0.5 gives lambda 2.
    const float lambda = (contact.bias - Vector2::Dot(dv, normal)) * contact.normalMass;
    const float previous = contact.normalImpulse;
    // The total is clamped, not the change. Example: previous 2 and lambda −3 give a total of 0
    // and an applied change of −2. Earlier pushes can be taken back, but the total never pulls.
    const float accumulated = previous + lambda > 0.0f ? previous + lambda : 0.0f;
    contact.normalImpulse = accumulated;
    // A zero change moves nothing; skipping it keeps the result the same
    if (accumulated != previous)
      Push(a, b, contact, normal * (accumulated - previous));

    // Relative velocity is measured again so friction sees the velocities after the normal
    // impulse.
    dv = PointVelocity(b, contact.rB) - PointVelocity(a, contact.rA);
    const Vector2 tangent(normal.y, -normal.x);
    const float tangentLambda = -Vector2::Dot(dv, tangent) * contact.tangentMass;
    // The friction cone comes from this pass's accumulated normal impulse; a zero normal impulse
    // allows no friction.
    const float limit = manifold.friction * contact.normalImpulse;
    const float previousTangent = contact.tangentImpulse;
    float tangentImpulse = previousTangent + tangentLambda;
    // A non-finite total, NaN included, goes to the limit on the side of its sign bit.
    if (!std::isfinite(tangentImpulse))
      tangentImpulse = std::signbit(tangentImpulse) ? -limit : limit;
    tangentImpulse = tangentImpulse > limit ? limit : (tangentImpulse < -limit ? -limit : tangentImpulse);
    contact.tangentImpulse = tangentImpulse;
    if (tangentImpulse != previousTangent)
      Push(a, b, contact, tangent * (tangentImpulse - previousTangent));
  }
}

void TranslateWorld(ECS::Transform& transform, const Vector2& offset)
{
  // A root transform's position is already in world space, so the offset is added directly.
  ECS::Transform* parent = transform.GetParent();
  if (parent == nullptr)
  {
    transform.position.x += offset.x;
    transform.position.y += offset.y;
  }
  else
  {
    // The offset in the parent's frame; a parent scaled to nothing has no such frame
    const Matrix3& world = parent->GetWorldMatrix();
    if (world.Determinant() == 0.0f)
      return;
    // For a child, its local position is taken to world space through the parent, moved there, and
    // brought back into the parent's frame.
    const Vector2 from = world.TransformPoint(transform.position.XY());
    const Vector2 local = parent->ToLocal(from + offset);
    transform.position.x = local.x;
    transform.position.y = local.y;
  }
  // Refreshes the transform's derived world values after its position has been written.
  transform.UpdatePosition();
}
} // namespace Velmor::ContactSolver
