#include <Velmor/Physics/Collision/Shapes/Ellipse.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Math/VelmorMath.h>

#include <cmath>

namespace Velmor
{
AABB Ellipse::ComputeAABB(ECS::Transform& transform)
{
  return Refresh(transform.GetWorldPosition().XY(), transform.GetWorldScale().XY(),
                 transform.GetRoot()->rotation.z);
}

AABB Ellipse::Refresh(const Vector2& centre, const Vector2& radii, float rotation)
{
  centre_ = centre;
  radii_ = Vector2(std::fabs(radii.x), std::fabs(radii.y));
  // Most bodies do not turn: keep the trigonometry until the angle changes
  if (rotation != rotation_)
  {
    rotation_ = rotation;
    cosine_ = std::cos(rotation);
    sine_ = std::sin(rotation);
  }
  if (radii_.x == radii_.y)
    return {centre_ - radii_, centre_ + radii_};
  // The extents along the axes, with a margin
  const Vector2 right = Support(Vector2(1.0f, 0.0f));
  const Vector2 top = Support(Vector2(0.0f, 1.0f));
  const Vector2 half = Vector2(right.x - centre_.x, top.y - centre_.y) * 1.2f;
  return {centre_ - half, centre_ + half};
}

Vector2 Ellipse::Support(const Vector2& direction) const
{
  const bool circle = std::fabs(radii_.x - radii_.y) < 0.0001f;
  const float squared = direction.LengthSquared();
  // The common case: a circle and a direction of ordinary size
  if (circle && squared > 1e-30f && squared < 1e30f)
    return centre_ + direction * (radii_.x / std::sqrt(squared));
  // Scaling by the larger component first keeps huge and tiny directions finite
  const float largest = std::fmax(std::fabs(direction.x), std::fabs(direction.y));
  if (!(largest > 0.0f) || !std::isfinite(largest))
    return {centre_.x + radii_.x * cosine_, centre_.y + radii_.x * sine_};
  const Vector2 d = direction / largest;
  if (circle)
    return centre_ + d * (radii_.x / std::sqrt(d.LengthSquared()));
  // The outline's farthest point along the direction, (rx² x, ry² y) / |(rx x, ry y)| in the
  // ellipse's frame. The point at the direction's own angle would fall short of it, and contacts
  // would come out too shallow to separate the shapes
  const Vector2 local(d.x * cosine_ + d.y * sine_, -d.x * sine_ + d.y * cosine_);
  const Vector2 stretched(radii_.x * local.x, radii_.y * local.y);
  const float length = std::sqrt(stretched.LengthSquared());
  const Vector2 point(radii_.x * stretched.x / length, radii_.y * stretched.y / length);
  return {centre_.x + point.x * cosine_ - point.y * sine_, centre_.y + point.x * sine_ + point.y * cosine_};
}

void Ellipse::ComputeMass(ECS::Transform& transform, MassSums& sums) const
{
  sums.centroid += transform.position.XY();
  const float area = Math::Pi * radii_.x * radii_.y;
  sums.area += area;
  sums.inertia += radii_.x * 0.5f * radii_.y * area;
}

bool Ellipse::Raycast(const Ray& ray, RayHit& hit) const
{
  // Into the ellipse's own frame, where it is (x / rx)² + (y / ry)² = 1
  const Vector2 offset = ray.start - centre_;
  const Vector2 d = ray.GetDirection();
  const Vector2 p(offset.x * cosine_ + offset.y * sine_, -offset.x * sine_ + offset.y * cosine_);
  const Vector2 q(d.x * cosine_ + d.y * sine_, -d.x * sine_ + d.y * cosine_);
  const float rx2 = radii_.x * radii_.x;
  const float ry2 = radii_.y * radii_.y;
  if (!(rx2 > 0.0f && ry2 > 0.0f))
    return false;
  const float a = q.x * q.x / rx2 + q.y * q.y / ry2;
  const float b = 2.0f * (p.x * q.x / rx2 + p.y * q.y / ry2);
  const float c = p.x * p.x / rx2 + p.y * p.y / ry2 - 1.0f;
  if (!(a > 0.0f))
    return false;
  const float discriminant = b * b - 4.0f * a * c;
  if (discriminant < 0.0f)
    return false;
  float t;
  if (std::fabs(discriminant) < 0.0001f)
  {
    t = -b / (2.0f * a);
    if (!(t >= 0.0f && t <= ray.maximum))
      return false;
  }
  else
  {
    const float root = std::sqrt(discriminant);
    const float nearer = (-b - root) / (2.0f * a);
    const float farther = (-b + root) / (2.0f * a);
    // Only points ahead of the start lie on the ray: from inside, the way out is the hit
    if (nearer > 0.0f)
      t = nearer;
    else if (farther > 0.0f)
      t = farther;
    else
      return false;
    if (t > ray.maximum)
      return false;
  }
  // The outline's own normal, (x / rx², y / ry²) in the ellipse's frame; for a circle the
  // direction from the centre
  const Vector2 local = p + q * t;
  const Vector2 gradient(local.x / rx2, local.y / ry2);
  Vector2 normal(gradient.x * cosine_ - gradient.y * sine_, gradient.x * sine_ + gradient.y * cosine_);
  normal.Normalize();
  hit.normal = normal;
  hit.t = t;
  return true;
}
} // namespace Velmor
