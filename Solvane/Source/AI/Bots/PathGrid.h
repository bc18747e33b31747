#pragma once

#include <Velmor/Math/Vector2.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

/// One cell of the bots' path-finding grid. Its search data counts only while its stamp is the
/// grid's current search, so cells are never cleared between searches
struct GridCell
{
  int index = 0;
  Velmor::Vector2 centre;
  /// Index of the cell this one was reached from; -1 for none
  int parent = -1;
  float h = 0.0f;
  float g = 0.0f;
  float f = 0.0f;
  bool opened = false;
  bool closed = false;
  int stamp = 0;
};

/// The arena as 30 × 30 cells of 5 units covering -75 to 75 on both axes, searched with a weighted
/// A*: g counts steps (1 straight, 1.4142 diagonal) while h is in world units and weighted by 1.5,
/// so the search leans hard towards the goal and settles for a good path rather than the best
class PathGrid
{
public:
  static constexpr int GridSize = 30;
  static constexpr int HalfSize = 15;
  static constexpr float CellSize = 5.0f;
  static constexpr float CellOffset = 2.5f;
  static constexpr float HeuristicWeight = 1.5f;
  static constexpr int CellCount = GridSize * GridSize;
  /// The centre of the outermost cells
  static constexpr float Border = HalfSize * CellSize - CellOffset;

  /// Whether a straight move from one point to another is obstructed
  using Blocked = std::function<bool(const Velmor::Vector2& from, const Velmor::Vector2& to)>;

  PathGrid();

  /// The cell holding a cell centre: coordinates are clamped to ±75 first (a non-finite value by
  /// its sign), so every point maps to a cell. An index of 900 or more is a fatal error
  static int toArray(float x, float y);
  /// The centre of the cell a point lies in (floor-based, so it may lie outside the grid)
  static Velmor::Vector2 Snap(const Velmor::Vector2& point);
  /// Octile distance: straight for the difference of the axes, diagonal for the rest
  static float Octile(const Velmor::Vector2& a, const Velmor::Vector2& b);

  /// Searches from the cell of `from` to the cell of `to` and replaces `path` with the cell centres
  /// on the way, the goal first and the start last. A goal cell outside the grid is moved to the
  /// nearest border cell, so far targets are walked towards instead of searched for in vain.
  /// Returns false, with an empty path, when nothing connects them
  bool FindPath(const Velmor::Vector2& from, const Velmor::Vector2& to, const Blocked& blocked,
                std::vector<Velmor::Vector2>& path);

  const GridCell& GetCell(int index) const { return cells_[index]; }
  int GetSearchCounter() const { return counter_; }
  /// Cells expanded by the last search
  int GetExpandedCount() const { return expanded_; }

private:
  std::array<GridCell, CellCount> cells_;
  int counter_ = 0;
  int expanded_ = 0;
  // Min-heap of (f, cell index); a cell may sit in it more than once, later copies are skipped
  std::vector<std::pair<float, int>> heap_;
};
