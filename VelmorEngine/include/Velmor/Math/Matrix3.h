#pragma once

// A 3x3 float matrix stored column by column: element (row r, column c) is m[c * 3 + r]. For 2D
// affine transforms m[6], m[7] hold the translation and m[8] is 1. The storage is what GL receives

#include <Velmor/Math/Vector2.h>
#include <Velmor/Math/Vector3.h>

namespace Velmor
{
struct Matrix3
{
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  /// The identity
  constexpr Matrix3() = default;

  static const Matrix3 Identity;

  static constexpr Matrix3 FromColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2)
  {
    Matrix3 r;
    const Vector3* columns[3] = {&c0, &c1, &c2};
    for (int c = 0; c < 3; ++c)
    {
      r.m[c * 3 + 0] = columns[c]->x;
      r.m[c * 3 + 1] = columns[c]->y;
      r.m[c * 3 + 2] = columns[c]->z;
    }
    return r;
  }
  static constexpr Matrix3 FromRows(const Vector3& r0, const Vector3& r1, const Vector3& r2)
  {
    return FromColumns(r0, r1, r2).Transposed();
  }

  /// Diagonal (sx, sy, 1)
  static Matrix3 Scale(float sx, float sy);
  static Matrix3 Scale(const Vector2& scale) { return Scale(scale.x, scale.y); }
  /// Rotation by the wrapped angle; sine and cosine below 0.0001 in magnitude snap to exactly 0
  static Matrix3 Rotation(float angle);
  /// Rotation × scale, then the translation written into m[6], m[7]
  static Matrix3 Transform(float angle, const Vector2& scale, const Vector2& translation);

  constexpr float& operator()(int row, int column) { return m[column * 3 + row]; }
  constexpr float operator()(int row, int column) const { return m[column * 3 + row]; }
  const float* Data() const { return m; }

  constexpr Vector3 Column(int c) const { return {m[c * 3], m[c * 3 + 1], m[c * 3 + 2]}; }
  constexpr Vector3 Row(int r) const { return {m[r], m[3 + r], m[6 + r]}; }

  constexpr Matrix3 Transposed() const
  {
    Matrix3 t;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        t(r, c) = (*this)(c, r);
    return t;
  }

  /// Expanded along the first column
  float Determinant() const;
  /// Adjugate over determinant; a determinant of exactly 0 is an assertion "Inverse of 0 determinant."
  Matrix3 Inverse() const;

  /// (x, y, 1) transformed, x and y of the result
  Vector2 TransformPoint(const Vector2& point) const;
  /// (x, y, 0) transformed: no translation
  Vector2 TransformDirection(const Vector2& direction) const;

  Matrix3 operator*(const Matrix3& other) const;
  Vector3 operator*(const Vector3& v) const;
  Matrix3& operator*=(const Matrix3& other) { return *this = *this * other; }
};

inline constexpr Matrix3 Matrix3::Identity{};
} // namespace Velmor
