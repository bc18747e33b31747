/*
 * Checks the engine's math helpers and its 2D and 3D vectors against hand-worked values: the
 * approximate square root, angle wrapping, tolerant equality, arithmetic and products, lengths,
 * normalisation, distances, angles and reflection. EXPECT_EQ on two vectors goes through the
 * vector's own operator==, which allows a small difference per component, so these checks are not
 * bit-exact. Distance functions are built on fastSqrt, so their expected values are written
 * through fastSqrt rather than the exact root.
 */
#include <Velmor/Math/Vector2.h>
#include <Velmor/Math/Vector3.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace Velmor;

TEST(FastSqrt, ExactAtEvenPowersAndCloseElsewhere)
{
  EXPECT_EQ(Math::fastSqrt(4.0f), 2.0f);
  // Between even powers the result is only close: 2 gives 1.5 against a true root near 1.414,
  // about 6 percent high and inside the 7 percent band checked below.
  EXPECT_EQ(Math::fastSqrt(2.0f), 1.5f);
  EXPECT_EQ(Math::fastSqrt(0.0f), 0.0f);
  EXPECT_EQ(Math::fastSqrt(0.25f), 0.5f);
  // The ratio to the exact root is checked from 1e-6 to 1e12. Each input is streamed into the
  // message so that a failure names it.
  for (float x : {1e-6f, 0.3f, 3.0f, 10.0f, 12345.0f, 1e12f})
    EXPECT_NEAR(Math::fastSqrt(x) / std::sqrt(x), 1.0f, 0.07f) << x;
  // A negative input raises an engine assertion with exactly this message.
  EXPECT_VELMOR_ASSERTION(Math::fastSqrt(-1.0f), "sqrt of negative number.");
}

TEST(WrapAngle, MapsIntoZeroToTwoPi)
{
  // Each case pairs an input angle with its expected wrapped value. -3·TwoPi - 0.5 checks that
  // several whole turns are removed. -1e-9 checks that a value just below zero lands on 0 and not
  // on TwoPi, which float rounding of TwoPi - 1e-9 would give.
  struct Case
  {
    float in, out;
  } cases[] = {{0.0f, 0.0f},
               {-Math::HalfPi, 3.0f * Math::HalfPi},
               {Math::TwoPi + 1.0f, 1.0f},
               {-3.0f * Math::TwoPi - 0.5f, Math::TwoPi - 0.5f},
               {-1e-9f, 0.0f}};
  for (const Case& c : cases)
  {
    float r = Math::WrapAngle(c.in);
    EXPECT_NEAR(r, c.out, 1e-5f) << c.in;
    // The range is checked apart from the tolerance, so a result equal to TwoPi fails even when it
    // is within 1e-5 of an expected value.
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, Math::TwoPi);
  }
}

TEST(Vector2, EqualityIsWithinTenThousandthPerComponent)
{
  // 0.00005 off compares equal and 0.0002 off does not, which brackets the threshold.
  EXPECT_TRUE(Vector2(1, 0) == Vector2(1.00005f, 0));
  EXPECT_FALSE(Vector2(1, 0) == Vector2(1.0002f, 0));
  EXPECT_TRUE(Vector2(1, 0) != Vector2(1, -0.0002f));
  // Both components are 0.00009 off at once, about 0.000127 as a distance, and the vectors still
  // compare equal. This shows each component is tested on its own.
  EXPECT_TRUE(Vector2(-3, 2) == Vector2(-3.00009f, 1.99991f));
}

TEST(Vector2, ArithmeticAndProducts)
{
  Vector2 a(3, 4), b(-1, 2);
  EXPECT_EQ(a + b, Vector2(2, 6));
  EXPECT_EQ(a - b, Vector2(4, 2));
  EXPECT_EQ(-a, Vector2(-3, -4));
  EXPECT_EQ(2.0f * a, a * 2.0f);
  EXPECT_EQ(a / 2.0f, Vector2(1.5f, 2));
  // The product of two vectors is component-wise: (3·-1, 4·2) = (-3, 8).
  EXPECT_EQ(a * b, Vector2(-3, 8));
  Vector2 c = a;
  c += b;
  EXPECT_EQ(c, Vector2(2, 6));
  EXPECT_EQ(Vector2::Dot(a, b), 5.0f);
  // The 2D cross product is the scalar 3·2 - 4·(-1) = 10.
  EXPECT_EQ(Vector2::Cross(a, b), 10.0f);
  // Crossing with a scalar s gives (s·y, -s·x) = (8, -6); putting the scalar first flips the sign.
  EXPECT_EQ(Vector2::Cross(a, 2.0f), Vector2(8, -6));
  EXPECT_EQ(Vector2::Cross(2.0f, a), Vector2(-8, 6));
  EXPECT_TRUE(Vector2::DotAboveZero(a, b));
  EXPECT_FALSE(Vector2::DotBelowZero(a, b));
  // Perpendicular vectors have a dot product of exactly 0, so both strict tests are false.
  EXPECT_FALSE(Vector2::DotAboveZero(Vector2(1, 0), Vector2(0, 1)));
  EXPECT_FALSE(Vector2::DotBelowZero(Vector2(1, 0), Vector2(0, 1)));
  EXPECT_TRUE(Vector2::DotBelowZero(a, -a));
  c.Set(7, -2);
  EXPECT_EQ(c.x, 7.0f);
  c.Set(0.5f, 0.25f);
  EXPECT_EQ(c, Vector2(0.5f, 0.25f));
}

