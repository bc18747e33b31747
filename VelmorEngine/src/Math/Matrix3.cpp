/*
 * Builds 2D affine transforms as 3 x 3 float matrices, and applies, combines and inverts them.
 * Transform composes the rotation after the scale and then writes the translation entries. Points
 * are transformed with w = 1 and directions with w = 0.
 */
#include <Velmor/Math/Matrix3.h>

#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Utilities/Assert.h>

#include <cmath>

namespace Velmor
{
namespace
{
// Keeps right angles exact: cos(π/2) in floats is -4.4e-8, not 0
float Snap(float value)
{
  return std::fabs(value) < 0.0001f ? 0.0f : value;
}
} // namespace

Matrix3 Matrix3::Scale(float sx, float sy)
{
  Matrix3 r;
  r.m[0] = sx;
  r.m[4] = sy;
  return r;
}

Matrix3 Matrix3::Rotation(float angle)
{
  float wrapped = Math::WrapAngle(angle);
  // The angle is first wrapped into [0, 2π), and the snapped results make multiples of π/2 exactly
  // axis-aligned.
  float s = Snap(std::sin(wrapped));
  float c = Snap(std::cos(wrapped));
  return FromColumns({c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f});
}

Matrix3 Matrix3::Transform(float angle, const Vector2& scale, const Vector2& translation)
{
  // Scale sits on the right, so a vector is scaled first and then rotated.
  Matrix3 r = Rotation(angle) * Scale(scale);
  r.m[6] = translation.x;
  r.m[7] = translation.y;
  return r;
}

float Matrix3::Determinant() const
{
  const Matrix3& a = *this;
  // Cofactor expansion down the first column.
  return a(0, 0) * (a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2)) -
         a(1, 0) * (a(0, 1) * a(2, 2) - a(2, 1) * a(0, 2)) +
         a(2, 0) * (a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2));
}

Matrix3 Matrix3::Inverse() const
{
  float determinant = Determinant();
  Assert(determinant != 0.0f, "Inverse of 0 determinant.");
  const Matrix3& a = *this;
  Matrix3 r;
  // Entry (i, j) of the inverse is the cofactor of (j, i) over the determinant
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
    {
      // The cyclic indices supply the cofactor sign. For (i, j) = (0, 1) the rows are 2 and 0 and
      // the columns 1 and 2, giving a21·a02 − a22·a01, which is already the negated minor.
      int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      r(i, j) = (a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0)) / determinant;
    }
  return r;
}

Vector2 Matrix3::TransformPoint(const Vector2& point) const
{
  Vector3 r = *this * Vector3(point, 1.0f);
  return {r.x, r.y};
}

Vector2 Matrix3::TransformDirection(const Vector2& direction) const
{
  // With w = 0 the third column is multiplied by 0 and drops out, unlike TransformPoint's w = 1.
  Vector3 r = *this * Vector3(direction, 0.0f);
  return {r.x, r.y};
}

Matrix3 Matrix3::operator*(const Matrix3& other) const
{
  Matrix3 r;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      r(row, column) = (*this)(row, 0) * other(0, column) + (*this)(row, 1) * other(1, column) +
                       (*this)(row, 2) * other(2, column);
  return r;
}

Vector3 Matrix3::operator*(const Vector3& v) const
{
  const Matrix3& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}
} // namespace Velmor
