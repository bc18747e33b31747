#pragma once

// Shared scalar helpers: the approximate square root used for distances, angle wrapping and the
// random source

namespace Velmor::Math
{
/// 2π in single precision; angles wrap into [0, TwoPi)
inline constexpr float TwoPi = 6.2831855f;
inline constexpr float Pi = 3.1415927f;
inline constexpr float HalfPi = 1.5707964f;

/// Bit-level approximation of √x, within a few percent; exact for even powers of two.
/// A negative x is an assertion "sqrt of negative number."
float fastSqrt(float x);

/// fmod(a, 2π) moved into [0, 2π)
float WrapAngle(float angle);

/// The largest value Rand returns
inline constexpr int RandMax = 32767;
/// The game's random source: 0 to 32767 on every platform (glibc's own rand reaches 2^31 − 1),
/// never seeded by the game, so every run draws the same sequence. Callers scale it inline, for
/// example Rand() / 10922.333f + 4 for 4 to 7
int Rand();
/// Restarts the sequence; it starts from seed 1. For tests and tools
void SeedRand(unsigned seed);
} // namespace Velmor::Math

namespace Velmor
{
using Math::WrapAngle;
} // namespace Velmor
