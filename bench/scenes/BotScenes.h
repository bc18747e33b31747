#pragma once

// Scenes for the bots' path search, shared by its benchmark and its tests: walls as plain boxes,
// so a search can be run and checked without a physics world

#include <Velmor/Math/Vector2.h>

#include <vector>

namespace BotScenes
{
struct WallBox
{
  Velmor::Vector2 min;
  Velmor::Vector2 max;
};

/// Whether the segment touches the box (slab test)
bool SegmentHitsBox(const Velmor::Vector2& from, const Velmor::Vector2& to, const WallBox& box);

/// Whether the segment touches any of the boxes
bool SegmentHitsAny(const Velmor::Vector2& from, const Velmor::Vector2& to,
                    const std::vector<WallBox>& walls);

/// An arena's worth of cover: long walls with gaps and a few pillars, so a search from one corner
/// to the opposite one has to wind its way across
std::vector<WallBox> CoverArena();
} // namespace BotScenes
