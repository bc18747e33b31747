/*
 * Easing curves that map progress t from 0 to 1 onto an output that runs from 0 to 1, some
 * overshooting or bouncing on the way. Each has In, Out and InOut forms, and the Out and InOut
 * forms are mostly built by mirroring or halving a shared shape. Table fixes an index for every
 * function: FromIndex and IndexOf convert between the two, and the JSON serializer stores a
 * function as its index. The order of Table is therefore the saved format.
 */
#include <Velmor/Systems/Utilities/Ease.h>

#include <Velmor/Utilities/Assert.h>

#include <cmath>

namespace Velmor::Ease
{
namespace
{
constexpr float Pi = 3.1415927f;
constexpr float HalfPi = 1.5707964f;

// Indices follow this order; inserting or reordering entries changes what indices that were
// already saved refer to.
const Function Table[Count] = {
    Linear,           QuadraticIn, QuadraticOut, QuadraticInOut, CubicIn,       CubicOut,      CubicInOut,
    QuarticIn,        QuarticOut,  QuarticInOut, QuinticIn,      QuinticOut,    QuinticInOut,  SineIn,
    SineOut,          SineInOut,   CircularIn,   CircularOut,    CircularInOut, ExponentialIn, ExponentialOut,
    ExponentialInOut, ElasticIn,   ElasticOut,   ElasticInOut,   BackIn,        BackOut,       BackInOut,
    BounceIn,         BounceOut,   BounceInOut,
};

float BackCurve(float f)
{
  return f * f * f - f * std::sin(f * Pi);
}
} // namespace

float Linear(float t)
{
  return t;
}
float QuadraticIn(float t)
{
  return t * t;
}
float QuadraticOut(float t)
{
  // Equal to 2t − t².
  return -(t - 2.0f) * t;
}
float QuadraticInOut(float t)
{
  // The second branch equals 1 − 2(1 − t)², and both branches give 0.5 at t = 0.5.
  return t < 0.5f ? 2.0f * t * t : -2.0f * t * t + 4.0f * t - 1.0f;
}

float CubicIn(float t)
{
  return t * t * t;
}
float CubicOut(float t)
{
  const float f = t - 1.0f;
  return f * f * f + 1.0f;
}
float CubicInOut(float t)
{
  if (t < 0.5f)
    return 4.0f * t * t * t;
  const float f = 2.0f * t - 2.0f;
  return 0.5f * f * f * f + 1.0f;
}

float QuarticIn(float t)
{
  return t * t * t * t;
}
float QuarticOut(float t)
{
  const float f = t - 1.0f;
  // Since f³·(1 − t) = −f⁴, this is 1 − (t − 1)⁴.
  return f * f * f * (1.0f - t) + 1.0f;
}
float QuarticInOut(float t)
{
  if (t < 0.5f)
    return 8.0f * t * t * t * t;
  const float f = t - 1.0f;
  return 1.0f - 8.0f * f * f * f * f;
}

float QuinticIn(float t)
{
  return t * t * t * t * t;
}
float QuinticOut(float t)
{
  const float f = t - 1.0f;
  return f * f * f * f * f + 1.0f;
}
float QuinticInOut(float t)
{
  if (t < 0.5f)
    return 16.0f * t * t * t * t * t;
  const float f = 2.0f * t - 2.0f;
  return 0.5f * f * f * f * f * f + 1.0f;
}

float SineIn(float t)
{
  // Equal to 1 − cos(t·π/2).
  return std::sin((t - 1.0f) * HalfPi) + 1.0f;
}
float SineOut(float t)
{
  return std::sin(t * HalfPi);
}
float SineInOut(float t)
{
  return 0.5f * (1.0f - std::cos(t * Pi));
}

float CircularIn(float t)
{
  return 1.0f - std::sqrt(1.0f - t * t);
}
float CircularOut(float t)
{
  // Equal to sqrt(1 − (t − 1)²).
  return std::sqrt((2.0f - t) * t);
}
float CircularInOut(float t)
{
  if (t < 0.5f)
    return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * (t * t)));
  return 0.5f * (std::sqrt(-((2.0f * t - 3.0f) * (2.0f * t - 1.0f))) + 1.0f);
}

