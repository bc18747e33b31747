#pragma once

#include <Velmor/Math/Vector2.h>

#include <array>
#include <cstdint>
#include <span>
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

/// What stands in the bots' way, in world units: convex polygons and circles. Meant to be refilled
/// for every use; clearing keeps the storage
class PathObstacles
{
public:
  struct Circle
  {
    Velmor::Vector2 centre;
    float radius = 0.0f;
    bool operator==(const Circle&) const = default;
  };

  void Clear();
  /// A convex polygon, wound either way. Fewer than three vertices outline nothing and are ignored
  void AddPolygon(std::span<const Velmor::Vector2> vertices);
  void AddBox(const Velmor::Vector2& min, const Velmor::Vector2& max);
  void AddCircle(const Velmor::Vector2& centre, float radius);

  std::size_t GetPolygonCount() const { return ends_.size(); }
  std::span<const Velmor::Vector2> GetPolygon(std::size_t i) const;
  const std::vector<Circle>& GetCircles() const { return circles_; }

  bool operator==(const PathObstacles&) const = default;

private:
  // The polygons' vertices one polygon after another, and where each polygon ends
  std::vector<Velmor::Vector2> points_;
  std::vector<std::uint32_t> ends_;
  std::vector<Circle> circles_;
};

/// The arena as 30 × 30 cells of 5 units covering -75 to 75 on both axes, searched with a weighted
/// A*: g counts steps (1 straight, 1.4142 diagonal) while h is in world units and weighted by 1.5,
/// so the search leans hard towards the goal and settles for a good path rather than the best.
///
/// A move runs straight from a cell centre one cell size along an axis, or 1.4142 cell sizes along
/// a diagonal. How near each move's line comes to the obstacles is measured before the searches,
/// so a search only reads it: the walls (what stays put) once for as long as they stay the same,
/// the obstacles that move at every layout, for the moves near them only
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
  /// Moves from each cell, in the order the search tries them: N, NE, E, SE, S, SW, W, NW
  static constexpr int DirectionCount = 8;
  /// The most clearance a search can ask for; nearness is measured this far out
  static constexpr float MaxClearance = 4.0f;

  PathGrid();

  /// The cell holding a cell centre: coordinates are clamped to ±75 first (a non-finite value by
  /// its sign), so every point maps to a cell. An index of 900 or more is a fatal error
  static int toArray(float x, float y);
  /// The centre of the cell a point lies in (floor-based, so it may lie outside the grid)
  static Velmor::Vector2 Snap(const Velmor::Vector2& point);
  /// Octile distance: straight for the difference of the axes, diagonal for the rest
  static float Octile(const Velmor::Vector2& a, const Velmor::Vector2& b);
  /// The centre of cell `index`
  static Velmor::Vector2 CellCentre(int index);

  /// Lays out the obstacles for the searches to come. The walls are measured again only when they
  /// differ from the last call's; the moving obstacles are measured at every call
  void SetObstacles(const PathObstacles& walls, const PathObstacles& moving);

  /// Searches from the cell of `from` to the cell of `to` and replaces `path` with the cell centres
  /// on the way, the goal first and the start last. A goal cell outside the grid is moved to the
  /// nearest border cell, so far targets are walked towards instead of searched for in vain.
  ///
  /// No move's line may touch an obstacle. With a clearance (up to MaxClearance), moves must also
  /// keep that far from them, except the first and the last move: a bot standing close to a wall,
  /// or heading for a point close to one, still gets away or gets there. When no path keeps clear,
  /// the search is made again without clearance: squeezing past beats standing still.
  /// Returns false, with an empty path, when nothing connects the cells
  bool FindPath(const Velmor::Vector2& from, const Velmor::Vector2& to, std::vector<Velmor::Vector2>& path,
                float clearance = 0.0f);

  /// How near the line of the move from the cell in the direction comes to the obstacles laid out:
  /// 0 when it touches or crosses one; more than MaxClearance (possibly infinity) when none is near
  float GetMoveClearance(int cell, int direction) const { return moves_[cell][direction]; }

  const GridCell& GetCell(int index) const { return cells_[index]; }
  int GetSearchCounter() const { return counter_; }
  /// Cells expanded by the last FindPath, both searches counted when it made two
  int GetExpandedCount() const { return expanded_; }
  /// The centre of the cell nearest the goal (by the heuristic) that the last search reached; after
  /// a search in vain, the closest a bot can get. The start cell's centre when nothing else was
  /// reached
  const Velmor::Vector2& GetNearestReached() const { return cells_[nearest_].centre; }

private:
  using MoveClearances = std::array<std::array<float, DirectionCount>, CellCount>;

  bool search(const Velmor::Vector2& from, const Velmor::Vector2& to, float clearance,
              std::vector<Velmor::Vector2>& path);
  // Lowers each move's clearance to its distance from the obstacles near it
  static void measure(const PathObstacles& obstacles, MoveClearances& moves);

  std::array<GridCell, CellCount> cells_;
  int counter_ = 0;
  int expanded_ = 0;
  int nearest_ = 0;
  // Min-heap of (f, cell index); a cell may sit in it more than once, later copies are skipped
  std::vector<std::pair<float, int>> heap_;

  PathObstacles walls_;
  // The walls alone, and the walls with the moving obstacles the searches use
  MoveClearances wallMoves_;
  MoveClearances moves_;
};
