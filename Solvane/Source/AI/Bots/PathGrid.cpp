/*
 * Finds bot paths over a fixed 30 × 30 grid. Obstacles are gathered into PathObstacles, and
 * SetObstacles turns them into a per-cell, per-direction table of how near each move comes to
 * them. The wall results are cached while the walls stay equal, and the moving obstacles are laid
 * over a fresh copy of them. FindPath then runs a weighted A* that only reads that table and a
 * shared neighbour table. Each search bumps a counter instead of clearing the cells. Until
 * SetObstacles is called, every move counts as clear, as set in the constructor.
 */
#include <AI/Bots/PathGrid.h>

#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <cmath>
#include <limits>

using Velmor::Vector2;

namespace
{
// An approximation of √2. It is the step cost of a diagonal, the extra length of a diagonal move,
// and the diagonal factor in Octile.
constexpr float Diagonal = 1.4142f;
// Marks a move that no obstacle came near.
constexpr float Far = std::numeric_limits<float>::infinity();

// The eight moves, in the order they are tried
constexpr int Directions[PathGrid::DirectionCount][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                                         {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// For example, direction 1, (1, 1), costs 1.4142, while direction 2, (1, 0), costs 1.
float stepCost(int direction)
{
  return Directions[direction][0] != 0 && Directions[direction][1] != 0 ? Diagonal : 1.0f;
}

// Where a move from `centre` ends: one cell size along an axis, 1.4142 along a diagonal
Vector2 moveEnd(const Vector2& centre, int direction)
{
  // A diagonal is scaled by 5 × 1.4142 ≈ 7.07 on each axis. From centre (2.5, 2.5), the move ends
  // at about (9.57, 9.57), beyond the neighbour's centre (7.5, 7.5) yet still inside that
  // neighbour's cell, so Snap maps it there.
  return centre +
         Vector2(static_cast<float>(Directions[direction][0]), static_cast<float>(Directions[direction][1])) *
             (PathGrid::CellSize * stepCost(direction));
}

// A NaN goes to the limit of its sign bit, since std::clamp cannot order it. Finite and infinite
// values clamp normally, so 100 with a limit of 75 gives 75.
float clampSigned(float value, float limit)
{
  if (std::isnan(value))
    return std::signbit(value) ? -limit : limit;
  return std::clamp(value, -limit, limit);
}

// A greater-than comparison turns the std heap functions into a min-heap on f.
struct HeapOrder
{
  bool operator()(const std::pair<float, int>& a, const std::pair<float, int>& b) const
  {
    return a.first > b.first;
  }
};

// The cell each move leads to: the snapped end point's cell, so a move off the grid lands on the
// border. The same for every grid, so worked out once
using NeighbourTable = std::array<std::array<std::int16_t, PathGrid::DirectionCount>, PathGrid::CellCount>;
// An outward move from a border cell clamps back onto the border. For example, the east move from
// column 29 ends at x = 77.5, which toArray clamps to 75, giving column 29 again, so the move
// leads to the same cell.
const NeighbourTable& neighbours()
{
  static const NeighbourTable table = []
  {
    NeighbourTable result;
    for (int j = 0; j < PathGrid::CellCount; ++j)
      for (int d = 0; d < PathGrid::DirectionCount; ++d)
      {
        const Vector2 end = PathGrid::Snap(moveEnd(PathGrid::CellCentre(j), d));
        // Indices are below 900, so std::int16_t holds them.
        result[j][d] = static_cast<std::int16_t>(PathGrid::toArray(end.x, end.y));
      }
    return result;
  }();
  return table;
}

// Projects the point onto the segment with t clamped to [0, 1]. A zero-length segment measures
// from its start.
float pointSegmentDistance(const Vector2& point, const Vector2& start, const Vector2& along)
{
  const float lengthSquared = Vector2::Dot(along, along);
  const float t = lengthSquared > 0.0f
                      ? std::clamp(Vector2::Dot(point - start, along) / lengthSquared, 0.0f, 1.0f)
                      : 0.0f;
  return (point - (start + along * t)).Length();
}

// Whether the segment touches or crosses the convex polygon: no axis separates them. Everything is
// measured from the segment's start, so a move through the exact corner of a box lying on the
// grid's lines comes out exactly touching instead of missing by a rounding error
bool touches(const Vector2& start, const Vector2& along, std::span<const Vector2> polygon)
{
  // First, the segment's line must have polygon vertices on both sides or on it. Otherwise the
  // whole polygon lies to one side and cannot touch.
  const Vector2 normal(-along.y, along.x);
  bool below = false;
  bool above = false;
  for (const Vector2& vertex : polygon)
  {
    const float side = Vector2::Dot(normal, vertex - start);
    below = below || side <= 0.0f;
    above = above || side >= 0.0f;
  }
  if (!below || !above)
    return false;

  // Next, each edge normal is tried as a separating axis. Because everything is measured from
  // `start`, the segment projects onto the interval between 0 and `end`.
  const float far = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < polygon.size(); ++i)
  {
    const Vector2 edge = polygon[(i + 1) % polygon.size()] - polygon[i];
    const Vector2 axis(-edge.y, edge.x);
    float low = far;
    float high = -far;
    for (const Vector2& vertex : polygon)
    {
      const float s = Vector2::Dot(axis, vertex - start);
      low = std::min(low, s);
      high = std::max(high, s);
    }
    const float end = Vector2::Dot(axis, along);
    // Disjoint intervals on any axis mean the segment and polygon miss each other; touching
    // intervals do not separate.
    if (high < std::min(0.0f, end) || low > std::max(0.0f, end))
      return false;
  }
  return true;
}

float polygonDistance(const Vector2& start, const Vector2& along, std::span<const Vector2> polygon)
{
  if (touches(start, along, polygon))
    return 0.0f;
  // Apart, the nearest points include an end of the segment or a corner of the polygon
  float nearest = Far;
  const Vector2 end = start + along;
  for (std::size_t i = 0; i < polygon.size(); ++i)
  {
    const Vector2& corner = polygon[i];
    const Vector2 edge = polygon[(i + 1) % polygon.size()] - corner;
    // Every polygon corner is tested against the segment, and both segment ends against every
    // edge.
    nearest = std::min({nearest, pointSegmentDistance(corner, start, along),
                        pointSegmentDistance(start, corner, edge), pointSegmentDistance(end, corner, edge)});
  }
  return nearest;
}

using Clearances = std::array<std::array<float, PathGrid::DirectionCount>, PathGrid::CellCount>;

// The range of cells whose moves can come within MaxClearance of a box, or false when none can
bool cellsNear(Vector2 low, Vector2 high, int range[2][2])
{
  // A box with a NaN or infinite bound affects no cells at all.
  if (!(std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) && std::isfinite(high.y)))
    return false;
  // A diagonal move reaches 7.07 along each axis from its centre, so 7.07 + 4 ≈ 11.07 covers every
  // move that could come within MaxClearance.
  const float reach = PathGrid::CellSize * Diagonal + PathGrid::MaxClearance;
  const float from[2] = {low.x - reach, low.y - reach};
  const float to[2] = {high.x + reach, high.y + reach};
  for (int axis = 0; axis < 2; ++axis)
  {
    // Cell centres lie at (i - 15) × 5 + 2.5; one cell more on each side does no harm
    const auto cell = [](float v)
    {
      // Converts a coordinate to a fractional cell number. For example, 2.5 gives 15, the column
      // whose centre is 2.5. The clamp to [-2, 31] keeps the integer casts in range.
      return std::clamp((v - PathGrid::CellOffset) / PathGrid::CellSize + PathGrid::HalfSize, -2.0f,
                        static_cast<float>(PathGrid::GridSize + 1));
    };
    range[axis][0] = std::max(0, static_cast<int>(std::floor(cell(from[axis]))));
    range[axis][1] = std::min(PathGrid::GridSize - 1, static_cast<int>(std::ceil(cell(to[axis]))));
    // A box lying entirely beyond one side of the grid leaves an empty range.
    if (range[axis][0] > range[axis][1])
      return false;
  }
  return true;
}

// Whether two boxes lie further apart than MaxClearance
bool apart(const Vector2& lowA, const Vector2& highA, const Vector2& lowB, const Vector2& highB)
{
  // A gap is positive only when the boxes are separated along that axis. This is a cheap rejection
  // before the exact distance is computed.
  const float gapX = std::max(lowB.x - highA.x, lowA.x - highB.x);
  const float gapY = std::max(lowB.y - highA.y, lowA.y - highB.y);
  return gapX > PathGrid::MaxClearance || gapY > PathGrid::MaxClearance;
}

template <typename Distance>
void measureNear(const Vector2& low, const Vector2& high, Clearances& moves, const Distance& distance)
{
  int range[2][2];
  if (!cellsNear(low, high, range))
    return;
  for (int row = range[1][0]; row <= range[1][1]; ++row)
    for (int column = range[0][0]; column <= range[0][1]; ++column)
    {
      const int j = row * PathGrid::GridSize + column;
      const Vector2 centre = PathGrid::CellCentre(j);
      for (int d = 0; d < PathGrid::DirectionCount; ++d)
      {
        // Measured the way the move runs, from the centre to its end
        const Vector2 along = moveEnd(centre, d) - centre;
        const Vector2 end = centre + along;
        if (apart(Vector2(std::min(centre.x, end.x), std::min(centre.y, end.y)),
                  Vector2(std::max(centre.x, end.x), std::max(centre.y, end.y)), low, high))
          continue;
        // Entries start at Far or at the wall results, so taking the minimum keeps the nearest
        // obstacle over all of them.
        moves[j][d] = std::min(moves[j][d], distance(centre, along));
      }
    }
}
} // namespace

