#pragma once

#include <Velmor/Physics/Collision/Shapes/Shape.h>

namespace Velmor
{
/// An ellipse with the collider's world scale as radii, turned with the body (not with the
/// collider's own rotation); a circle when both radii are equal
class Ellipse : public Shape
{
public:
  Ellipse() : Shape(EllipseKind) {}

  Shape* Clone() const override { return new Ellipse(*this); }
  /// Centre = the transform's world position, radii = its world scale, rotation = its root's z
  AABB ComputeAABB(ECS::Transform& transform) override;
  Vector2 Support(const Vector2& direction) const override;
  void ComputeMass(ECS::Transform& transform, MassSums& sums) const override;
  bool Raycast(const Ray& ray, RayHit& hit) const override;
  std::uint32_t GetFeature(const Vector2&) const override { return 0; }

  /// ComputeAABB from plain values. Negative radii (a mirrored transform) describe the same
  /// ellipse as their magnitudes
  AABB Refresh(const Vector2& centre, const Vector2& radii, float rotation);

  const Vector2& GetCentre() const { return centre_; }
  const Vector2& GetRadii() const { return radii_; }
  float GetRotation() const { return rotation_; }

private:
  float rotation_ = 0.0f;
  Vector2 radii_{1.0f, 1.0f};
  Vector2 centre_;
  float cosine_ = 1.0f;
  float sine_ = 0.0f;
};
} // namespace Velmor
