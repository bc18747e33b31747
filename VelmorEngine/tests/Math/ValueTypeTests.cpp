/*
 * Checks small value types: Color clamps each channel to [0, 1] and unpacks ARGB words, and
 * TimeSpan keeps whole milliseconds, truncating toward zero and saturating. Math::Rand must give
 * one fixed sequence for a seed, and Range::Random scales a Rand draw into its bounds. Seeding
 * through Math::SeedRand makes the random tests repeatable.
 */
#include <Velmor/Math/Color.h>
#include <Velmor/Math/Range.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Velmor;

TEST(Color, ChannelsAreClamped)
{
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    float in, out;
  } cases[] = {{1.5f, 1}, {-0.2f, 0}, {nan, 1}, {0.5f, 0.5f}, {inf, 1}, {-inf, 0}, {0, 0}, {1, 1}};
  for (const Case& c : cases)
  {
    EXPECT_EQ(Color::Clamp(c.in), c.out) << c.in;
    EXPECT_EQ(Color(c.in, 0.25f, 0.25f, 0.25f).r, c.out) << c.in;
    EXPECT_EQ(Color(Vector3(0.25f), c.in).a, c.out) << c.in;
  }
  EXPECT_EQ(Color(1.5f, -0.2f, nan, 0.5f), Color(1, 0, 1, 0.5f));
  // A default-constructed color is opaque white.
  EXPECT_EQ(Color(), Color(1, 1, 1, 1));
}

TEST(Color, PackedIsArgb)
{
  // The top byte is alpha, then red, green and blue: 0x37, 0x36 and 0x45 are 55, 54 and 69, and
  // each is divided by 255.
  EXPECT_EQ(Color(0xFF373645u), Color(55 / 255.0f, 54 / 255.0f, 69 / 255.0f, 1));
  EXPECT_EQ(Color(0x80FF0000u), Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(Color(0u), Color(0, 0, 0, 0));
}

TEST(Color, LerpIsPerChannelAndClamped)
{
  Color from(0, 0.5f, 1, 1), to(1, 0.5f, 0, 0);
  // At t = 0.25, red goes from 0 to 0.25 and blue from 1 to 0.75. A t outside [0, 1] is clamped,
  // so 2 returns `to` and -1 returns `from`.
  EXPECT_EQ(Color::Lerp(from, to, 0.25f), Color(0.25f, 0.5f, 0.75f, 0.75f));
  EXPECT_EQ(Color::Lerp(from, to, 2.0f), Color(1, 0.5f, 0, 0));
  EXPECT_EQ(Color::Lerp(from, to, -1.0f), Color(0, 0.5f, 1, 1));
}

TEST(TimeSpan, ConstructionTruncatesTowardZero)
{
  // 1.9999 s is 1999.9 ms, which keeps 1999. -0.0019 s is -1.9 ms, which goes to -1 and not to -2,
  // so the rounding is toward zero, not floor.
  EXPECT_EQ(TimeSpan::FromSeconds(1.9999f).GetMilliseconds(), 1999);
  EXPECT_EQ(TimeSpan::FromSeconds(-0.0019f).GetMilliseconds(), -1);
  EXPECT_EQ(TimeSpan::FromMilliseconds(16.9f).GetMilliseconds(), 16);
  EXPECT_EQ(TimeSpan::FromMilliseconds(-16.9f).GetMilliseconds(), -16);
  EXPECT_EQ(TimeSpan(250).GetMilliseconds(), 250);
  EXPECT_EQ(TimeSpan::Zero.GetMilliseconds(), 0);
  // Out-of-range floats saturate rather than overflow
  EXPECT_EQ(TimeSpan::FromSeconds(1e10f).GetMilliseconds(), std::numeric_limits<std::int32_t>::max());
  // NaN has no order, so it maps to 0 rather than to either limit.
  EXPECT_EQ(TimeSpan::FromMilliseconds(std::numeric_limits<float>::quiet_NaN()).GetMilliseconds(), 0);
}

TEST(TimeSpan, ArithmeticAndSecondsPart)
{
  TimeSpan t(1000);
  t += TimeSpan(500);
  t -= TimeSpan(200);
  // After 1000 + 500 - 200 the span is 1300 ms, and adding 0.9f leaves the total at 1300.
  t += 0.9f;
  EXPECT_EQ(t.GetMilliseconds(), 1300);
  EXPECT_EQ((t + TimeSpan(700)).GetMilliseconds(), 2000);
  EXPECT_EQ((t - TimeSpan(1400)).GetMilliseconds(), -100);
  EXPECT_TRUE(t >= TimeSpan(1300));
  EXPECT_FALSE(t >= TimeSpan(1301));
  EXPECT_FLOAT_EQ(t.GetTotalSeconds(), 1.3f);

  struct Case
  {
    int ms, seconds;
  } cases[] = {{61500, 1}, {59999, 59}, {60000, 0}, {999, 0}, {3 * 3600000 + 42000, 42}, {-61500, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(TimeSpan(c.ms).GetSeconds(), c.seconds) << c.ms;
}

TEST(Rand, IsTheFifteenBitSequenceOnEveryPlatform)
{
  // Seed 1 must give these first three values whatever the platform's own rand does. The loop then
  // shows 100000 draws never go negative and reach RandMax exactly.
  Math::SeedRand(1);
  EXPECT_EQ(Math::Rand(), 16838);
  EXPECT_EQ(Math::Rand(), 5758);
  EXPECT_EQ(Math::Rand(), 10113);
  int highest = 0;
  for (int i = 0; i < 100000; ++i)
  {
    int value = Math::Rand();
    ASSERT_GE(value, 0);
    highest = std::max(highest, value);
  }
  EXPECT_EQ(highest, Math::RandMax);
}

TEST(Range, RandomStaysWithinBoundsAndFollowsRand)
{
  // Equal bounds give the bound itself, with no random spread.
  EXPECT_EQ(Range(3.5f, 3.5f).Random(), 3.5f);

  Range range(4, 7);
  Math::SeedRand(7);
  float first = range.Random();
  Math::SeedRand(7);
  // Reseeding with 7 replays the draw, so Random is one Rand value divided by 32767 / (7 - 4),
  // then moved up by the lower bound 4. The largest draw maps to 7.
  EXPECT_EQ(static_cast<float>(Math::Rand()) / (32767.0f / 3.0f) + 4.0f, first);
  for (int i = 0; i < 1000; ++i)
  {
    float value = range.Random();
    EXPECT_GE(value, 4.0f);
    EXPECT_LE(value, 7.0f);
  }
}
