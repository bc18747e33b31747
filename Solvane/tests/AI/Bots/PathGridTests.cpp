// The bots' grid: which cell holds a point, and the paths the search finds around walls

#include <AI/Bots/PathGrid.h>

#include "BotScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using BotScenes::WallBox;
using Velmor::Vector2;

namespace
{
PathObstacles Boxes(const std::vector<WallBox>& walls)
{
  PathObstacles obstacles;
  for (const WallBox& wall : walls)
    obstacles.AddBox(wall.min, wall.max);
  return obstacles;
}

/// A grid with these walls and nothing moving
void Lay(PathGrid& grid, const std::vector<WallBox>& walls)
{
  grid.SetObstacles(Boxes(walls), PathObstacles());
}

float DistanceToBox(const Vector2& point, const WallBox& box)
{
  const float dx = std::max({box.min.x - point.x, 0.0f, point.x - box.max.x});
  const float dy = std::max({box.min.y - point.y, 0.0f, point.y - box.max.y});
  return std::sqrt(dx * dx + dy * dy);
}

/// Each step of the path moves to a neighbouring cell without crossing a wall
void ExpectWalkable(const std::vector<Vector2>& path, const std::vector<WallBox>& walls)
{
  for (std::size_t i = 1; i < path.size(); ++i)
  {
    EXPECT_LE(std::fabs(path[i].x - path[i - 1].x), 5.0f + 1e-4f);
    EXPECT_LE(std::fabs(path[i].y - path[i - 1].y), 5.0f + 1e-4f);
    EXPECT_FALSE(BotScenes::SegmentHitsAny(path[i], path[i - 1], walls))
        << "step " << i << " from (" << path[i].x << ", " << path[i].y << ")";
  }
}
} // namespace

TEST(PathGridTest, PointsMapToCells)
{
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    float x, y;
    int index;
  };
  const Case cases[] = {
      {2.5f, 2.5f, 465},                            // Row 15, column 15
      {-2.5f, -2.5f, 434}, {1000.0f, -1000.0f, 29}, // Clamped to (75, -75): row 0, column 29
      {-72.5f, -72.5f, 0}, {72.5f, 72.5f, 899},     {inf, -inf, 29}, {nan, -nan, 29},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathGrid::toArray(c.x, c.y), c.index) << c.x << ", " << c.y;

  PathGrid grid;
  EXPECT_EQ(grid.GetCell(29).centre, Vector2(72.5f, -72.5f));
  EXPECT_EQ(grid.GetCell(465).centre, Vector2(2.5f, 2.5f));
  EXPECT_EQ(PathGrid::Snap({-0.1f, 9.9f}), Vector2(-2.5f, 7.5f));
  EXPECT_EQ(PathGrid::Snap({90.0f, 0.0f}), Vector2(92.5f, 2.5f));
}

TEST(PathGridTest, AnOpenFieldGivesAStraightLineFromGoalToStart)
{
  PathGrid grid;
  std::vector<Vector2> path;
  ASSERT_TRUE(grid.FindPath({1.0f, 1.0f}, {21.0f, 4.0f}, path));
  EXPECT_EQ(path,
            (std::vector<Vector2>{{22.5f, 2.5f}, {17.5f, 2.5f}, {12.5f, 2.5f}, {7.5f, 2.5f}, {2.5f, 2.5f}}));

  // Start and goal in one cell: the path is that cell
  ASSERT_TRUE(grid.FindPath({1.0f, 1.0f}, {4.0f, 4.0f}, path));
  EXPECT_EQ(path, (std::vector<Vector2>{{2.5f, 2.5f}}));
}

TEST(PathGridTest, WalksAroundWalls)
{
  const std::vector<WallBox> wall = {{{9.0f, -21.0f}, {11.0f, 21.0f}}};
  PathGrid grid;
  std::vector<Vector2> path;
  Lay(grid, wall);
  ASSERT_TRUE(grid.FindPath({0.0f, 0.0f}, {25.0f, 0.0f}, path));
  EXPECT_EQ(path.front(), Vector2(27.5f, 2.5f));
  EXPECT_EQ(path.back(), Vector2(2.5f, 2.5f));
  ExpectWalkable(path, wall);
  // Around an end of the wall
  bool around = false;
  for (const Vector2& point : path)
    around = around || std::fabs(point.y) > 21.0f;
  EXPECT_TRUE(around);

  // The whole arena, corner to corner
  const std::vector<WallBox> cover = BotScenes::CoverArena();
  Lay(grid, cover);
  ASSERT_TRUE(grid.FindPath({-70.0f, -70.0f}, {70.0f, 70.0f}, path));
  EXPECT_EQ(path.front(), Vector2(72.5f, 72.5f));
  EXPECT_EQ(path.back(), Vector2(-67.5f, -67.5f));
  ExpectWalkable(path, cover);
}

