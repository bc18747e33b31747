#include "Physics/Collision/Gjk.h"

namespace Velmor
{
namespace
{
constexpr Vector2 Perpendicular(const Vector2& v)
{
  return {-v.y, v.x};
}

// Updates the simplex around its newest point (the last one) and the search direction; true once
// the triangle holds the origin
bool UpdateSimplex(Simplex& simplex, Vector2& direction)
{
  const SupportPoint& newest = simplex.points[simplex.count - 1];
  const Vector2 a = newest.point;
  const Vector2 ao = -a;
  if (simplex.count == 2)
  {
    const Vector2 ab = simplex.points[0].point - a;
    if (Vector2::Dot(ab, ao) > 0.0f)
    {
      direction = ao * Vector2::Dot(ab, ab) - ab * Vector2::Dot(ab, ao);
      // The origin lies on the segment: either side will do, but not no direction at all
      if (direction.x == 0.0f && direction.y == 0.0f)
        direction = Perpendicular(ab);
    }
    else
    {
      simplex.points[0] = newest;
      simplex.count = 1;
      direction = ao;
    }
    return false;
  }

  const Vector2 c = simplex.points[0].point;
  const Vector2 b = simplex.points[1].point;
  const Vector2 ab = b - a;
  const Vector2 ac = c - a;
  Vector2 d = Perpendicular(ab);
  if (Vector2::Dot(d, c) > 0.0f)
    d = -d;
  if (Vector2::Dot(d, ao) > 0.0f)
  {
    simplex.points[0] = simplex.points[1];
    simplex.points[1] = newest;
    simplex.count = 2;
    direction = d;
    return false;
  }
  d = Perpendicular(ac);
  if (Vector2::Dot(d, b) > 0.0f)
    d = -d;
  if (Vector2::Dot(d, ao) > 0.0f)
  {
    simplex.points[1] = newest;
    simplex.count = 2;
    direction = d;
    return false;
  }
  return true;
}
} // namespace

bool GjkIntersect(const Shape& a, const Shape& b, Simplex& simplex)
{
  simplex.points[0] = MinkowskiSupport(a, b, Vector2(1.0f, -1.0f));
  simplex.count = 1;
  Vector2 direction = -simplex.points[0].point;
  for (int iteration = 0; iteration < GjkMaxIterations; ++iteration)
  {
    const SupportPoint next = MinkowskiSupport(a, b, direction);
    if (Vector2::Dot(next.point, direction) < 0.0f)
      return false;
    simplex.points[simplex.count++] = next;
    if (UpdateSimplex(simplex, direction))
      return true;
  }
  return false;
}
} // namespace Velmor
