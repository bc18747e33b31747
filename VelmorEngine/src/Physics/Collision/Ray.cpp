#include <Velmor/Physics/Collision/Ray.h>

#include <algorithm>
#include <cmath>
#include <utility>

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
  // The segment's ends count: a ray through a corner meets both edges there
  if (!(u >= 0.0f && u <= 1.0f))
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

bool RayTouchesBox(const Ray& ray, const AABB& box)
{
  // An inverted box (a body without shapes) holds no point
  if (!(box.min.x <= box.max.x && box.min.y <= box.max.y))
    return false;
  // The ray's parameters inside each slab between two faces, narrowed axis by axis
  float lower = 0.0f;
  float upper = ray.maximum;
  const auto narrow = [&](float start, float direction, float min, float max)
  {
    if (direction == 0.0f)
      return start >= min && start <= max;
    float near = (min - start) / direction;
    float far = (max - start) / direction;
    if (near > far)
      std::swap(near, far);
    lower = std::max(lower, near);
    upper = std::min(upper, far);
    return lower <= upper;
  };
  const Vector2 d = ray.GetDirection();
  return narrow(ray.start.x, d.x, box.min.x, box.max.x) && narrow(ray.start.y, d.y, box.min.y, box.max.y);
}
} // namespace Velmor
