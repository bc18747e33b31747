#pragma once

#include <Velmor/Math/Color.h>

/// The colour of a team (white, light green, cyan, yellow, repeating): the sprite, the blood and
/// the death burst of its players
Velmor::Color GetTeamColour(int teamID);
