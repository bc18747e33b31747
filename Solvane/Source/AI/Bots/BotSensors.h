#pragma once

// What a bot knows of the world: the planner's atoms for a bot entity, read from its target finder,
// its health, the other creatures and its abilities

namespace Velmor::ECS
{
class Entity;
} // namespace Velmor::ECS

/// The planner's atoms for bots. The target is the AITargetFinder's; an entity without what an atom
/// needs reads false, except NoTarget
enum BotAtom : int
{
  /// Facing the target within π/16, with nothing but ghosts in between
  AtomAimed = 0,
  /// No target (or no target finder)
  AtomNoTarget = 1,
  /// Health at half or below
  AtomHurt = 2,
  /// Never true: kept free
  AtomUnused3 = 3,
  /// Another live creature than the target within 150
  AtomCrowded = 4,
  AtomTargetWithin100 = 5,
  AtomTargetWithin20 = 6,
  /// Within a bomb's reach, give or take
  AtomTargetWithin40 = 7,
  /// Scattershot may start a charge
  AtomScatterReady = 8,
  /// The laser is not cooling down
  AtomLaserReady = 9,
  /// The bomb chain is full
  AtomBombsFull = 10,
  /// Never true, and beyond what planners sense
  AtomUnused11 = 11,
  BotAtomCount = 12
};

namespace BotSensors
{
/// Fills the planner's sensor table with the bots' twelve sensors; once is enough, again is harmless
void Register();

/// One atom for the bot, read now (atoms outside the table are false)
bool Read(BotAtom atom, Velmor::ECS::Entity* bot);
} // namespace BotSensors
