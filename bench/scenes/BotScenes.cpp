/*
 * Plain geometry for the bot scenes: a segment-against-box slab test, a loop that applies it to a
 * list of walls, and a fixed set of axis-aligned walls given by their min and max corners.
 */
#include "BotScenes.h"

#include <algorithm>
#include <cmath>

namespace BotScenes
{
bool SegmentHitsBox(const Velmor::Vector2& from, const Velmor::Vector2& to, const WallBox& box)
{
  // The segment is from + t·(to − from) for t in [0, 1]; each axis clips enter and leave to the t
  // range inside its slab, and the box is hit while some t survives both axes.
  float enter = 0.0f;
  float leave = 1.0f;
  const float start[2] = {from.x, from.y};
  const float delta[2] = {to.x - from.x, to.y - from.y};
  const float low[2] = {box.min.x, box.min.y};
  const float high[2] = {box.max.x, box.max.y};
  for (int axis = 0; axis < 2; ++axis)
  {
    // A segment parallel to this slab never divides by its near-zero delta; it hits only if its
    // start already lies between the slab's bounds.
    if (std::fabs(delta[axis]) < 1e-9f)
    {
      if (start[axis] < low[axis] || start[axis] > high[axis])
        return false;
      continue;
    }
    float t0 = (low[axis] - start[axis]) / delta[axis];
    float t1 = (high[axis] - start[axis]) / delta[axis];
    if (t0 > t1)
      std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave)
      return false;
  }
  return true;
}

bool SegmentHitsAny(const Velmor::Vector2& from, const Velmor::Vector2& to, const std::vector<WallBox>& walls)
{
  for (const WallBox& wall : walls)
    if (SegmentHitsBox(from, to, wall))
      return true;
  return false;
}

std::vector<WallBox> CoverArena()
{
  return {
      // Three long walls across the arena, their gaps at alternate ends
      {{-70.0f, -41.0f}, {40.0f, -39.0f}},
      {{-40.0f, -1.0f}, {75.0f, 1.0f}},
      {{-75.0f, 39.0f}, {40.0f, 41.0f}},
      // Pillars in the lanes between them
      {{-20.0f, -25.0f}, {-10.0f, -15.0f}},
      {{20.0f, -25.0f}, {30.0f, -15.0f}},
      {{-5.0f, 15.0f}, {5.0f, 25.0f}},
      {{45.0f, 15.0f}, {55.0f, 25.0f}},
      {{-55.0f, 55.0f}, {-45.0f, 65.0f}},
  };
}
} // namespace BotScenes
