#pragma once

#include <Velmor/Math/Vector2.h>
#include <Velmor/Physics/Collision/Shapes/Shape.h>

namespace Velmor
{
/// A point of the Minkowski difference A − B with the support points of A and B it came from
struct SupportPoint
{
  Vector2 point;
  Vector2 a;
  Vector2 b;
};

/// The support point of A − B along the direction
inline SupportPoint MinkowskiSupport(const Shape& a, const Shape& b, const Vector2& direction)
{
  SupportPoint s;
  s.a = a.Support(direction);
  s.b = b.Support(-direction);
  s.point = s.a - s.b;
  return s;
}

/// Up to three support points, the oldest first
struct Simplex
{
  SupportPoint points[3];
  int count = 0;
};

/// The GJK iteration limit; past it the shapes count as apart
inline constexpr int GjkMaxIterations = 100;

/// Whether the shapes overlap (touching counts). On true the simplex is the triangle that holds
/// the origin, the start of EPA
bool GjkIntersect(const Shape& a, const Shape& b, Simplex& simplex);
} // namespace Velmor
