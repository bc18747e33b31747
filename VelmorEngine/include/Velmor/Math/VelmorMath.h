#pragma once

// Shared scalar helpers: the approximate square root used for distances and angle wrapping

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
} // namespace Velmor::Math

namespace Velmor
{
using Math::WrapAngle;
} // namespace Velmor
