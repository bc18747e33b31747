#pragma once

#include <Velmor/Math/Vector2.h>

#include <vector>

namespace Velmor::ECS
{
class Entity;
class World;
} // namespace Velmor::ECS

/// Whether a player exactly at the edge of a reach is in it
enum class ReachEdge
{
  Included,
  Excluded
};

struct PlayerInReach
{
  Velmor::ECS::Entity* entity = nullptr;
  float distanceSquared = 0.0f;
};

/// Nobody to leave out of a reach
inline constexpr int NoPlayerID = -1;

/// The creatures of the group "players", in the group's order, other than the player `except`
/// (a playerID, so a respawned creature of that player is left out too), whose world position is
/// within the squared radius of the point
std::vector<PlayerInReach> OtherPlayersWithin(Velmor::ECS::World& world, const Velmor::Vector2& point,
                                              float radiusSquared, int except,
                                              ReachEdge edge = ReachEdge::Included);
