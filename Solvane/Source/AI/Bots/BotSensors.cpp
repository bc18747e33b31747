/*
 * Answers the planner's yes-or-no questions about one bot from its target finder, health,
 * abilities and the live players around it. Register copies the predicates into the planner's
 * shared sensor table so that entry i answers atom i. Read evaluates one atom directly. The
 * predicates keep no state and read the world as it is at each call.
 */
#include <AI/Bots/BotSensors.h>

#include <AI/Bots/AITargetFinder.h>
#include <AI/Bots/BotWorld.h>
#include <AI/Planner/Sensor.h>
#include <Abilities/Bomb/Bomb.h>
#include <Abilities/Laser/Laser.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Scattershot/Scattershot.h>
#include <Combat/HealthComponent.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Dynamics/Simulation.h>

#include <cmath>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
constexpr float AimTolerance = Math::Pi / 16.0f;

Entity* targetOf(const Entity* bot)
{
  const auto* finder = bot->GetComponent<AITargetFinder>();
  return finder ? finder->GetTarget() : nullptr;
}

// Compares squared lengths, so no square root is taken: for 20, the target must lie within 400
// squared units.
bool targetWithin(Entity* bot, float distance)
{
  const Entity* target = targetOf(bot);
  return target &&
         (BotWorld::PositionOf(target) - BotWorld::PositionOf(bot)).LengthSquared() <= distance * distance;
}

template <typename T> T* abilityOf(const Entity* bot)
{
  auto* player = bot->GetComponent<PlayerComponent>();
  return player ? player->GetAbilities().Get<T>() : nullptr;
}

bool aimed(Entity* bot)
{
  Entity* target = targetOf(bot);
  if (!target)
    return false;
  const Vector2 from = BotWorld::PositionOf(bot);
  const Vector2 towards = BotWorld::PositionOf(target) - from;
  // The facing comes from the topmost transform above the bot, so a bot hanging under a parent
  // uses that ancestor's rotation.
  const Transform* root = bot->GetTransform();
  while (root->GetParent())
    root = root->GetParent();
  // Both angles lie in [0, 2π): a target just above the x axis and a facing just below it are a
  // sliver apart, not a whole turn
  const float difference =
      std::fabs(WrapAngle(std::atan2(towards.y, towards.x)) - WrapAngle(root->rotation.z));
  // Example: a target at 0.05 radians and a facing at 6.2 differ by 6.15 directly, but by about
  // 0.133 the short way round. That is under π/16 (about 0.196), so the bot counts as facing the
  // target.
  if (std::fmin(difference, Math::TwoPi - difference) > AimTolerance)
    return false;

  auto* simulation = bot->GetWorld()->GetSystemManager()->GetSystem<Simulation>();
  if (!simulation)
    return false;
  RaycastOptions options;
  options.skip = BotWorld::OwnBodies(bot);
  options.ghosts = false;
  RaycastResult hit;
  // True only when the first body the ray meets is the target; a wall or another creature in front
  // of it makes this false.
  return simulation->Raycast(hit, Ray{from, from + towards, 1.0f}, options) && hit.entity == target;
}

// With no target, `target` is null, so every other live player within 150 counts.
bool crowded(Entity* bot)
{
  const Entity* target = targetOf(bot);
  const Vector2 self = BotWorld::PositionOf(bot);
  for (Entity* other : BotWorld::LivePlayers(*bot->GetWorld()))
    if (other != bot && other != target &&
        (BotWorld::PositionOf(other) - self).LengthSquared() <= 150.0f * 150.0f)
      return true;
  return false;
}

bool hurt(Entity* bot)
{
  const auto* health = bot->GetComponent<HealthComponent>();
  return health && health->GetMaxHealth() > 0.0f && health->GetHealth() / health->GetMaxHealth() <= 0.5f;
}

bool scatterReady(Entity* bot)
{
  const Scattershot* scatter = abilityOf<Scattershot>(bot);
  return scatter && scatter->ready;
}

bool laserReady(Entity* bot)
{
  const Laser* laser = abilityOf<Laser>(bot);
  return laser && !laser->IsUsed();
}

bool bombsFull(Entity* bot)
{
  const Bomb* bomb = abilityOf<Bomb>(bot);
  return bomb && bomb->IsChainFull();
}

bool never(Entity*)
{
  return false;
}

// The entries must stay in the order of the BotAtom enumerators. The index is not checked here:
// Register's loop and Read's guard keep it inside the table.
const Sensor::Predicate& predicateOf(BotAtom atom)
{
  static const Sensor::Predicate table[BotAtomCount] = {
      aimed,
      [](Entity* bot) { return targetOf(bot) == nullptr; },
      hurt,
      never,
      crowded,
      [](Entity* bot) { return targetWithin(bot, 100.0f); },
      [](Entity* bot) { return targetWithin(bot, 20.0f); },
      [](Entity* bot) { return targetWithin(bot, 40.0f); },
      scatterReady,
      laserReady,
      bombsFull,
      never,
  };
  return table[atom];
}
} // namespace

// Clearing first means a second call leaves the same twelve entries instead of appending
// duplicates.
void BotSensors::Register()
{
  std::vector<Sensor::Predicate>& table = Sensor::Table();
  table.clear();
  for (int atom = 0; atom < BotAtomCount; ++atom)
    table.push_back(predicateOf(static_cast<BotAtom>(atom)));
}

// This guard runs before any predicate, so an out-of-range atom or a null bot reads false, even
// for AtomNoTarget.
bool BotSensors::Read(BotAtom atom, Entity* bot)
{
  if (atom < 0 || atom >= BotAtomCount || !bot)
    return false;
  return predicateOf(atom)(bot);
}