TEST(Vector2, LengthsAndNormalization)
{
  Vector2 a(3, 4);
  EXPECT_EQ(a.Length(), 5.0f);
  EXPECT_EQ(a.LengthSquared(), 25.0f);
  EXPECT_EQ(Vector2::Zero.Length(), 0.0f);
  // The static Normalize returns a new vector; the member form below changes a in place.
  EXPECT_EQ(Vector2::Normalize(a), Vector2(0.6f, 0.8f));
  a.Normalize();
  EXPECT_EQ(a, Vector2(0.6f, 0.8f));

  // In place a zero vector stays zero; the copy has no guard
  Vector2 zero = Vector2::Zero;
  zero.Normalize();
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  EXPECT_TRUE(std::isnan(Vector2::Normalize(Vector2::Zero).x));
}

TEST(Vector2, DistanceIsTheApproximateRoot)
{
  Vector2 a(1, 1), b(4, 5);
  EXPECT_EQ(Vector2::DistanceSquared(a, b), 25.0f);
  // 25 is not an even power of two, so the approximate root differs from 5. The (0,0)-(0,2) case
  // squares to 4, where fastSqrt is exact.
  EXPECT_EQ(Vector2::Distance(a, b), Math::fastSqrt(25.0f));
  EXPECT_NE(Vector2::Distance(a, b), 5.0f);
  EXPECT_EQ(Vector2::Distance(Vector2(0, 0), Vector2(0, 2)), 2.0f);
  EXPECT_EQ(Vector3::DistanceSquared(Vector3(1, 2, 3), Vector3(2, 4, 5)), 9.0f);
  EXPECT_EQ(Vector3::Distance(Vector3(1, 2, 3), Vector3(2, 4, 5)), Math::fastSqrt(9.0f));
}

TEST(Vector2, AnglesAreWrappedToPositive)
{
  // Straight down gives 3π/2 and not a negative angle.
  EXPECT_FLOAT_EQ(Vector2(0, -1).Angle(), 3.0f * Math::Pi / 2.0f);
  EXPECT_FLOAT_EQ(Vector2(-1, 0).Angle(), Math::Pi);
  EXPECT_EQ(Vector2(1, 0).Angle(), 0.0f);
  EXPECT_EQ(Vector2::FromAngle(-Math::HalfPi), Vector2::FromAngle(3.0f * Math::HalfPi));
  EXPECT_EQ(Vector2::FromAngle(-Math::HalfPi), Vector2(0, -1));
  // FromAngle of a vector's Angle recovers that vector's unit direction.
  EXPECT_EQ(Vector2::FromAngle(Vector2(-2, 5).Angle()), Vector2::Normalize(Vector2(-2, 5)));
}

TEST(Vector2, ReflectMirrorsAboutTheNormal)
{
  // The normal need not be unit length
  EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2(0, 3)), Vector2(1, 1));
  // A vector along the normal reverses, whichever way the normal points.
  EXPECT_EQ(Vector2::Reflect(Vector2(2, 0), Vector2(-1, 0)), Vector2(-2, 0));
  // A vector perpendicular to the normal has nothing to flip and comes back unchanged.
  EXPECT_EQ(Vector2::Reflect(Vector2(0, 5), Vector2(1, 0)), Vector2(0, 5));
}

TEST(Vector3, ConstructionAndComponentWiseOperators)
{
  // A single float fills all three components; a Vector2 plus z gives (1, 2, 4).
  Vector3 a(2.0f), b(Vector2(1, 2), 4);
  EXPECT_EQ(a.z, 2.0f);
  // Division and multiplication between two Vector3 are component-wise: the quotient's z is 4 / 2
  // and the product's x is 2 · 1.
  Vector3 sum = a + b, quotient = b / a, product = a * b, scaled = b * 0.5f;
  EXPECT_EQ(sum.y, 4.0f);
  EXPECT_EQ(quotient.z, 2.0f);
  EXPECT_EQ(product.x, 2.0f);
  EXPECT_EQ(scaled.z, 2.0f);
  a += b;
  EXPECT_EQ(a.x, 3.0f);
  // After the +=, a is (3, 4, 6), so (a - b).z is back to 2.
  EXPECT_EQ((a - b).z, 2.0f);
}
