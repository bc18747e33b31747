#pragma once

#include <Velmor/Math/Vector2.h>

namespace Velmor
{
class Shape;
struct Simplex;

/// How far two overlapping shapes go into each other
struct Penetration
{
  /// Unit, from A towards B: moving B by normal × depth separates them
  Vector2 normal;
  float depth = 0.0f;
  /// A point of A's outline near the deepest point
  Vector2 position;
};

inline constexpr int EpaMaxIterations = 100;
/// The polytope has converged when a new support point gains less than this
inline constexpr float EpaTolerance = 0.01f;

/// Expands GJK's final triangle towards the outline of A − B. False when it does not converge
/// within the iteration limit, or when the triangle has collapsed to a point
bool EpaPenetration(const Shape& a, const Shape& b, const Simplex& simplex, Penetration& result);
} // namespace Velmor
