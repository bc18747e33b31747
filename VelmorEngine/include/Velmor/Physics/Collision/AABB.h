#pragma once

#include <Velmor/Math/Vector2.h>

#include <limits>

namespace Velmor
{
/// An axis-aligned box in world units
struct AABB
{
  Vector2 min;
  Vector2 max;

  /// Min at +largest and max at −largest: the start of a union, and a box that overlaps nothing
  static constexpr AABB Inverted()
  {
    constexpr float big = std::numeric_limits<float>::max();
    return {{big, big}, {-big, -big}};
  }

  /// Touching counts as overlap
  constexpr bool Overlaps(const AABB& other) const
  {
    return !(min.x > other.max.x || min.y > other.max.y || other.min.x > max.x || other.min.y > max.y);
  }

  constexpr void Merge(const AABB& other)
  {
    min.x = other.min.x < min.x ? other.min.x : min.x;
    min.y = other.min.y < min.y ? other.min.y : min.y;
    max.x = other.max.x > max.x ? other.max.x : max.x;
    max.y = other.max.y > max.y ? other.max.y : max.y;
  }

  constexpr Vector2 GetCentre() const { return (min + max) * 0.5f; }
};
} // namespace Velmor
