/*
 * Collects other players' creatures near a point by walking the "players" group and comparing
 * squared distances in the plane, so no square root is taken.
 */
#include <Abilities/Shared/PlayersInReach.h>

#include <Abilities/PlayerComponent.h>
#include <Players/PlayerInformation.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>

using namespace Velmor;
using namespace Velmor::ECS;

std::vector<PlayerInReach> OtherPlayersWithin(World& world, const Vector2& point, float radiusSquared,
                                              int except, ReachEdge edge)
{
  std::vector<PlayerInReach> found;
  for (Entity* entity : world.GetGroup("players"))
  {
    const PlayerComponent* player = entity->GetComponent<PlayerComponent>();
    const PlayerInformation* information = player ? player->GetInformation() : nullptr;
    // Entities without player information are skipped; except compares playerIDs, and NoPlayerID
    // keeps everyone.
    if (!information || (except != NoPlayerID && information->playerID == except))
      continue;
    const Vector3& position = entity->GetTransform()->GetWorldPosition();
    const float dx = position.x - point.x;
    const float dy = position.y - point.y;
    const float distanceSquared = dx * dx + dy * dy;
    // Only x and y count. With radiusSquared 4, a creature 2 units away has distanceSquared 4: it
    // is found with ReachEdge::Included and left out with Excluded.
    if (distanceSquared < radiusSquared || (edge == ReachEdge::Included && distanceSquared == radiusSquared))
      found.push_back({entity, distanceSquared});
  }
  return found;
}
