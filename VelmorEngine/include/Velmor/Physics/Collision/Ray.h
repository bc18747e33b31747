#pragma once

#include <Velmor/Math/Vector2.h>
#include <Velmor/Physics/Collision/AABB.h>

namespace Velmor
{
namespace ECS
{
class Entity;
} // namespace ECS

/// The points start + t × (second − start) for 0 < t ≤ maximum
struct Ray
{
  Vector2 start;
  Vector2 second;
  float maximum = 1.0f;

  Vector2 GetDirection() const { return second - start; }
  Vector2 PointAt(float t) const { return start + (second - start) * t; }
};

/// Where a ray first met a shape
struct RayHit
{
  Vector2 normal;
  float t = 0.0f;
};

struct RaycastResult
{
  Vector2 normal;
  float t = 0.0f;
  ECS::Entity* entity = nullptr;
};

/// The ray against the segment from `from` to `to`: a hit on the segment, its ends included, at a
/// ray parameter in (0, maximum]. Parallel rays and zero-length rays miss
bool RaycastSegment(const Ray& ray, const Vector2& from, const Vector2& to, float& t);

/// Whether the ray's points for 0 ≤ t ≤ maximum touch the box, its edges and corners included (a
/// ray that starts inside does)
bool RayTouchesBox(const Ray& ray, const AABB& box);
} // namespace Velmor
