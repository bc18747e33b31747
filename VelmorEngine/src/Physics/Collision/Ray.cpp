#include <Velmor/Physics/Collision/Ray.h>

#include <cmath>

namespace Velmor
{
bool RaycastSegment(const Ray& ray, const Vector2& from, const Vector2& to, float& t)
{
  const Vector2 d = ray.GetDirection();
  const Vector2 s = to - from;
  const float denominator = s.x * d.y - s.y * d.x;
  // Parallel, or one of the two has no length
  if (denominator == 0.0f)
    return false;
  const float u = ((ray.start.x - from.x) * d.y + (from.y - ray.start.y) * d.x) / denominator;
  if (!(u > 0.0f && u < 1.0f))
    return false;
  // The ray parameter of the crossing, read along the ray's longer axis so that vertical rays work
  const Vector2 point = from + s * u;
  const float along =
      std::fabs(d.x) >= std::fabs(d.y) ? (point.x - ray.start.x) / d.x : (point.y - ray.start.y) / d.y;
  if (!(along > 0.0f && along <= ray.maximum))
    return false;
  t = along;
  return true;
}
} // namespace Velmor
