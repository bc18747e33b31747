/*
 * Implements 2D vector length, normalisation, angle conversion and distance, plus JSON with keys x
 * and y.
 */
#include <Velmor/Math/Vector2.h>

#include <Velmor/Math/VelmorMath.h>

#include <cmath>

namespace Velmor
{
float Vector2::Length() const
{
  float squared = LengthSquared();
  // A squared length that is zero, negative or NaN gives 0.
  return squared > 0.0f ? std::sqrt(squared) : 0.0f;
}

void Vector2::Normalize()
{
  float squared = LengthSquared();
  // A zero or NaN length leaves the vector unchanged.
  if (!(squared > 0.0f))
    return;
  float length = std::sqrt(squared);
  if (length == 0.0f)
    return;
  x /= length;
  y /= length;
}

Vector2 Vector2::Normalize(const Vector2& value)
{
  float length = value.Length();
  return {value.x / length, value.y / length};
}

float Vector2::Angle() const
{
  // atan2 returns (-π, π], so wrapping maps (0, -1) to 3π/2 instead of -π/2.
  return Math::WrapAngle(std::atan2(y, x));
}

Vector2 Vector2::FromAngle(float angle)
{
  float wrapped = Math::WrapAngle(angle);
  return {std::cos(wrapped), std::sin(wrapped)};
}

float Vector2::Distance(const Vector2& a, const Vector2& b)
{
  // Unlike Length, fastSqrt is an approximation: a squared distance of 2 gives 1.5, while 4 gives
  // exactly 2.
  return Math::fastSqrt(DistanceSquared(a, b));
}

Json JsonSerializer<Vector2>::Serialize(const Vector2& value)
{
  return Json::object{{"x", static_cast<double>(value.x)}, {"y", static_cast<double>(value.y)}};
}

void JsonSerializer<Vector2>::Deserialize(const Json& json, Vector2& out)
{
  out.x = JsonFloatMember(json, "x");
  out.y = JsonFloatMember(json, "y");
}
} // namespace Velmor
