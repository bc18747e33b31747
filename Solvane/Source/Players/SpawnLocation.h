#pragma once

#include <Velmor/Utilities/Json.h>

#include <vector>

/// Where a player may appear: a world position and a facing in degrees
struct SpawnLocation
{
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
};

/// The world attribute "spawn_locations": an array of {"x", "y", "z"} with the angle in z
std::vector<SpawnLocation> ReadSpawnLocations(const Velmor::Json& json);
