#pragma once

// The drawing of beams: the laser's reflected pieces and the synapsis arcs

#include <Velmor/Math/Color.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Utilities/TimeSpan.h>

namespace Velmor::ECS
{
class World;
}

/// One straight piece of beam from start to end, `width` units from its axis to its edge: a start
/// and an end sprite ("LaserStart", "LaserEnd") centred on its ends and a middle one ("LaserMiddle")
/// stretched between, all tinted with the colour, which fade out over `duration` and then go
void DrawBeamSegment(Velmor::ECS::World* world, const Velmor::Vector2& start, const Velmor::Vector2& end,
                     float width, const Velmor::Color& colour, Velmor::TimeSpan duration);
