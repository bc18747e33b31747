#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Physics/Collision/AABB.h>
#include <Velmor/Physics/Dynamics/BodyType.h>
#include <Velmor/Physics/Dynamics/LayerMask.h>
#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <vector>

namespace Velmor
{
class Collider;
} // namespace Velmor

namespace Velmor::ECS
{
class Simulation;
class Transform;

/// The physical side of an entity: body type, mass, velocity, collision layer and mask, and the
/// collider tree. Registered as "RigidBody2D"
class RigidBody2D : public Component
{
public:
  RigidBody2D();
  /// Copies the values and the collider tree (shapes cloned); the copy is adopted by its own entity
  RigidBody2D(const RigidBody2D& other);
  RigidBody2D& operator=(const RigidBody2D&) = delete;
  /// Deletes the colliders and stops the move tween
  ~RigidBody2D() override;

  /// Checks the values, adopts the collider transforms, then the bounds and the mass
  void OnInitialize() override;

  BodyType GetBodyType() const { return bodyType_; }
  void SetBodyType(BodyType type);
  float GetDensity() const { return density_; }
  /// A value not greater than zero is fatal
  void SetDensity(float density);
  bool IsFixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);

  const Vector2& GetVelocity() const { return velocity_; }
  /// Ignored for Static bodies; each component is clamped to ± max speed. On a driven body the
  /// velocity becomes its push: it moves at that alone until its driver drives it again
  void SetVelocity(const Vector2& velocity);
  float GetAngularVelocity() const { return angularVelocity_; }
  /// Ignored for Static bodies and with fixed rotation; clamped to ± max angular speed
  void SetAngularVelocity(float velocity);

  /// Dynamic bodies only
  void ApplyForce(const Vector2& force);
  /// Dynamic bodies with a finite mass only: a force of acceleration × mass
  void ApplyAcceleration(const Vector2& acceleration);
  /// Dynamic bodies only. On a driven body it adds to the push, against the push mass
  void ApplyImpulse(const Vector2& impulse);
  /// Dynamic bodies only; also turns the body about its world centre
  void ApplyImpulse(const Vector2& impulse, const Vector2& point);

  /// For a body that a controller moves every frame: the velocity the controller asks for now.
  /// The body moves at that plus its push, so impulses and moves from outside add to the steering
  /// and fade away instead of being replaced. What contacts, joints and forces change lasts one
  /// step, as the next drive replaces it
  void Drive(const Vector2& velocity);
  bool IsDriven() const { return driven_; }
  /// What a driven body was given from outside (impulses, SetVelocity, MoveTo), fading
  const Vector2& GetPush() const { return push_; }
  /// Per second: a push falls to 1/e of itself in 1 / fade seconds
  float GetPushFade() const { return pushFade_; }
  void SetPushFade(float fade) { pushFade_ = fade; }
  /// The mass an impulse moves on a driven body; zero for the body's own mass
  float GetPushMass() const { return pushMass_; }
  void SetPushMass(float mass) { pushMass_ = mass; }
  /// Dynamic bodies only; cleared after each step like the force
  void ApplyTorque(float torque);

  /// Pushes the body towards the target with a velocity that starts at 2 × distance / duration and
  /// falls to zero with CubicOut: left alone it covers half the distance. Replaces a running move
  void MoveTo(const Vector2& target, TimeSpan duration);
  /// Dynamic bodies without fixed rotation: a torque that turns the root transform towards the
  /// angle within about `time` seconds
  void RotateTo(float angle, float time);

  float GetMaxSpeed() const { return maxSpeed_; }
  void SetMaxSpeed(float speed) { maxSpeed_ = speed; }
  /// The max speed at initialisation, for code that changes it for a while
  float GetInitialMaxSpeed() const { return initialMaxSpeed_; }
  float GetMaxAngularSpeed() const { return maxAngularSpeed_; }
  void SetMaxAngularSpeed(float speed) { maxAngularSpeed_ = speed; }

  bool GetSendsEvents() const { return sendsEvents_; }
  void SetSendsEvents(bool sends) { sendsEvents_ = sends; }
  LayerID GetLayer() const { return layer_; }
  void SetLayer(LayerID layer) { layer_ = layer; }
  const LayerMask& GetLayerMask() const { return layerMask_; }
  void SetLayerMask(const LayerMask& mask) { layerMask_ = mask; }
  float GetFriction() const { return friction_; }
  void SetFriction(float friction) { friction_ = friction; }
  float GetRestitution() const { return restitution_; }
  void SetRestitution(float restitution) { restitution_ = restitution; }

  float GetMass() const { return mass_; }
  float GetInverseMass() const { return inverseMass_; }
  float GetInertia() const { return inertia_; }
  float GetInverseInertia() const { return inverseInertia_; }
  /// Local to the entity transform
  const Vector2& GetCentreOfMass() const { return centreOfMass_; }
  const Vector2& GetForce() const { return force_; }
  float GetTorque() const { return torque_; }
  TweenID GetMoveTween() const { return moveTween_; }

  /// The entity transform's world matrix applied to the centre of mass
  Vector2 GetWorldCenter() const;
  /// World box of all colliders
  const AABB& GetBounds() const { return bounds_; }
  /// Refreshes every collider's world geometry and box, and the body's box
  void UpdateBounds();
  void UpdateMass();

  /// The entity transform, set at initialisation
  Transform* GetTransform() const { return transform_; }
  const std::vector<Collider*>& GetColliders() const { return colliders_; }
  /// Takes ownership; on an initialised body the collider is adopted and bounds and mass follow
  void AddCollider(Collider* collider);

  static const ComponentRegistration<RigidBody2D> registration;

private:
  friend class Simulation;
  friend struct SolverAccess;

  void checkValues() const;
  void adopt(Transform* parent, Collider* collider);
  void updateBounds(Collider* collider);
  void clampAngularVelocity();
  // The velocity as the solver and the forces change it: on a driven body not a push
  void setVelocity(const Vector2& velocity);
  void turnByImpulse(const Vector2& impulse, const Vector2& point);
  // A step of dt has passed: the push fades
  void fadePush(float dt);
  void clearForces()
  {
    force_ = Vector2();
    torque_ = 0.0f;
  }

  Transform* transform_ = nullptr;
  Vector2 centreOfMass_;
  std::vector<Collider*> colliders_;
  BodyType bodyType_ = BodyType::Dynamic;
  Vector2 velocity_;
  float angularVelocity_ = 0.0f;
  Vector2 force_;
  float torque_ = 0.0f;
  float friction_ = 0.0f;
  float restitution_ = 0.2f;
  float inverseInertia_ = 1.0f;
  float inertia_ = 1.0f;
  float inverseMass_ = 1.0f;
  float mass_ = 1.0f;
  float density_ = 1.0f;
  AABB bounds_{};
  LayerID layer_;
  LayerMask layerMask_;
  bool sendsEvents_ = true;
  bool fixedRotation_ = false;
  float maxSpeed_ = 1000.0f;
  float initialMaxSpeed_ = 1000.0f;
  float maxAngularSpeed_ = 1000.0f;
  float pushFade_ = 4.0f;
  float pushMass_ = 0.0f;
  bool driven_ = false;
  Vector2 push_;
  TweenID moveTween_;

  // The simulation that steps the body, told when the box changes in the middle of its contact search
  Simulation* simulation_ = nullptr;
  // Position in the simulation's body list
  std::uint32_t index_ = 0;
};
} // namespace Velmor::ECS
