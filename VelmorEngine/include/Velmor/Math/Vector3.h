/*
 * A 3D vector of floats, used for Matrix3 columns and rows and for a colour's RGB; arithmetic is
 * component by component and all of it but Distance is constexpr.
 */
#pragma once

#include <Velmor/Math/Vector2.h>
#include <Velmor/Utilities/JsonSerializer.h>

namespace Velmor
{
struct Vector3
{
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
  // Fills all three components with one value; explicit, so a bare float never turns into a vector
  // by itself.
  constexpr explicit Vector3(float all) : x(all), y(all), z(all) {}
  // Extends a 2D value: z = 1 gives the (x, y, 1) form Matrix3 transforms as a point, z = 0 a
  // direction without translation.
  constexpr Vector3(const Vector2& xy, float z) : x(xy.x), y(xy.y), z(z) {}

  // Drops z, the inverse of the (xy, z) constructor, for example after a Matrix3 product.
  constexpr Vector2 XY() const { return {x, y}; }

  /// Approximate (Math::fastSqrt)
  static float Distance(const Vector3& a, const Vector3& b);
  // Exact and without a root, so it suits comparisons: (0, 0, 0) to (1, 2, 2) gives 9.
  static constexpr float DistanceSquared(const Vector3& a, const Vector3& b)
  {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
  }

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3& operator+=(const Vector3& o)
  {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(const Vector3& o)
  {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b)
{
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b)
{
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator*(const Vector3& v, float s)
{
  return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& v)
{
  return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(const Vector3& v, float s)
{
  return {v.x / s, v.y / s, v.z / s};
}
/// Component-wise
constexpr Vector3 operator*(const Vector3& a, const Vector3& b)
{
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// A zero component in b gives an infinity or NaN in that component of the result.
constexpr Vector3 operator/(const Vector3& a, const Vector3& b)
{
  return {a.x / b.x, a.y / b.y, a.z / b.z};
}

/// {"x", "y", "z"}
template <> struct JsonSerializer<Vector3>
{
  static Json Serialize(const Vector3& value);
  static void Deserialize(const Json& json, Vector3& out);
};
} // namespace Velmor
