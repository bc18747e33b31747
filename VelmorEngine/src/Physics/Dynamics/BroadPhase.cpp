/*
 * Finds pairs of bodies whose bounding boxes overlap, using a uniform grid rebuilt for each query.
 * Begin sizes the box table and clears the previous step, and Add records each body's box by
 * index. FindPairs sizes the cells from the boxes' shorter sides, buckets each box into the cells
 * it covers and tests the boxes within each cell. Boxes that would cover more than LongBodyCells
 * cells stay out of the grid and are tested against every placed box. Each overlapping pair is
 * appended once, as a PairCode.
 */
#include "Physics/Dynamics/BroadPhase.h"

#include <cmath>

namespace Velmor::ECS
{
void BroadPhase::Begin(std::uint32_t count)
{
  boxes_.resize(count);
  placed_.clear();
  extent_ = AABB::Inverted();
  sizes_ = 0.0f;
}

void BroadPhase::Add(std::uint32_t index, const AABB& box)
{
  // An inverted box, such as one from an empty polygon, is left out of both the grid and extent_.
  if (box.min.x > box.max.x || box.min.y > box.max.y)
    return;
  boxes_[index] = box;
  placed_.push_back({index, 0, 0, 0, 0});
  extent_.Merge(box);
  // Only the shorter side is added: a 10 by 2 box adds 2.
  sizes_ += std::fmin(box.max.x - box.min.x, box.max.y - box.min.y);
}

void BroadPhase::FindPairs(std::vector<std::uint64_t>& pairs)
{
  if (placed_.empty())
    return;
  // Cells twice the bodies' mean size, few enough to clear every step; a long body (a wall)
  // that would cover many of them is tested against every other body instead
  float cell = 2.0f * sizes_ / static_cast<float>(placed_.size());
  if (!(cell > 0.0f) || !std::isfinite(cell))
    cell = 1.0f;
  const float width = extent_.max.x - extent_.min.x;
  const float height = extent_.max.y - extent_.min.y;
  // With 10 boxes, at most 56 cells are allowed, and the cell size grows by half until the grid
  // fits within that.
  const float cellLimit = 4.0f * static_cast<float>(placed_.size()) + 16.0f;
  while ((width / cell + 1.0f) * (height / cell + 1.0f) > cellLimit)
    cell *= 1.5f;
  const float inverse = 1.0f / cell;
  const int columns = static_cast<int>(width * inverse) + 1;
  const int rows = static_cast<int>(height * inverse) + 1;
  auto column = [&](float x)
  {
    const float at = (x - extent_.min.x) * inverse;
    // Coordinates outside the extent are clamped into the grid, so a box's max edge lands in the
    // last column.
    return static_cast<int>(at < 0.0f ? 0.0f : (at > static_cast<float>(columns - 1) ? columns - 1 : at));
  };
  auto row = [&](float y)
  {
    const float at = (y - extent_.min.y) * inverse;
    return static_cast<int>(at < 0.0f ? 0.0f : (at > static_cast<float>(rows - 1) ? rows - 1 : at));
  };

  constexpr int LongBodyCells = 32;
  // This is a counting sort. cellStart_ has one slot more than there are cells, each body counts
  // into slot cell + 1, and the prefix sum turns those counts into start offsets.
  cellStart_.assign(static_cast<std::size_t>(columns) * rows + 1, 0);
  long_.clear();
  for (Placement& placement : placed_)
  {
    const AABB& box = boxes_[placement.index];
    placement.x0 = column(box.min.x);
    placement.x1 = column(box.max.x);
    placement.y0 = row(box.min.y);
    placement.y1 = row(box.max.y);
    if ((placement.x1 - placement.x0 + 1) * (placement.y1 - placement.y0 + 1) > LongBodyCells)
    {
      long_.push_back(placement.index);
      // x0 > x1 marks the body as long, so the fill loop skips it and the long pass can recognise
      // it.
      placement.x0 = 1;
      placement.x1 = 0;
      continue;
    }
    for (int y = placement.y0; y <= placement.y1; ++y)
      for (int x = placement.x0; x <= placement.x1; ++x)
        ++cellStart_[static_cast<std::size_t>(y) * columns + x + 1];
  }
  for (std::size_t c = 1; c < cellStart_.size(); ++c)
    cellStart_[c] += cellStart_[c - 1];
  cellItems_.resize(cellStart_.back());
  // cellFill_ holds each cell's next free slot, starting at that cell's offset.
  cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (const Placement& placement : placed_)
    for (int y = placement.y0; y <= placement.y1; ++y)
      for (int x = placement.x0; x <= placement.x1; ++x)
        cellItems_[cellFill_[static_cast<std::size_t>(y) * columns + x]++] = placement.index;

  // A pair that shares several cells is taken in the one that holds the lower corner of the
  // boxes' overlap
  for (std::size_t c = 0; c + 1 < cellStart_.size(); ++c)
  {
    const std::uint32_t first = cellStart_[c];
    const std::uint32_t last = cellStart_[c + 1];
    for (std::uint32_t p = first; p + 1 < last; ++p)
    {
      const AABB& a = boxes_[cellItems_[p]];
      for (std::uint32_t q = p + 1; q < last; ++q)
      {
        const AABB& b = boxes_[cellItems_[q]];
        if (!a.Overlaps(b))
          continue;
        // home is the cell holding the lower corner of the overlap. Both boxes cover that cell, so
        // exactly one cell reports the pair.
        const std::size_t home = static_cast<std::size_t>(row(std::fmax(a.min.y, b.min.y))) * columns +
                                 column(std::fmax(a.min.x, b.min.x));
        if (home == c)
          pairs.push_back(PairCode(cellItems_[p], cellItems_[q]));
      }
    }
  }
  for (std::uint32_t index : long_)
    for (const Placement& other : placed_)
    {
      // Two long bodies meet once
      const bool otherLong = other.x0 > other.x1;
      // A long body skips itself and any long body with a lower index, which has already reported
      // the pair; boxes in the grid never see long bodies.
      if (other.index == index || (otherLong && other.index < index))
        continue;
      if (boxes_[index].Overlaps(boxes_[other.index]))
        pairs.push_back(PairCode(index, other.index));
    }
}
} // namespace Velmor::ECS
