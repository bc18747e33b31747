/*
 * Checks each easing curve in the engine against a double-precision rewrite of its formula at
 * sample points, pins the bounce curve's branch seams at their float breakpoints, and checks that
 * JSON stores a curve as its index in the engine's table. The local table of curves is the hub:
 * its order must match the engine's indices, since one test compares each entry with
 * Ease::FromIndex and the JSON tests use its position as the expected index.
 */
#include <Velmor/Systems/Utilities/Ease.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace Velmor;

namespace
{
// The curves written out again in double precision, straight from their textbook forms
constexpr double HalfPi = 1.5707964;
// Both constants are rounded to float digits; Pi is off from the true value by under 1e-7, far
// inside the 2e-5 tolerance used below.
constexpr double Pi = 3.1415927;

double bounceOut(double t)
{
  // At t = 4/11 this is 121/16 · 16/121 = 1, where the next arc also reaches 1.
  if (t < 0.36363637f)
    return 121.0 * t * t / 16.0;
  if (t < 0.72727275f)
    return 9.075 * t * t - 9.9 * t + 3.4;
  if (t < 0.9f)
    return 12.066482 * t * t - 19.635458 * t + 8.898061;
  // At t = 1: 10.8 − 20.52 + 10.72 = 1.
  return 10.8 * t * t - 20.52 * t + 10.72;
}
double bounceIn(double t)
{
  // Mirrors bounceOut through the point (0.5, 0.5).
  return 1.0 - bounceOut(1.0 - t);
}
double back(double f)
{
  // Dips below zero before rising to 1: f = 0.5 gives 0.125 − 0.5 = −0.375.
  return f * f * f - f * std::sin(f * Pi);
}

// The name only labels failure messages.
struct Curve
{
  const char* name;
  Ease::Function function;
  std::function<double(double)> reference;
};

// Sized by Ease::Count, so a curve added to Ease without an entry here is left with an empty
// reference.
const Curve Curves[Ease::Count] = {
    {"Linear", Ease::Linear, [](double t) { return t; }},
    {"QuadraticIn", Ease::QuadraticIn, [](double t) { return t * t; }},
    {"QuadraticOut", Ease::QuadraticOut, [](double t) { return -(t - 2) * t; }},
    {"QuadraticInOut", Ease::QuadraticInOut,
     [](double t) { return t < 0.5 ? 2 * t * t : -2 * t * t + 4 * t - 1; }},
    {"CubicIn", Ease::CubicIn, [](double t) { return std::pow(t, 3); }},
    {"CubicOut", Ease::CubicOut, [](double t) { return std::pow(t - 1, 3) + 1; }},
    {"CubicInOut", Ease::CubicInOut,
     [](double t) { return t < 0.5 ? 4 * std::pow(t, 3) : 0.5 * std::pow(2 * t - 2, 3) + 1; }},
    {"QuarticIn", Ease::QuarticIn, [](double t) { return std::pow(t, 4); }},
    {"QuarticOut", Ease::QuarticOut, [](double t) { return std::pow(t - 1, 3) * (1 - t) + 1; }},
    {"QuarticInOut", Ease::QuarticInOut,
     [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(t - 1, 4); }},
    {"QuinticIn", Ease::QuinticIn, [](double t) { return std::pow(t, 5); }},
    {"QuinticOut", Ease::QuinticOut, [](double t) { return std::pow(t - 1, 5) + 1; }},
    {"QuinticInOut", Ease::QuinticInOut,
     [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 0.5 * std::pow(2 * t - 2, 5) + 1; }},
    {"SineIn", Ease::SineIn, [](double t) { return std::sin((t - 1) * HalfPi) + 1; }},
    {"SineOut", Ease::SineOut, [](double t) { return std::sin(t * HalfPi); }},
    {"SineInOut", Ease::SineInOut, [](double t) { return 0.5 * (1 - std::cos(t * Pi)); }},
    {"CircularIn", Ease::CircularIn, [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {"CircularOut", Ease::CircularOut, [](double t) { return std::sqrt((2 - t) * t); }},
    {"CircularInOut", Ease::CircularInOut,
     [](double t)
     {
       // The second branch equals 0.5·(sqrt(1 − (2t − 2)²) + 1); at t = 1 it gives 1.
       return t < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * t * t))
                      : 0.5 * (std::sqrt(-(2 * t - 3) * (2 * t - 1)) + 1);
     }},
    {"ExponentialIn", Ease::ExponentialIn, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
    {"ExponentialOut", Ease::ExponentialOut, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {"ExponentialInOut", Ease::ExponentialInOut,
     [](double t)
     {
       // The ends are returned exactly because the formulas alone miss them: at t = 0 the first
       // gives 0.5·2^−10, not 0.
       if (t == 0 || t == 1)
         return t;
       return t < 0.5 ? 0.5 * std::pow(2, 20 * t - 10) : 1 - 0.5 * std::pow(2, -20 * t + 10);
     }},
    {"ElasticIn", Ease::ElasticIn,
     [](double t) { return std::sin(13 * HalfPi * t) * std::pow(2, 10 * (t - 1)); }},
    {"ElasticOut", Ease::ElasticOut,
     [](double t) { return std::sin(-13 * HalfPi * (t + 1)) * std::pow(2, -10 * t) + 1; }},
    {"ElasticInOut", Ease::ElasticInOut,
     [](double t)
     {
       return t < 0.5 ? 0.5 * std::sin(13 * HalfPi * 2 * t) * std::pow(2, 10 * (2 * t - 1))
                      : 0.5 * (std::sin(-13 * HalfPi * 2 * t) * std::pow(2, -10 * (2 * t - 1)) + 2);
     }},
    {"BackIn", Ease::BackIn, back},
    {"BackOut", Ease::BackOut, [](double t) { return 1 - back(1 - t); }},
    {"BackInOut", Ease::BackInOut,
     [](double t) { return t < 0.5 ? 0.5 * back(2 * t) : 0.5 * (1 - back(2 - 2 * t)) + 0.5; }},
    {"BounceIn", Ease::BounceIn, bounceIn},
    {"BounceOut", Ease::BounceOut, bounceOut},
    {"BounceInOut", Ease::BounceInOut,
     [](double t) { return t < 0.5 ? 0.5 * bounceIn(2 * t) : 0.5 * bounceOut(2 * t - 1) + 0.5; }},
};
} // namespace

TEST(Ease, EveryCurveFollowsItsFormula)
{
  // 0.5 is included because every InOut curve switches branch there and takes its second branch at
  // exactly 0.5.
  const float points[] = {0.0f, 0.1f, 0.25f, 0.3f, 0.45f, 0.5f, 0.55f, 0.7f, 0.8f, 0.95f, 1.0f};
  for (int index = 0; index < Ease::Count; ++index)
  {
    const Curve& curve = Curves[index];
    EXPECT_EQ(Ease::FromIndex(index), curve.function) << curve.name << " is not at index " << index;
    // Each float point is promoted to double for the reference.
    for (float t : points)
      EXPECT_NEAR(curve.function(t), curve.reference(t), 2e-5) << curve.name << " at " << t;
    // Guards the references as much as the curves
    EXPECT_NEAR(curve.function(0.0f), 0.0f, 1e-3) << curve.name;
    EXPECT_NEAR(curve.function(1.0f), 1.0f, 1e-3) << curve.name;
  }
}

TEST(Ease, BounceArcsMeetAtTheSinglePrecisionBreakpoints)
{
  // 4/11, 8/11 and 0.9 as floats, with the float just below each: every side follows its own arc,
  // and neighbouring arcs agree there to within a millionth
  std::vector<float> points;
  // Each value is the float nearest its breakpoint.
  for (float breakpoint : {0.36363637f, 0.72727275f, 0.9f})
  {
    points.push_back(breakpoint);
    // nextafter toward zero gives the largest float below the breakpoint, so each pair lands on
    // both neighbouring arcs.
    points.push_back(std::nextafter(breakpoint, 0.0f));
  }
  for (float t : points)
  {
    EXPECT_NEAR(Ease::BounceOut(t), bounceOut(t), 2e-6) << "at " << t;
    // Both arcs meeting at each seam reach 1 there, so the engine's value must be 1 on either
    // side.
    EXPECT_NEAR(Ease::BounceOut(t), 1.0, 2e-6) << "at " << t;
    EXPECT_NEAR(Ease::BounceIn(1.0f - t), bounceIn(1.0f - t), 2e-6) << "at " << t;
    // 2·(0.5 + t/2) − 1 = t, so the second half of BounceInOut is checked at the same seams.
    EXPECT_NEAR(Ease::BounceInOut(0.5f + t / 2), 0.5 * bounceOut(2 * (0.5f + t / 2) - 1) + 0.5, 2e-6)
        << "at " << t;
  }
}

TEST(Ease, JsonUsesTheTableIndex)
{
  for (int index = 0; index < Ease::Count; ++index)
  {
    const Json json = JsonSerializer<Ease::Function>::Serialize(Curves[index].function);
    EXPECT_EQ(json.int_value(), index);
    // Starts null so the check proves Deserialize wrote it.
    Ease::Function read = nullptr;
    JsonSerializer<Ease::Function>::Deserialize(json, read);
    EXPECT_EQ(read, Curves[index].function);
  }

  Ease::Function custom = [](float t) { return t * 0.5f; };
  // A function outside the table serializes as 31, one past the last valid index of 30, which
  // Deserialize then rejects.
  EXPECT_EQ(JsonSerializer<Ease::Function>::Serialize(custom).int_value(), 31);

  // Other kinds read as 0 like every integer member
  Ease::Function read = Ease::BounceIn;
  // A string reads as index 0, Linear, with no assertion.
  JsonSerializer<Ease::Function>::Deserialize(Json("fast"), read);
  EXPECT_EQ(read, Ease::Linear);
}

TEST(Ease, IndexOutsideTheTableIsRejected)
{
  Ease::Function read = Ease::Linear;
  EXPECT_VELMOR_ASSERTION(JsonSerializer<Ease::Function>::Deserialize(Json(31), read),
                          "Ease index 31 is out of range (0 to 30).");
  EXPECT_VELMOR_ASSERTION(JsonSerializer<Ease::Function>::Deserialize(Json(-1), read),
                          "Ease index -1 is out of range (0 to 30).");
  // The double 1e12 exceeds the int range yet is reported as a whole integer.
  EXPECT_VELMOR_ASSERTION(JsonSerializer<Ease::Function>::Deserialize(Json(1e12), read),
                          "Ease index 1000000000000 is out of range (0 to 30).");
  EXPECT_VELMOR_ASSERTION(Ease::FromIndex(40), "Ease index 40 is out of range (0 to 30).");
  // None of the rejected reads overwrote the target.
  EXPECT_EQ(read, Ease::Linear);
}