TEST(PathGridTest, AGridThatSearchedBeforeFindsWhatAFreshOneFinds)
{
  const std::vector<WallBox> cover = BotScenes::CoverArena();
  PathGrid used;
  Lay(used, cover);
  std::vector<Vector2> path;
  for (const auto& [from, to] :
       {std::pair{Vector2(60, -60), Vector2(-60, 60)}, std::pair{Vector2(-60, 60), Vector2(60, -60)},
        std::pair{Vector2(0, -60), Vector2(60, 60)}})
    used.FindPath(from, to, path);
  EXPECT_EQ(used.GetSearchCounter(), 3);

  PathGrid fresh;
  Lay(fresh, cover);
  std::vector<Vector2> expected;
  ASSERT_TRUE(fresh.FindPath({-60, -60}, {60, 60}, expected));
  ASSERT_TRUE(used.FindPath({-60, -60}, {60, 60}, path));
  EXPECT_EQ(path, expected);
}

TEST(PathGridTest, AnEnclosedGoalLeavesNoPath)
{
  const std::vector<WallBox> box = {{{29.0f, 29.0f}, {41.0f, 31.0f}},
                                    {{29.0f, 39.0f}, {41.0f, 41.0f}},
                                    {{29.0f, 29.0f}, {31.0f, 41.0f}},
                                    {{39.0f, 29.0f}, {41.0f, 41.0f}}};
  PathGrid grid;
  std::vector<Vector2> path = {{1.0f, 1.0f}};
  Lay(grid, box);
  EXPECT_FALSE(grid.FindPath({0.0f, 0.0f}, {35.0f, 35.0f}, path));
  EXPECT_TRUE(path.empty());
  // Every cell outside the box was tried first
  EXPECT_GT(grid.GetExpandedCount(), 800);

  // The closest a bot can get lies just outside the pen, and a path leads there
  const Vector2 nearest = grid.GetNearestReached();
  EXPECT_TRUE(nearest.x < 29.0f || nearest.y < 29.0f || nearest.x > 41.0f || nearest.y > 41.0f);
  EXPECT_LT((nearest - PathGrid::Snap({35.0f, 35.0f})).Length(), 10.0f);
  EXPECT_TRUE(grid.FindPath({0.0f, 0.0f}, nearest, path));
}

TEST(PathGridTest, TargetsBeyondTheGridLeadToItsNearestBorderCell)
{
  // Snapped to 92.5 (or -102.5), which no cell has: searched as is, the bot would never move
  struct Case
  {
    Vector2 target;
    Vector2 goal;
  };
  const Case cases[] = {
      {{90.0f, 0.0f}, {72.5f, 2.5f}},
      {{-105.0f, 105.0f}, {-72.5f, 72.5f}},
      {{10.0f, -80.0f}, {12.5f, -72.5f}},
  };
  PathGrid grid;
  std::vector<Vector2> path;
  for (const Case& c : cases)
  {
    ASSERT_TRUE(grid.FindPath({0.0f, 0.0f}, c.target, path));
    EXPECT_EQ(path.front(), c.goal);
    EXPECT_EQ(path.back(), Vector2(2.5f, 2.5f));
  }
}