float ExponentialIn(float t)
{
  // t = 0 is a special case because the formula would give 2⁻¹⁰, about 0.001, instead of 0.
  return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}
float ExponentialOut(float t)
{
  return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}
float ExponentialInOut(float t)
{
  if (t == 0.0f || t == 1.0f)
    return t;
  if (t < 0.5f)
    return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
  return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
}

float ElasticIn(float t)
{
  // A sine of 13·π/2·t under a rising exponential envelope; sin(13π/2) = 1, so the curve ends at
  // exactly 1.
  return std::sin(13.0f * HalfPi * t) * std::pow(2.0f, 10.0f * (t - 1.0f));
}
float ElasticOut(float t)
{
  return std::sin(-13.0f * HalfPi * (t + 1.0f)) * std::pow(2.0f, -10.0f * t) + 1.0f;
}
float ElasticInOut(float t)
{
  if (t < 0.5f)
    return 0.5f * std::sin(13.0f * HalfPi * (2.0f * t)) * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
  return 0.5f * (std::sin(-13.0f * HalfPi * (2.0f * t)) * std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)) + 2.0f);
}

float BackIn(float t)
{
  return BackCurve(t);
}
float BackOut(float t)
{
  return 1.0f - BackCurve(1.0f - t);
}
float BackInOut(float t)
{
  if (t < 0.5f)
    return 0.5f * BackCurve(2.0f * t);
  return 0.5f * (1.0f - BackCurve(2.0f - 2.0f * t)) + 0.5f;
}

float BounceIn(float t)
{
  return 1.0f - BounceOut(1.0f - t);
}
// Four parabolic arcs, each reaching 1 where it ends. At t = 4/11 the first gives 121/16 · 16/121
// = 1. At 8/11 the second gives 4.8 − 7.2 + 3.4 = 1.
float BounceOut(float t)
{
  // 4/11 and 8/11 as single-precision values
  if (t < 0.36363637f)
    return 121.0f * t * t / 16.0f;
  if (t < 0.72727275f)
    return 9.075f * t * t - 9.9f * t + 3.4f;
  if (t < 0.9f)
    return 12.066482f * t * t - 19.635458f * t + 8.898061f;
  return 10.8f * t * t - 20.52f * t + 10.72f;
}
float BounceInOut(float t)
{
  if (t < 0.5f)
    return 0.5f * BounceIn(2.0f * t);
  return 0.5f * BounceOut(2.0f * t - 1.0f) + 0.5f;
}

Function FromIndex(int index)
{
  // The assertion guards the table read below it.
  Assert(index >= 0 && index < Count, "Ease index %d is out of range (0 to 30).", index);
  return Table[index];
}

int IndexOf(Function function)
{
  for (int i = 0; i < Count; ++i)
    if (Table[i] == function)
      return i;
  // A function that is not in the table gives Count, which Deserialize then rejects.
  return Count;
}
} // namespace Velmor::Ease

namespace Velmor
{
Json JsonSerializer<Ease::Function>::Serialize(const Ease::Function& value)
{
  return Json(Ease::IndexOf(value));
}

void JsonSerializer<Ease::Function>::Deserialize(const Json& json, Ease::Function& out)
{
  // Checked as a double: converting an out-of-range number to int first would be undefined
  const double index = json.number_value();
  Assert(index > -1.0 && index < Ease::Count, "Ease index %s is out of range (0 to 30).", json.dump());
  // Fractions are truncated: 2.7 selects index 2.
  out = Ease::FromIndex(static_cast<int>(index));
}
} // namespace Velmor