void PathObstacles::Clear()
{
  points_.clear();
  ends_.clear();
  circles_.clear();
}

// `ends_` holds running end offsets. For example, a triangle then a box give {3, 7}, and polygon 1
// is points 3 to 6.
void PathObstacles::AddPolygon(std::span<const Vector2> vertices)
{
  if (vertices.size() < 3)
    return;
  points_.insert(points_.end(), vertices.begin(), vertices.end());
  ends_.push_back(static_cast<std::uint32_t>(points_.size()));
}

void PathObstacles::AddBox(const Vector2& min, const Vector2& max)
{
  // The corners go around the box in order, so the polygon is convex for `touches`.
  const Vector2 corners[4] = {min, Vector2(max.x, min.y), max, Vector2(min.x, max.y)};
  AddPolygon(corners);
}

void PathObstacles::AddCircle(const Vector2& centre, float radius)
{
  circles_.push_back({centre, radius});
}

std::span<const Vector2> PathObstacles::GetPolygon(std::size_t i) const
{
  // Polygon i starts where polygon i - 1 ends.
  const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::span<const Vector2>(points_.data() + begin, ends_[i] - begin);
}

PathGrid::PathGrid()
{
  for (int j = 0; j < CellCount; ++j)
  {
    cells_[j].index = j;
    cells_[j].centre = CellCentre(j);
  }
  for (auto& cell : wallMoves_)
    cell.fill(Far);
  // `moves_` starts as a copy of the wall results, so both tables begin all clear.
  moves_ = wallMoves_;
}