TEST(PathGridTest, AMoveIsBlockedExactlyWhenItsLineTouchesAWall)
{
  // Every move of the grid against the plain check of its line: the cover's walls and pillars
  // have corners on the grid's lines, so diagonals pass exactly through some of them
  const std::vector<WallBox> cover = BotScenes::CoverArena();
  PathGrid grid;
  Lay(grid, cover);
  const int directions[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  int blocked = 0;
  for (int j = 0; j < PathGrid::CellCount; ++j)
    for (int d = 0; d < PathGrid::DirectionCount; ++d)
    {
      const float length = directions[d][0] != 0 && directions[d][1] != 0 ? 5.0f * 1.4142f : 5.0f;
      const Vector2 centre = PathGrid::CellCentre(j);
      const Vector2 end =
          centre +
          Vector2(static_cast<float>(directions[d][0]), static_cast<float>(directions[d][1])) * length;
      const bool hits = BotScenes::SegmentHitsAny(centre, end, cover);
      EXPECT_EQ(grid.GetMoveClearance(j, d) == 0.0f, hits) << "cell " << j << ", direction " << d;
      blocked += hits ? 1 : 0;
    }
  EXPECT_GT(blocked, 500);

  // Near misses are measured: to a box's face, to its corner, to a circle; nothing far away
  struct Case
  {
    const char* name;
    Vector2 from;
    int direction;
    float clearance;
  };
  PathObstacles shapes;
  shapes.AddBox({10.0f, 10.0f}, {20.0f, 11.0f});
  shapes.AddCircle({-20.0f, -20.0f}, 1.0f);
  const Case cases[] = {
      {"along a face", {12.5f, 7.5f}, 2, 2.5f},
      {"towards a corner", {2.5f, 7.5f}, 2, std::sqrt(2.5f * 2.5f + 2.5f * 2.5f)},
      {"past a circle", {-22.5f, -17.5f}, 2, 1.5f},
      {"through the circle", {-22.5f, -22.5f}, 1, 0.0f},
  };
  grid.SetObstacles(shapes, PathObstacles());
  for (const Case& c : cases)
    EXPECT_NEAR(grid.GetMoveClearance(PathGrid::toArray(c.from.x, c.from.y), c.direction), c.clearance, 1e-4f)
        << c.name;
  EXPECT_GT(grid.GetMoveClearance(PathGrid::toArray(47.5f, 47.5f), 0), PathGrid::MaxClearance);
}

TEST(PathGridTest, MovingObstaclesLastOneLayoutWallsUntilTheyChange)
{
  const std::vector<WallBox> wall = {{{9.0f, -21.0f}, {11.0f, 21.0f}}};
  PathObstacles crate;
  crate.AddCircle({0.0f, 2.5f}, 1.0f);
  const int east = 2;
  const int west = 6;
  const int home = PathGrid::toArray(2.5f, 2.5f);
  const int beside = PathGrid::toArray(7.5f, 2.5f);

  PathGrid grid;
  grid.SetObstacles(Boxes(wall), crate);
  EXPECT_EQ(grid.GetMoveClearance(beside, east), 0.0f);
  EXPECT_EQ(grid.GetMoveClearance(home, west), 0.0f);
  // The crate moved off, the wall stays
  grid.SetObstacles(Boxes(wall), PathObstacles());
  EXPECT_EQ(grid.GetMoveClearance(beside, east), 0.0f);
  EXPECT_GT(grid.GetMoveClearance(home, west), PathGrid::MaxClearance);
  // A new wall replaces the old one
  grid.SetObstacles(Boxes({{{-3.0f, -6.0f}, {-1.0f, 6.0f}}}), PathObstacles());
  EXPECT_GT(grid.GetMoveClearance(beside, east), PathGrid::MaxClearance);
  EXPECT_EQ(grid.GetMoveClearance(home, west), 0.0f);
}

TEST(PathGridTest, AClearanceKeepsPathsOffWalls)
{
  // A wall whose faces lie 1.5 from the cell centres beside it: a bot that needs 2 units of
  // clearance walks a column further out, except where it starts or ends
  const std::vector<WallBox> wall = {{{-6.0f, -24.0f}, {6.0f, 24.0f}}};
  PathGrid grid;
  Lay(grid, wall);
  std::vector<Vector2> path;

  struct Case
  {
    const char* name;
    Vector2 from;
    Vector2 to;
    float clearance;
  };
  const Case cases[] = {
      {"without clearance it may pass 1.5 from the wall", {-40.0f, 0.0f}, {40.0f, 0.0f}, 0.0f},
      {"with clearance it keeps 2 away", {-40.0f, 0.0f}, {40.0f, 0.0f}, 2.0f},
      {"also from beside the wall to beside it", {-8.0f, 0.0f}, {8.0f, 0.0f}, 2.0f},
  };
  for (const Case& c : cases)
  {
    ASSERT_TRUE(grid.FindPath(c.from, c.to, path, c.clearance)) << c.name;
    ASSERT_GE(path.size(), 3u) << c.name;
    EXPECT_EQ(path.front(), PathGrid::Snap(c.to)) << c.name;
    EXPECT_EQ(path.back(), PathGrid::Snap(c.from)) << c.name;
    ExpectWalkable(path, wall);
    // The waypoints between the first and the last
    float nearest = 1e9f;
    for (std::size_t i = 1; i + 1 < path.size(); ++i)
      nearest = std::min(nearest, DistanceToBox(path[i], wall[0]));
    if (c.clearance > 0.0f)
      EXPECT_GE(nearest, c.clearance) << c.name;
    else
      EXPECT_LT(nearest, 2.0f) << c.name;
  }

  // Where only a narrow gap leads on, the bot squeezes through rather than stands
  const std::vector<WallBox> gap = {{{-75.0f, -1.0f}, {-1.0f, 1.0f}}, {{4.0f, -1.0f}, {75.0f, 1.0f}}};
  Lay(grid, gap);
  ASSERT_TRUE(grid.FindPath({2.5f, -20.0f}, {2.5f, 20.0f}, path, 2.0f));
  ExpectWalkable(path, gap);
}
