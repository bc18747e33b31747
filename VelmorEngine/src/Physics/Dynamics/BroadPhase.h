#pragma once

#include <Velmor/Physics/Collision/AABB.h>

#include <cstdint>
#include <vector>

namespace Velmor::ECS
{
/// A pair of body indices as one sortable number: lower index << 32 | higher index
inline std::uint64_t PairCode(std::uint32_t i, std::uint32_t j)
{
  return i < j ? std::uint64_t{i} << 32 | j : std::uint64_t{j} << 32 | i;
}

/// Finds the bodies whose boxes overlap on a uniform grid laid over them for one step. The cell
/// size follows the bodies' mean size; a body that would cover many cells (a wall) is tested
/// against every other one instead. Every overlapping pair is found exactly once
class BroadPhase
{
public:
  /// Starts a search over body indices below `count`
  void Begin(std::uint32_t count);
  /// Places a body's box; boxes must be numbers. An inverted box (no colliders) overlaps nothing
  void Add(std::uint32_t index, const AABB& box);
  /// Appends the overlapping pairs as PairCode, in no particular order
  void FindPairs(std::vector<std::uint64_t>& pairs);

private:
  // A body's cells in the grid; a long body has none (x0 > x1)
  struct Placement
  {
    std::uint32_t index;
    int x0;
    int x1;
    int y0;
    int y1;
  };

  // Boxes by body index, in one array: the grid visits them in any order
  std::vector<AABB> boxes_;
  std::vector<Placement> placed_;
  std::vector<std::uint32_t> long_;
  std::vector<std::uint32_t> cellStart_;
  std::vector<std::uint32_t> cellFill_;
  std::vector<std::uint32_t> cellItems_;
  AABB extent_ = AABB::Inverted();
  float sizes_ = 0.0f;
};
} // namespace Velmor::ECS
