#include <AI/Bots/PathGrid.h>

#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <cmath>

using Velmor::Vector2;

namespace
{
constexpr float Diagonal = 1.4142f;

// The eight moves, in the order they are tried
constexpr int Directions[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

float clampSigned(float value, float limit)
{
  if (std::isnan(value))
    return std::signbit(value) ? -limit : limit;
  return std::clamp(value, -limit, limit);
}

struct HeapOrder
{
  bool operator()(const std::pair<float, int>& a, const std::pair<float, int>& b) const
  {
    return a.first > b.first;
  }
};
} // namespace

PathGrid::PathGrid()
{
  for (int j = 0; j < CellCount; ++j)
  {
    cells_[j].index = j;
    cells_[j].centre = Vector2((j % GridSize - HalfSize) * CellSize + CellOffset,
                               (j / GridSize - HalfSize) * CellSize + CellOffset);
  }
}

int PathGrid::toArray(float x, float y)
{
  const float limit = HalfSize * CellSize;
  x = clampSigned(x, limit);
  y = clampSigned(y, limit);
  const int index = HalfSize +
                    (HalfSize + static_cast<int>(std::trunc((y - CellOffset) / CellSize))) * GridSize +
                    static_cast<int>(std::trunc((x - CellOffset) / CellSize));
  if (index < 0 || index >= CellCount)
    FatalError("Improper index");
  return index;
}

Vector2 PathGrid::Snap(const Vector2& point)
{
  return Vector2(std::floor(point.x / CellSize) * CellSize + CellOffset,
                 std::floor(point.y / CellSize) * CellSize + CellOffset);
}

float PathGrid::Octile(const Vector2& a, const Vector2& b)
{
  const float dx = std::fabs(a.x - b.x);
  const float dy = std::fabs(a.y - b.y);
  return std::max(dx, dy) - std::min(dx, dy) + Diagonal * std::min(dx, dy);
}

bool PathGrid::FindPath(const Vector2& from, const Vector2& to, const Blocked& blocked,
                        std::vector<Vector2>& path)
{
  path.clear();
  heap_.clear();
  expanded_ = 0;
  ++counter_;

  const Vector2 start = Snap(from);
  // A goal beyond the grid is never reached: the search would visit every cell it can and give
  // up, leaving the bot standing. The nearest border cell is the best it can do
  Vector2 goal = Snap(to);
  goal = Vector2(clampSigned(goal.x, Border), clampSigned(goal.y, Border));

  GridCell& first = cells_[toArray(start.x, start.y)];
  first.parent = -1;
  first.g = 0.0f;
  first.h = Octile(first.centre, goal);
  first.f = HeuristicWeight * first.h;
  first.opened = true;
  first.closed = false;
  first.stamp = counter_;
  heap_.emplace_back(first.f, first.index);

  while (!heap_.empty())
  {
    std::pop_heap(heap_.begin(), heap_.end(), HeapOrder());
    GridCell& cell = cells_[heap_.back().second];
    heap_.pop_back();
    if (cell.stamp == counter_ && cell.closed)
      continue;
    if (std::fabs(cell.centre.x - goal.x) <= 0.0001f && std::fabs(cell.centre.y - goal.y) <= 0.0001f)
    {
      for (int j = cell.index; j >= 0; j = cells_[j].parent)
        path.push_back(cells_[j].centre);
      return true;
    }

    ++expanded_;
    for (const auto& direction : Directions)
    {
      const float cost = direction[0] != 0 && direction[1] != 0 ? Diagonal : 1.0f;
      const Vector2 end =
          cell.centre +
          Vector2(static_cast<float>(direction[0]), static_cast<float>(direction[1])) * (CellSize * cost);
      if (blocked && blocked(cell.centre, end))
        continue;
      const Vector2 snapped = Snap(end);
      const int index = toArray(snapped.x, snapped.y);
      GridCell& next = cells_[index];
      const bool fresh = next.stamp != counter_;
      if (!fresh && next.closed)
        continue;
      const float g = cell.g + cost;
      const float h = Octile(next.centre, goal);
      const float f = HeuristicWeight * h + g;
      if (fresh || f < next.f)
      {
        next.parent = cell.index;
        next.h = h;
        next.g = g;
        next.f = f;
        next.opened = true;
        // A closed flag left by an earlier search means nothing now
        next.closed = false;
        next.stamp = counter_;
        heap_.emplace_back(f, index);
        std::push_heap(heap_.begin(), heap_.end(), HeapOrder());
      }
    }
    cell.closed = true;
  }
  return false;
}
