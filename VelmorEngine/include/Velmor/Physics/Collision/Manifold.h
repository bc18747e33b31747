#pragma once

#include <Velmor/Math/Vector2.h>

#include <cstdint>
#include <vector>

namespace Velmor::ECS
{
class RigidBody2D;
} // namespace Velmor::ECS

namespace Velmor
{
/// Which features of the two shapes a contact came from; it carries impulses from step to step
struct FeatureKey
{
  std::uint32_t a = 0;
  std::uint32_t b = 0;

  constexpr std::uint64_t GetValue() const { return std::uint64_t{a} << 32 | b; }
  friend constexpr bool operator==(const FeatureKey&, const FeatureKey&) = default;
};

struct Contact
{
  /// World
  Vector2 position;
  FeatureKey feature;
  /// Unit, from A towards B
  Vector2 normal;
  /// Position minus each body's world centre of mass
  Vector2 rA;
  Vector2 rB;
  float penetration = 0.0f;
  float normalImpulse = 0.0f;
  float tangentImpulse = 0.0f;
  float normalMass = 0.0f;
  float tangentMass = 0.0f;
  float bias = 0.0f;
};

/// The contacts of one pair of bodies; A is the body whose entity id is lower
struct Manifold
{
  std::vector<Contact> contacts;
  ECS::RigidBody2D* bodyA = nullptr;
  ECS::RigidBody2D* bodyB = nullptr;
  /// The larger of the two
  float restitution = 0.0f;
  /// √(friction A × friction B)
  float friction = 0.0f;
  /// The bodies' world centres of mass while the solver runs (nothing moves them in that time)
  Vector2 centreA;
  Vector2 centreB;

  /// Replaces the contacts with new ones; a new contact whose feature key a stored one has takes
  /// that contact's accumulated impulses
  void Merge(const std::vector<Contact>& fresh);
  /// Restitution and friction from the bodies' current values
  void UpdateMaterial();
};

/// The narrow phase: one contact per pair of overlapping colliders (GJK, then EPA), A's colliders
/// outside, each tree visited children first. Sets the touching flags of colliders that meet.
/// Appends to `contacts` and returns whether any was added
bool Collide(ECS::RigidBody2D& a, ECS::RigidBody2D& b, std::vector<Contact>& contacts);
} // namespace Velmor
