/*
 * Small queries the bot sensors share: a plane position, whether an entity is the creature its
 * player currently lives in, and the bodies a line of sight should skip.
 */
#include <AI/Bots/BotWorld.h>

#include <Abilities/PlayerComponent.h>
#include <Players/PlayerInformation.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>

using namespace Velmor;
using namespace Velmor::ECS;

// The z coordinate is dropped.
Vector2 BotWorld::PositionOf(const Entity* entity)
{
  const Vector3& position = entity->GetTransform()->GetWorldPosition();
  return Vector2(position.x, position.y);
}

// A null entity reads false. The player's information record must point back at this very entity,
// so a creature the record has moved on from no longer counts.
bool BotWorld::IsLivePlayer(const Entity* entity)
{
  const auto* player = entity ? entity->GetComponent<PlayerComponent>() : nullptr;
  return player && player->GetInformation() && player->GetInformation()->entity == entity &&
         entity->IsActive() && !entity->IsDeleting();
}

std::vector<Entity*> BotWorld::LivePlayers(World& world)
{
  std::vector<Entity*> live;
  for (Entity* entity : world.GetGroup("players"))
    if (IsLivePlayer(entity))
      live.push_back(entity);
  return live;
}

// Only direct children are collected, after the bot itself; a child transform without an entity is
// skipped.
std::vector<const Entity*> BotWorld::OwnBodies(const Entity* bot)
{
  std::vector<const Entity*> own{bot};
  for (const Transform* child : bot->GetTransform()->GetChildren())
    if (const Entity* entity = child->GetEntity())
      own.push_back(entity);
  return own;
}
