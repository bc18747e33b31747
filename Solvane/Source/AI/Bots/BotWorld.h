#pragma once

// How a bot sees the match: where things are, which creatures are players now, and which bodies are
// its own

#include <Velmor/Math/Vector2.h>

#include <vector>

namespace Velmor::ECS
{
class Entity;
class World;
} // namespace Velmor::ECS

namespace BotWorld
{
/// The entity's world position in the plane
Velmor::Vector2 PositionOf(const Velmor::ECS::Entity* entity);

/// The creatures that embody their players now, in the group "players"' order: a dying creature
/// has let go of its record and is nobody to fight
std::vector<Velmor::ECS::Entity*> LivePlayers(Velmor::ECS::World& world);

/// Whether the entity is the creature its player lives in now
bool IsLivePlayer(const Velmor::ECS::Entity* entity);

/// The bot and everything riding on it (a raised shield, the first bomb of its chain): a line of
/// sight from its centre starts inside them
std::vector<const Velmor::ECS::Entity*> OwnBodies(const Velmor::ECS::Entity* bot);
} // namespace BotWorld