int PathGrid::toArray(float x, float y)
{
  const float limit = HalfSize * CellSize;
  x = clampSigned(x, limit);
  y = clampSigned(y, limit);
  // Example: x = -72.5 gives trunc(-15) = -15, so column 0, while x = 75 gives trunc(14.5) = 14,
  // so column 29.
  const int index = HalfSize +
                    (HalfSize + static_cast<int>(std::trunc((y - CellOffset) / CellSize))) * GridSize +
                    static_cast<int>(std::trunc((x - CellOffset) / CellSize));
  if (index < 0 || index >= CellCount)
    FatalError("Improper index");
  return index;
}

Vector2 PathGrid::Snap(const Vector2& point)
{
  // Flooring puts negatives in the right cell: -0.1 snaps to -2.5, and 7.3 snaps to 7.5.
  return Vector2(std::floor(point.x / CellSize) * CellSize + CellOffset,
                 std::floor(point.y / CellSize) * CellSize + CellOffset);
}

float PathGrid::Octile(const Vector2& a, const Vector2& b)
{
  const float dx = std::fabs(a.x - b.x);
  const float dy = std::fabs(a.y - b.y);
  // Example: dx = 10 and dy = 5 give 5 + 1.4142 × 5 ≈ 12.07.
  return std::max(dx, dy) - std::min(dx, dy) + Diagonal * std::min(dx, dy);
}

Vector2 PathGrid::CellCentre(int index)
{
  // Index 0 is (-72.5, -72.5). The column is the index modulo 30 and the row is the index divided
  // by 30.
  return Vector2((index % GridSize - HalfSize) * CellSize + CellOffset,
                 (index / GridSize - HalfSize) * CellSize + CellOffset);
}

void PathGrid::SetObstacles(const PathObstacles& walls, const PathObstacles& moving)
{
  // The walls are compared by value, so equal walls reuse the cached `wallMoves_`.
  if (walls != walls_)
  {
    walls_ = walls;
    for (auto& cell : wallMoves_)
      cell.fill(Far);
    measure(walls_, wallMoves_);
  }
  // The moving obstacles are laid over a fresh copy of the wall results, so last call's moving
  // obstacles leave no trace.
  moves_ = wallMoves_;
  measure(moving, moves_);
}

void PathGrid::measure(const PathObstacles& obstacles, MoveClearances& moves)
{
  for (std::size_t i = 0; i < obstacles.GetPolygonCount(); ++i)
  {
    const std::span<const Vector2> polygon = obstacles.GetPolygon(i);
    // The polygon's bounding box limits which cells are measured.
    Vector2 low = polygon[0];
    Vector2 high = polygon[0];
    for (const Vector2& vertex : polygon)
    {
      low = Vector2(std::min(low.x, vertex.x), std::min(low.y, vertex.y));
      high = Vector2(std::max(high.x, vertex.x), std::max(high.y, vertex.y));
    }
    measureNear(low, high, moves,
                [polygon](const Vector2& start, const Vector2& along)
                { return polygonDistance(start, along, polygon); });
  }
  for (const PathObstacles::Circle& circle : obstacles.GetCircles())
  {
    const Vector2 extent(circle.radius, circle.radius);
    measureNear(circle.centre - extent, circle.centre + extent, moves,
                [&circle](const Vector2& start, const Vector2& along) {
                  // The distance from the centre to the line, less the radius, with touching or
                  // crossing floored to 0.
                  return std::max(0.0f, pointSegmentDistance(circle.centre, start, along) - circle.radius);
                });
  }
}

