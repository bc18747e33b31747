#pragma once

#include <Velmor/Math/Color.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Utilities/TimeSpan.h>

namespace Velmor::ECS
{
class World;
}

/// A jagged lightning arc from `from` to `to`: about one beam segment (DrawBeamSegment) every two
/// units, each bend wandering off the straight line from the one before and the last few pulled
/// back onto it, so the arc always lands on `to`. Shorter than 4 units it is one straight segment.
/// Every piece fades out over `duration` and then goes. Draws on the game's random numbers
void DrawArc(Velmor::ECS::World* world, const Velmor::Vector2& from, const Velmor::Vector2& to, float width,
             const Velmor::Color& colour, Velmor::TimeSpan duration);
