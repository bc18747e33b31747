#include "Physics/Collision/Epa.h"

#include "Physics/Collision/Gjk.h"

#include <cmath>
#include <limits>

namespace Velmor
{
namespace
{
// Three corners and one vertex per iteration at most
constexpr int MaxVertices = 3 + EpaMaxIterations;

struct Polytope
{
  SupportPoint vertices[MaxVertices];
  // Edge i runs from vertex i to vertex i + 1 (the last to the first), counter-clockwise
  Vector2 normals[MaxVertices];
  float distances[MaxVertices];
  int count = 0;

  void UpdateEdge(int i)
  {
    const Vector2& from = vertices[i].point;
    const Vector2 edge = vertices[(i + 1) % count].point - from;
    const float length = std::sqrt(edge.LengthSquared());
    // A collapsed edge has no normal: it can never be the closest one
    if (!(length > 0.0f) || !std::isfinite(length))
    {
      normals[i] = Vector2();
      distances[i] = std::numeric_limits<float>::infinity();
      return;
    }
    normals[i] = Vector2(edge.y / length, -edge.x / length);
    distances[i] = Vector2::Dot(normals[i], from);
  }

  void Insert(int at, const SupportPoint& point)
  {
    for (int i = count; i > at; --i)
    {
      vertices[i] = vertices[i - 1];
      normals[i] = normals[i - 1];
      distances[i] = distances[i - 1];
    }
    vertices[at] = point;
    ++count;
  }
};

// Where the edge crosses an axis, as a fraction of the edge, applied to A's support points. Kept
// on the edge: an edge that runs almost along the axis would otherwise throw the point far away
Vector2 ContactPosition(const SupportPoint& v0, const SupportPoint& v1)
{
  const Vector2& m0 = v0.point;
  const Vector2& m1 = v1.point;
  float t;
  if ((m0.x > 0.0f && m1.x < 0.0f) || (m0.x < 0.0f && m1.x > 0.0f))
    t = -m0.x / (m1.x - m0.x);
  else if (m1.y != m0.y)
    t = -m0.y / (m1.y - m0.y);
  else
    t = m0.y < 0.0f ? 1.0f : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return v0.a + (v1.a - v0.a) * t;
}
} // namespace

bool EpaPenetration(const Shape& a, const Shape& b, const Simplex& simplex, Penetration& result)
{
  Polytope polytope;
  polytope.count = 3;
  polytope.vertices[0] = simplex.points[0];
  polytope.vertices[1] = simplex.points[1];
  polytope.vertices[2] = simplex.points[2];
  const Vector2 first = polytope.vertices[1].point - polytope.vertices[0].point;
  const Vector2 second = polytope.vertices[2].point - polytope.vertices[0].point;
  if (Vector2::Cross(first, second) < 0.0f)
  {
    const SupportPoint swap = polytope.vertices[1];
    polytope.vertices[1] = polytope.vertices[2];
    polytope.vertices[2] = swap;
  }
  for (int i = 0; i < 3; ++i)
    polytope.UpdateEdge(i);

  for (int iteration = 0; iteration < EpaMaxIterations; ++iteration)
  {
    int closest = 0;
    for (int i = 1; i < polytope.count; ++i)
      if (polytope.distances[i] < polytope.distances[closest])
        closest = i;
    const float distance = polytope.distances[closest];
    if (distance == std::numeric_limits<float>::infinity())
      return false;
    const Vector2 normal = polytope.normals[closest];
    const SupportPoint point = MinkowskiSupport(a, b, normal);
    const float reach = Vector2::Dot(point.point, normal);
    if (reach - distance < EpaTolerance)
    {
      result.normal = normal;
      result.depth = reach;
      result.position =
          ContactPosition(polytope.vertices[closest], polytope.vertices[(closest + 1) % polytope.count]);
      return true;
    }
    polytope.Insert(closest + 1, point);
    polytope.UpdateEdge(closest);
    polytope.UpdateEdge(closest + 1);
  }
  return false;
}
} // namespace Velmor
