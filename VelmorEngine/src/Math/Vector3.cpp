#include <Velmor/Math/Vector3.h>

#include <Velmor/Math/VelmorMath.h>

namespace Velmor
{
float Vector3::Distance(const Vector3& a, const Vector3& b)
{
  return Math::fastSqrt(DistanceSquared(a, b));
}
} // namespace Velmor
