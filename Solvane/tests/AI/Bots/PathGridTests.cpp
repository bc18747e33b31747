// The bots' grid: which cell holds a point, and the paths the search finds around walls

#include <AI/Bots/PathGrid.h>

#include "BotScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using BotScenes::WallBox;
using Velmor::Vector2;

namespace
{
PathGrid::Blocked WallsOf(const std::vector<WallBox>& walls)
{
  return [&walls](const Vector2& from, const Vector2& to)
  { return BotScenes::SegmentHitsAny(from, to, walls); };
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
  ASSERT_TRUE(grid.FindPath({1.0f, 1.0f}, {21.0f, 4.0f}, nullptr, path));
  EXPECT_EQ(path,
            (std::vector<Vector2>{{22.5f, 2.5f}, {17.5f, 2.5f}, {12.5f, 2.5f}, {7.5f, 2.5f}, {2.5f, 2.5f}}));

  // Start and goal in one cell: the path is that cell
  ASSERT_TRUE(grid.FindPath({1.0f, 1.0f}, {4.0f, 4.0f}, nullptr, path));
  EXPECT_EQ(path, (std::vector<Vector2>{{2.5f, 2.5f}}));
}

TEST(PathGridTest, WalksAroundWalls)
{
  const std::vector<WallBox> wall = {{{9.0f, -21.0f}, {11.0f, 21.0f}}};
  PathGrid grid;
  std::vector<Vector2> path;
  ASSERT_TRUE(grid.FindPath({0.0f, 0.0f}, {25.0f, 0.0f}, WallsOf(wall), path));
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
  ASSERT_TRUE(grid.FindPath({-70.0f, -70.0f}, {70.0f, 70.0f}, WallsOf(cover), path));
  EXPECT_EQ(path.front(), Vector2(72.5f, 72.5f));
  EXPECT_EQ(path.back(), Vector2(-67.5f, -67.5f));
  ExpectWalkable(path, cover);
}

TEST(PathGridTest, AGridThatSearchedBeforeFindsWhatAFreshOneFinds)
{
  const std::vector<WallBox> cover = BotScenes::CoverArena();
  PathGrid used;
  std::vector<Vector2> path;
  for (const auto& [from, to] :
       {std::pair{Vector2(60, -60), Vector2(-60, 60)}, std::pair{Vector2(-60, 60), Vector2(60, -60)},
        std::pair{Vector2(0, -60), Vector2(60, 60)}})
    used.FindPath(from, to, WallsOf(cover), path);
  EXPECT_EQ(used.GetSearchCounter(), 3);

  PathGrid fresh;
  std::vector<Vector2> expected;
  ASSERT_TRUE(fresh.FindPath({-60, -60}, {60, 60}, WallsOf(cover), expected));
  ASSERT_TRUE(used.FindPath({-60, -60}, {60, 60}, WallsOf(cover), path));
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
  EXPECT_FALSE(grid.FindPath({0.0f, 0.0f}, {35.0f, 35.0f}, WallsOf(box), path));
  EXPECT_TRUE(path.empty());
  // Every cell outside the box was tried first
  EXPECT_GT(grid.GetExpandedCount(), 800);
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
    ASSERT_TRUE(grid.FindPath({0.0f, 0.0f}, c.target, nullptr, path));
    EXPECT_EQ(path.front(), c.goal);
    EXPECT_EQ(path.back(), Vector2(2.5f, 2.5f));
  }
}
