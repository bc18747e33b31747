/*
 * Checks Matrix3 as a column-major 3x3 matrix used for 2D affine work. FromColumns and FromRows
 * fill the same storage from opposite directions, and m[col * 3 + row] addresses an entry.
 * Rotation, Scale and Transform build matrices whose products, point and direction transforms,
 * determinant and inverse are then checked against hand-worked values. Comparisons go through
 * ExpectMatrixNear unless a value must come out exact.
 */
#include <Velmor/Math/Matrix3.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

using namespace Velmor;

namespace
{
// Compares all nine stored floats one by one within 1e-5 and names the failing index, so a
// mismatch points straight at m[i].
void ExpectMatrixNear(const Matrix3& actual, const Matrix3& expected)
{
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "entry " << i;
}
} // namespace

TEST(Matrix3, StorageIsColumnMajor)
{
  // m(row, col) reads across the columns: m(1, 0) is row 1 of the first column (2), and m[5] is
  // column 1, row 2 (6).
  Matrix3 m = Matrix3::FromColumns({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
  EXPECT_EQ(m(1, 0), 2.0f);
  EXPECT_EQ(m(0, 2), 7.0f);
  EXPECT_EQ(m.m[5], 6.0f);
  Matrix3 rows = Matrix3::FromRows({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
  // FromRows puts the first row across the columns, so m[1], row 1 of column 0, is the second
  // row's first value, 4.
  EXPECT_EQ(rows.m[1], 4.0f);
  ExpectMatrixNear(rows, m.Transposed());
  ExpectMatrixNear(Matrix3(), Matrix3::Identity);
  ExpectMatrixNear(Matrix3::Scale(2, 3), Matrix3::FromRows({2, 0, 0}, {0, 3, 0}, {0, 0, 1}));
}

TEST(Matrix3, RightAngleRotationsSnapToExactZeros)
{
  // In float, cos of HalfPi is a tiny nonzero value; Rotation snaps it to exactly 0. The sine
  // lands in m[1] (row 1, column 0) and its negation in m[3] (row 0, column 1).
  Matrix3 quarter = Matrix3::Rotation(Math::HalfPi);
  EXPECT_EQ(quarter.m[0], 0.0f);
  EXPECT_EQ(quarter.m[1], 1.0f);
  EXPECT_EQ(quarter.m[3], -1.0f);
  EXPECT_EQ(quarter.m[4], 0.0f);
  Matrix3 half = Matrix3::Rotation(-Math::Pi);
  EXPECT_EQ(half.m[1], 0.0f);
  EXPECT_EQ(half.m[0], -1.0f);
  // Only magnitudes below 0.0001 snap
  EXPECT_EQ(Matrix3::Rotation(0.00005f).m[1], 0.0f);
  EXPECT_GT(Matrix3::Rotation(0.001f).m[1], 0.0f);
}

TEST(Matrix3, TransformIsRotationTimesScaleWithTranslation)
{
  float angle = 0.7f;
  Vector2 scale(2, -3), translation(10, 20);
  Matrix3 t = Matrix3::Transform(angle, scale, translation);
  // Translation goes into the third column, m[6] and m[7], over the rotation-times-scale block,
  // and the corner m[8] stays 1.
  Matrix3 expected = Matrix3::Rotation(angle) * Matrix3::Scale(scale);
  expected.m[6] = 10;
  expected.m[7] = 20;
  ExpectMatrixNear(t, expected);
  EXPECT_EQ(t.m[8], 1.0f);

  // A point is rotated, scaled and moved; a direction is not moved
  Matrix3 quarter = Matrix3::Transform(Math::HalfPi, Vector2(2, 2), Vector2(5, 0));
  // Worked through: (1, 0) is scaled to (2, 0), turned a quarter to (0, 2), then moved by (5, 0)
  // to (5, 2). (0, 1) becomes (0, 2), then (-2, 0), then (3, 0).
  EXPECT_EQ(quarter.TransformPoint(Vector2(1, 0)), Vector2(5, 2));
  EXPECT_EQ(quarter.TransformPoint(Vector2(0, 1)), Vector2(3, 0));
  EXPECT_EQ(quarter.TransformDirection(Vector2(1, 0)), Vector2(0, 2));
  // A z of 1 makes the product treat the vector as a point, so it picks up the translation and
  // keeps z at 1.
  Vector3 v = quarter * Vector3(1, 0, 1);
  EXPECT_EQ(Vector2(v.x, v.y), Vector2(5, 2));
  EXPECT_EQ(v.z, 1.0f);
}

TEST(Matrix3, ProductFollowsRowByColumn)
{
  Matrix3 a = Matrix3::FromRows({1, 2, 0}, {0, 1, 3}, {4, 0, 1});
  Matrix3 b = Matrix3::FromRows({2, 0, 1}, {1, 1, 0}, {0, 5, 1});
  // Row 0 of a, (1, 2, 0), against b's columns gives 1*2+2*1 = 4, 2*1 = 2 and 1*1 = 1, which is
  // the expected first row (4, 2, 1).
  ExpectMatrixNear(a * b, Matrix3::FromRows({4, 2, 1}, {1, 16, 3}, {8, 5, 5}));
  ExpectMatrixNear(a * Matrix3::Identity, a);
}

TEST(Matrix3, InverseUndoesTransformsAndRejectsSingular)
{
  Matrix3 t = Matrix3::Transform(1.2f, Vector2(2, 0.5f), Vector2(-4, 9));
  ExpectMatrixNear(t * t.Inverse(), Matrix3::Identity);
  EXPECT_EQ(t.Inverse().TransformPoint(t.TransformPoint(Vector2(3, -7))), Vector2(3, -7));
  Matrix3 general = Matrix3::FromRows({1, 2, 3}, {0, 1, 4}, {5, 6, 0});
  // Cofactor expansion along the first row: 1*(0-24) - 2*(0-20) + 3*(0-5) = -24 + 40 - 15 = 1.
  // With a determinant of 1, the inverse is the adjugate itself.
  EXPECT_EQ(general.Determinant(), 1.0f);
  ExpectMatrixNear(general.Inverse(), Matrix3::FromRows({-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}));

  // A zero scale axis and rows in proportion (the second is twice the first) both give a zero
  // determinant, and Inverse asserts on them rather than dividing.
  EXPECT_VELMOR_ASSERTION(Matrix3::Scale(0, 1).Inverse(), "Inverse of 0 determinant.");
  EXPECT_VELMOR_ASSERTION(Matrix3::FromRows({1, 2, 3}, {2, 4, 6}, {0, 0, 1}).Inverse(),
                          "Inverse of 0 determinant.");
}
