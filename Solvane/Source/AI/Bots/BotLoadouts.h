#pragma once

// What a bot fights with and what it wants: its abilities, its planner's actions and its goal.
// A bot's spawn template decides which loadout it gets

namespace Velmor::ECS
{
class Entity;
} // namespace Velmor::ECS

class GOAPlanner;

/// Replanning every half second once a loadout is on
inline constexpr int BotReplanMilliseconds = 500;
/// How far a bot looks for a target
inline constexpr float BotTargetRange = 200.0f;

/// Bomb and Poison ("Mark"): chases to drop its bombs, shoots what it faces, runs when alone
void BombLoadout(Velmor::ECS::Entity* bot, GOAPlanner& planner);
/// Shield ("Reflect") and Laser: fires the laser while it is ready, shields when hurt
void LaserLoadout(Velmor::ECS::Entity* bot, GOAPlanner& planner);
/// Scattershot, Synapsis ("Autotarget", "Slow") and Shield ("Pop"): closes in to scatter, pops its
/// shield when hurt
void ScatterLoadout(Velmor::ECS::Entity* bot, GOAPlanner& planner);

/// The loadout of a spawn template (playerID modulo 4): 1 the laser, 3 the scatter shot, any other
/// the bombs
void ApplyLoadout(Velmor::ECS::Entity* bot, GOAPlanner& planner, int templateIndex);

/// Gives a bot player's new creature its mind: an AIController on the player's virtual gamepad, an
/// AITargetFinder and a GOAPlanner, then the loadout of its template. The creature already carries
/// its PlayerComponent with Control and Shoot
void MakeBot(Velmor::ECS::Entity* creature, int templateIndex);
