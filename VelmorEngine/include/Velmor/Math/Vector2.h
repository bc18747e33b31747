#pragma once

// A 2D vector of floats. Equality is approximate (within 0.0001 per component)

#include <Velmor/Utilities/JsonSerializer.h>

namespace Velmor
{
struct Vector2
{
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}

  static const Vector2 Zero;
  static const Vector2 One;
  static const Vector2 UnitY;

  void Set(int newX, int newY)
  {
    x = static_cast<float>(newX);
    y = static_cast<float>(newY);
  }
  void Set(float newX, float newY)
  {
    x = newX;
    y = newY;
  }

  /// Exact root; 0 when the squared length is not positive
  float Length() const;
  constexpr float LengthSquared() const { return x * x + y * y; }

  /// Divides by the length in place; a zero vector stays as it is
  void Normalize();
  /// A unit copy, without the zero guard: a zero vector gives non-numbers
  static Vector2 Normalize(const Vector2& value);

  /// atan2(y, x) wrapped into [0, 2π)
  float Angle() const;
  /// (cos a, sin a) of the wrapped angle
  static Vector2 FromAngle(float angle);

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static constexpr bool DotBelowZero(const Vector2& a, const Vector2& b) { return Dot(a, b) < 0.0f; }
  static constexpr bool DotAboveZero(const Vector2& a, const Vector2& b) { return Dot(a, b) > 0.0f; }
  static constexpr float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
  static constexpr Vector2 Cross(const Vector2& v, float s) { return {s * v.y, -s * v.x}; }
  static constexpr Vector2 Cross(float s, const Vector2& v) { return {-s * v.y, s * v.x}; }

  /// Approximate (Math::fastSqrt): evaluated for many pairs per frame
  static float Distance(const Vector2& a, const Vector2& b);
  static constexpr float DistanceSquared(const Vector2& a, const Vector2& b)
  {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
  }

  /// v mirrored about the line with normal n (n need not be unit length)
  static constexpr Vector2 Reflect(const Vector2& v, const Vector2& n)
  {
    float scale = 2.0f * Dot(n, v) / Dot(n, n);
    return {v.x - n.x * scale, v.y - n.y * scale};
  }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(const Vector2& o)
  {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(const Vector2& o)
  {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s)
  {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s)
  {
    x /= s;
    y /= s;
    return *this;
  }
};

inline constexpr Vector2 Vector2::Zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::One{1.0f, 1.0f};
inline constexpr Vector2 Vector2::UnitY{0.0f, 1.0f};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b)
{
  return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b)
{
  return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator*(const Vector2& v, float s)
{
  return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, const Vector2& v)
{
  return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(const Vector2& v, float s)
{
  return {v.x / s, v.y / s};
}
/// Component-wise
constexpr Vector2 operator*(const Vector2& a, const Vector2& b)
{
  return {a.x * b.x, a.y * b.y};
}

constexpr bool operator==(const Vector2& a, const Vector2& b)
{
  float dx = a.x - b.x, dy = a.y - b.y;
  return (dx < 0.0001f && dx > -0.0001f) && (dy < 0.0001f && dy > -0.0001f);
}

/// {"x", "y"}; missing members read 0
template <> struct JsonSerializer<Vector2>
{
  static Json Serialize(const Vector2& value);
  static void Deserialize(const Json& json, Vector2& out);
};
} // namespace Velmor
