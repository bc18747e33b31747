#include <Velmor/Math/VelmorMath.h>

#include <Velmor/Utilities/Assert.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace Velmor::Math
{
float fastSqrt(float x)
{
  Assert(!(x < 0.0f), "sqrt of negative number.");
  if (x == 0.0f)
    return 0.0f;
  // Halving the exponent around 1.0's bit pattern approximates the root; the mantissa rides along
  std::int32_t i = std::bit_cast<std::int32_t>(x);
  i = ((i - 0x3F800000) >> 1) + 0x3F800000;
  i &= 0x7FFFFFFF;
  return std::bit_cast<float>(i);
}

float WrapAngle(float angle)
{
  float r = std::fmod(angle, TwoPi);
  if (r < 0.0f)
    r += TwoPi;
  // A tiny negative remainder rounds up to 2π itself, which is outside the range
  if (r >= TwoPi)
    r = 0.0f;
  return r;
}

namespace
{
std::uint32_t randState = 1;
} // namespace

int Rand()
{
  // The C standard's portable rand, so sequences match across C libraries
  randState = randState * 1103515245u + 12345u;
  return static_cast<int>((randState / 65536u) % 32768u);
}

void SeedRand(unsigned seed)
{
  randState = seed;
}
} // namespace Velmor::Math