bool PathGrid::FindPath(const Vector2& from, const Vector2& to, std::vector<Vector2>& path, float clearance)
{
  // Reset here rather than in `search`, so a retry adds its expansions to the first search's.
  expanded_ = 0;
  // Also turns a NaN into no clearance
  clearance = clearance > 0.0f ? std::min(clearance, MaxClearance) : 0.0f;
  const bool found = search(from, to, clearance, path);
  // The retry without clearance happens only when a search with clearance failed.
  if (found || clearance == 0.0f)
    return found;
  return search(from, to, 0.0f, path);
}

bool PathGrid::search(const Vector2& from, const Vector2& to, float clearance, std::vector<Vector2>& path)
{
  path.clear();
  heap_.clear();
  // Bumping the counter makes every cell's old search data stale without touching the cells.
  ++counter_;

  const Vector2 start = Snap(from);
  // A goal beyond the grid is never reached: the search would visit every cell it can and give
  // up, leaving the bot standing. The nearest border cell is the best it can do
  Vector2 goal = Snap(to);
  // After the clamp to ±72.5, the goal is an exact cell centre, which the goal test below relies
  // on. The start is not clamped; toArray maps it to a border cell instead.
  goal = Vector2(clampSigned(goal.x, Border), clampSigned(goal.y, Border));
  const int startIndex = toArray(start.x, start.y);
  const int goalIndex = toArray(goal.x, goal.y);
  const NeighbourTable& next = neighbours();

  GridCell& first = cells_[startIndex];
  first.parent = -1;
  first.g = 0.0f;
  first.h = Octile(first.centre, goal);
  first.f = HeuristicWeight * first.h;
  first.opened = true;
  first.closed = false;
  first.stamp = counter_;
  heap_.emplace_back(first.f, first.index);
  nearest_ = startIndex;

  while (!heap_.empty())
  {
    std::pop_heap(heap_.begin(), heap_.end(), HeapOrder());
    GridCell& cell = cells_[heap_.back().second];
    heap_.pop_back();
    // A cell is pushed again whenever a better f is found, and its older copies surface later and
    // are skipped.
    if (cell.stamp == counter_ && cell.closed)
      continue;
    if (std::fabs(cell.centre.x - goal.x) <= 0.0001f && std::fabs(cell.centre.y - goal.y) <= 0.0001f)
    {
      // The parent links run from the goal back to the start, whose parent is -1, so the goal
      // comes first in the path.
      for (int j = cell.index; j >= 0; j = cells_[j].parent)
        path.push_back(cells_[j].centre);
      return true;
    }

    ++expanded_;
    const GridCell& best = cells_[nearest_];
    // A lower h wins, and on equal h a lower g does.
    if (cell.h < best.h || (cell.h == best.h && cell.g < best.g))
      nearest_ = cell.index;
    const std::array<float, DirectionCount>& near = moves_[cell.index];
    for (int d = 0; d < DirectionCount; ++d)
    {
      const int index = next[cell.index][d];
      // Touching always blocks. Only moves out of the start or into the goal are spared the
      // clearance. For example, with a clearance of 2, a move at 1.5 is skipped unless it leaves
      // the start or enters the goal.
      const float limit = cell.index == startIndex || index == goalIndex ? 0.0f : clearance;
      if (near[d] <= limit)
        continue;
      GridCell& neighbour = cells_[index];
      // A cell not stamped by this search counts as unseen, whatever its fields still hold.
      const bool fresh = neighbour.stamp != counter_;
      if (!fresh && neighbour.closed)
        continue;
      const float g = cell.g + stepCost(d);
      const float h = Octile(neighbour.centre, goal);
      const float f = HeuristicWeight * h + g;
      // h is the same for a given cell, so a lower f means a lower g. A border cell's move back
      // onto itself has a larger g and is never pushed.
      if (fresh || f < neighbour.f)
      {
        neighbour.parent = cell.index;
        neighbour.h = h;
        neighbour.g = g;
        neighbour.f = f;
        neighbour.opened = true;
        // A closed flag left by an earlier search means nothing now
        neighbour.closed = false;
        neighbour.stamp = counter_;
        heap_.emplace_back(f, index);
        std::push_heap(heap_.begin(), heap_.end(), HeapOrder());
      }
    }
    cell.closed = true;
  }
  // The heap ran dry without reaching the goal, and `nearest_` holds the closest cell reached.
  return false;
}
