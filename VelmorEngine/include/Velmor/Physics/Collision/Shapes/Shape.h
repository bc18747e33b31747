#pragma once

#include <Velmor/Math/Vector2.h>
#include <Velmor/Physics/Collision/AABB.h>
#include <Velmor/Physics/Collision/Ray.h>

#include <cstdint>

namespace Velmor
{
namespace ECS
{
class Transform;
} // namespace ECS

/// What UpdateMass gathers over a body's colliders
struct MassSums
{
  Vector2 centroid;
  float area = 0.0f;
  float inertia = 0.0f;
};

/// The geometry of one collider. World geometry is refreshed by ComputeAABB, so the narrow phase
/// and raycasts never transform anything
class Shape
{
public:
  enum Kind : std::int32_t
  {
    PolygonKind = 0,
    EllipseKind = 1
  };

  virtual ~Shape() = default;
  virtual Shape* Clone() const = 0;
  /// Refreshes the world geometry from the collider transform and returns its world box
  virtual AABB ComputeAABB(ECS::Transform& transform) = 0;
  /// The world point farthest along the direction
  virtual Vector2 Support(const Vector2& direction) const = 0;
  virtual void ComputeMass(ECS::Transform& transform, MassSums& sums) const = 0;
  /// The first crossing of the outline on the ray (0 < t ≤ maximum), with the outline's normal there
  virtual bool Raycast(const Ray& ray, RayHit& hit) const = 0;
  /// The feature index of a contact whose normal points along `direction` (into the other shape)
  virtual std::uint32_t GetFeature(const Vector2& direction) const = 0;

  Kind GetKind() const { return kind_; }

protected:
  explicit Shape(Kind kind) : kind_(kind) {}
  Shape(const Shape&) = default;
  Shape& operator=(const Shape&) = default;

private:
  Kind kind_;
};
} // namespace Velmor
