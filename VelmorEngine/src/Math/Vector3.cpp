/*
 * Computes approximate 3D distances and converts vectors to and from JSON with keys x, y and z.
 */
#include <Velmor/Math/Vector3.h>

#include <Velmor/Math/VelmorMath.h>

namespace Velmor
{
float Vector3::Distance(const Vector3& a, const Vector3& b)
{
  // Uses the same bit-trick root as Vector2::Distance. It is exact for 4 or 16 and high in
  // between, for example 2 gives 1.5.
  return Math::fastSqrt(DistanceSquared(a, b));
}

Json JsonSerializer<Vector3>::Serialize(const Vector3& value)
{
  return Json::object{{"x", static_cast<double>(value.x)},
                      {"y", static_cast<double>(value.y)},
                      {"z", static_cast<double>(value.z)}};
}

void JsonSerializer<Vector3>::Deserialize(const Json& json, Vector3& out)
{
  out.x = JsonFloatMember(json, "x");
  out.y = JsonFloatMember(json, "y");
  out.z = JsonFloatMember(json, "z");
}
} // namespace Velmor
