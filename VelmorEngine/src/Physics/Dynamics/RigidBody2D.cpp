/*
 * Component holding a 2D body's motion, mass properties and colliders. OnInitialize finds the
 * transform, parents the collider transforms under it, then computes bounds and mass; later
 * changes to colliders, body type, density or fixed rotation recompute them. Velocity writes go
 * through setVelocity, which clamps each axis to maxSpeed_. Drive and ApplyImpulse share push_, so
 * a driven body carries impulses on top of its driven velocity until fadePush decays them. Force
 * and torque accumulate and reset to zero when not finite. The body owns its colliders and deletes
 * them.
 */
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Shape.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Utilities/Ease.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Utilities/Assert.h>

#include <cmath>

namespace Velmor::ECS
{
// Registers these members under these names; members not listed here are not registered.
const ComponentRegistration<RigidBody2D> RigidBody2D::registration =
    ComponentRegistration<RigidBody2D>("RigidBody2D")
        .Member("body_type", &RigidBody2D::bodyType_)
        .Member("colliders", &RigidBody2D::colliders_)
        .Member("density", &RigidBody2D::density_)
        .Member("friction", &RigidBody2D::friction_)
        .Member("restitution", &RigidBody2D::restitution_)
        .Member("layer", &RigidBody2D::layer_)
        .Member("layer_mask", &RigidBody2D::layerMask_)
        .Member("sends_events", &RigidBody2D::sendsEvents_)
        .Member("push_fade", &RigidBody2D::pushFade_)
        .Member("push_mass", &RigidBody2D::pushMass_);

namespace
{
// A non-finite value goes to the bound on its side
float ClampSpeed(float value, float bound)
{
  // Example with bound 10: 15 gives 10, +inf gives 10, and a NaN with its sign bit set gives −10.
  if (!std::isfinite(value))
    return std::signbit(value) ? -bound : bound;
  return value > bound ? bound : (value < -bound ? -bound : value);
}

bool HasInfiniteMass(BodyType type)
{
  // UpdateMass gives these types mass 1 and a zero inverse mass and inertia, so impulses cannot
  // move them.
  return type == BodyType::Kinematic || type == BodyType::Static || type == BodyType::KinematicSolid;
}

template <typename Visit> void ForEachCollider(const std::vector<Collider*>& colliders, Visit&& visit)
{
  for (Collider* collider : colliders)
  {
    // Depth first, with children visited before their parent.
    ForEachCollider(collider->children, visit);
    visit(collider);
  }
}
} // namespace

RigidBody2D::RigidBody2D() : Component(ComponentRegistrar::ID<RigidBody2D>()) {}

// Colliders are copied deeply, so each body owns and deletes its own. Members left out of the
// list, such as transform_, push_, driven_ and moveTween_, start at their defaults in the copy.
RigidBody2D::RigidBody2D(const RigidBody2D& other)
    : Component(other), centreOfMass_(other.centreOfMass_), bodyType_(other.bodyType_),
      velocity_(other.velocity_), angularVelocity_(other.angularVelocity_), force_(other.force_),
      torque_(other.torque_), friction_(other.friction_), restitution_(other.restitution_),
      inverseInertia_(other.inverseInertia_), inertia_(other.inertia_), inverseMass_(other.inverseMass_),
      mass_(other.mass_), density_(other.density_), bounds_(other.bounds_), layer_(other.layer_),
      layerMask_(other.layerMask_), sendsEvents_(other.sendsEvents_), fixedRotation_(other.fixedRotation_),
      maxSpeed_(other.maxSpeed_), initialMaxSpeed_(other.initialMaxSpeed_),
      maxAngularSpeed_(other.maxAngularSpeed_), pushFade_(other.pushFade_), pushMass_(other.pushMass_)
{
  colliders_.reserve(other.colliders_.size());
  for (const Collider* collider : other.colliders_)
    colliders_.push_back(new Collider(*collider));
}

RigidBody2D::~RigidBody2D()
{
  // The tween's setter points at this body
  if (moveTween_.IsValid() && TweenManager::Instance != nullptr)
    moveTween_.Stop();
  // The body owns its colliders and deletes them here.
  for (Collider* collider : colliders_)
    delete collider;
}

void RigidBody2D::checkValues() const
{
  // Zero gets its own message. The next check also catches NaN, since !(NaN > 0) is true.
  if (density_ == 0.0f)
    FatalError("Density cannot be zero.");
  // A negative density makes a negative mass, which every impulse would push the wrong way
  if (!(density_ > 0.0f))
    FatalError("Density must be greater then zero.");
}

void RigidBody2D::OnInitialize()
{
  checkValues();
  Entity* entity = GetEntity();
  Assert(entity != nullptr, "A rigid body needs an entity.");
  // Falls back to looking up the Transform component when the entity returns none.
  transform_ = entity->GetTransform() != nullptr ? entity->GetTransform() : entity->GetComponent<Transform>();
  Assert(transform_ != nullptr, "A rigid body needs a transform.");
  // The transform may be initialised after this component; its world values must be current for
  // the boxes and the mass
  transform_->UpdatePosition();
  transform_->UpdateRotation();
  transform_->UpdateScale();
  for (Collider* collider : colliders_)
    adopt(transform_, collider);
  UpdateBounds();
  UpdateMass();
  // Records the configured speed limit at initialisation.
  initialMaxSpeed_ = maxSpeed_;
}

void RigidBody2D::adopt(Transform* parent, Collider* collider)
{
  parent->AddChildAlreadyInLocal(&collider->transform);
  for (Collider* child : collider->children)
    adopt(&collider->transform, child);
}

void RigidBody2D::AddCollider(Collider* collider)
{
  colliders_.push_back(collider);
  // Before initialisation the collider is only stored; OnInitialize adopts it with the rest.
  if (transform_ == nullptr)
    return;
  adopt(transform_, collider);
  UpdateBounds();
  UpdateMass();
}

void RigidBody2D::SetBodyType(BodyType type)
{
  bodyType_ = type;
  UpdateMass();
}

void RigidBody2D::SetDensity(float density)
{
  density_ = density;
  if (!(density > 0.0f))
    FatalError("Density must be greater then zero.");
  UpdateMass();
}

void RigidBody2D::SetFixedRotation(bool fixed)
{
  fixedRotation_ = fixed;
  // A zero inverse inertia makes impulses and contacts unable to turn the body. Unfixing
  // recomputes inertia from the colliders.
  if (fixed)
  {
    inertia_ = 1.0f;
    inverseInertia_ = 0.0f;
  }
  else
    UpdateMass();
}

void RigidBody2D::SetVelocity(const Vector2& velocity)
{
  if (bodyType_ == BodyType::Static)
    return;
  setVelocity(velocity);
  // On a driven body, a set velocity also becomes the push, so the next Drive adds it on top of
  // the driven velocity until it fades.
  if (driven_)
    push_ = velocity_;
}

void RigidBody2D::setVelocity(const Vector2& velocity)
{
  if (bodyType_ == BodyType::Static)
    return;
  velocity_ = Vector2(ClampSpeed(velocity.x, maxSpeed_), ClampSpeed(velocity.y, maxSpeed_));
}

void RigidBody2D::Drive(const Vector2& velocity)
{
  driven_ = true;
  // Without a push the body moves at exactly the driven velocity
  setVelocity(velocity + push_);
}

void RigidBody2D::fadePush(float dt)
{
  if (push_.x == 0.0f && push_.y == 0.0f)
    return;
  // Exponential decay. Example: pushFade 5 and dt 0.1 scale the push by e^−0.5 ≈ 0.61.
  push_ = push_ * std::exp(-pushFade_ * dt);
  // Below a hundredth of a unit per second it is gone, and the drive alone moves the body again
  if (push_.LengthSquared() < 1e-4f)
    push_ = Vector2();
}

void RigidBody2D::SetAngularVelocity(float velocity)
{
  // Static and fixed-rotation bodies ignore the write.
  if (bodyType_ == BodyType::Static || fixedRotation_)
    return;
  angularVelocity_ = ClampSpeed(velocity, maxAngularSpeed_);
}

void RigidBody2D::clampAngularVelocity()
{
  angularVelocity_ = ClampSpeed(angularVelocity_, maxAngularSpeed_);
}

void RigidBody2D::ApplyForce(const Vector2& force)
{
  if (bodyType_ != BodyType::Dynamic)
    return;
  force_ += force;
  // A non-finite axis drops that whole axis's accumulated force, not only the new part.
  if (!std::isfinite(force_.x))
    force_.x = 0.0f;
  if (!std::isfinite(force_.y))
    force_.y = 0.0f;
}

void RigidBody2D::ApplyAcceleration(const Vector2& acceleration)
{
  if (bodyType_ != BodyType::Dynamic || inverseMass_ == 0.0f)
    return;
  // Multiplying by mass gives the same velocity change whatever the mass; bodies with a zero
  // inverse mass are skipped.
  ApplyForce(acceleration * mass_);
}

void RigidBody2D::ApplyImpulse(const Vector2& impulse)
{
  if (bodyType_ != BodyType::Dynamic)
    return;
  if (!driven_)
  {
    setVelocity(velocity_ + impulse * inverseMass_);
    return;
  }
  // A positive pushMass_ replaces the body's mass. Example: pushMass 2 and impulse (4, 0) give a
  // change of (2, 0) whatever the body weighs. The change is added to push_ as well, so it
  // survives the next Drive.
  const Vector2 change = impulse * (pushMass_ > 0.0f ? 1.0f / pushMass_ : inverseMass_);
  push_ += change;
  setVelocity(velocity_ + change);
}

void RigidBody2D::ApplyImpulse(const Vector2& impulse, const Vector2& point)
{
  if (bodyType_ != BodyType::Dynamic)
    return;
  ApplyImpulse(impulse);
  // The linear part goes through ApplyImpulse, push included; the turn uses the lever arm from the
  // world centre to the point.
  turnByImpulse(impulse, point);
}

void RigidBody2D::turnByImpulse(const Vector2& impulse, const Vector2& point)
{
  if (fixedRotation_)
    return;
  // Angular change = inverse inertia × cross(point − world centre, impulse), then clamped to
  // maxAngularSpeed_.
  angularVelocity_ += inverseInertia_ * Vector2::Cross(point - GetWorldCenter(), impulse);
  clampAngularVelocity();
}

void RigidBody2D::ApplyTorque(float torque)
{
  if (bodyType_ != BodyType::Dynamic)
    return;
  torque_ += torque;
  if (!std::isfinite(torque_))
    torque_ = 0.0f;
}

void RigidBody2D::MoveTo(const Vector2& target, TimeSpan duration)
{
  if (moveTween_.IsValid())
    moveTween_.Stop();
  SetVelocity(Vector2());
  Entity* entity = GetEntity();
  Assert(entity != nullptr && transform_ != nullptr, "MoveTo needs an initialised body.");
  const float seconds = duration.GetTotalSeconds();
  // A zero or negative duration gives a zero starting velocity.
  const Vector2 start =
      seconds > 0.0f ? (target - transform_->GetWorldPosition().XY()) * 2.0f / seconds : Vector2();
  // The tween gives its first value at its first update; the move starts now
  SetVelocity(start);
  moveTween_ = entity->GetTweens().Create();
  // The setter goes through SetVelocity, so clamping and the Static check apply to every tween
  // value; it captures this, which the destructor's Stop relies on.
  moveTween_.Property<Vector2>([this](const Vector2& velocity) { SetVelocity(velocity); }, start, Vector2(),
                               duration, Ease::CubicOut);
}

void RigidBody2D::RotateTo(float angle, float time)
{
  // Only initialised Dynamic bodies that may rotate are turned.
  if (bodyType_ != BodyType::Dynamic || fixedRotation_ || transform_ == nullptr)
    return;
  const float target = Math::WrapAngle(angle);
  const float error = Math::WrapAngle(target - transform_->GetRoot()->rotation.z) - Math::Pi;
  const float spin = angularVelocity_;
  angularVelocity_ = 0.0f;
  const float squared = time * time;
  torque_ += (spin * squared - error) * -2.0f / squared * inertia_;
  // A zero time divides by zero; the non-finite torque is dropped here.
  if (!std::isfinite(torque_))
    torque_ = 0.0f;
}

Vector2 RigidBody2D::GetWorldCenter() const
{
  // Before initialisation the centre of mass is returned in local coordinates.
  if (transform_ == nullptr)
    return centreOfMass_;
  return transform_->GetWorldMatrix().TransformPoint(centreOfMass_);
}

void RigidBody2D::UpdateBounds()
{
  // Starts inverted so the first merge yields that collider's box. A body with no shaped collider
  // keeps an inverted box.
  bounds_ = AABB::Inverted();
  for (Collider* collider : colliders_)
    updateBounds(collider);
  // Lets the simulation know the box changed.
  if (simulation_ != nullptr)
    simulation_->onBoundsChanged(this);
}

void RigidBody2D::updateBounds(Collider* collider)
{
  for (Collider* child : collider->children)
    updateBounds(child);
  // A shapeless collider gets an inverted box, which adds nothing to the merge.
  collider->bounds =
      collider->shape != nullptr ? collider->shape->ComputeAABB(collider->transform) : AABB::Inverted();
  bounds_.Merge(collider->bounds);
}

void RigidBody2D::UpdateMass()
{
  if (HasInfiniteMass(bodyType_))
  {
    mass_ = 1.0f;
    inverseMass_ = 0.0f;
    inertia_ = 1.0f;
    inverseInertia_ = 0.0f;
    return;
  }
  MassSums sums;
  int count = 0;
  ForEachCollider(colliders_,
                  [&](Collider* collider)
                  {
                    if (collider->shape != nullptr)
                      collider->shape->ComputeMass(collider->transform, sums);
                    // Colliders without a shape are counted too, though they add nothing to the
                    // sums.
                    ++count;
                  });
  mass_ = density_ * sums.area;
  // A zero total area gives a zero inverse mass, so impulses leave the body unmoved.
  inverseMass_ = mass_ != 0.0f ? 1.0f / mass_ : 0.0f;
  inertia_ = density_ * sums.inertia;
  inverseInertia_ = inertia_ != 0.0f ? 1.0f / inertia_ : 0.0f;
  // Each collider counts once, whatever its area; a body without colliders keeps its origin
  centreOfMass_ = count > 0 ? sums.centroid / static_cast<float>(count) : Vector2();
  // Fixed rotation overrides the computed inertia, matching SetFixedRotation.
  if (fixedRotation_)
  {
    inertia_ = 1.0f;
    inverseInertia_ = 0.0f;
  }
}
} // namespace Velmor::ECS
