#pragma once

// What a bot does once its planner has chosen: each action a step function on the bot entity that
// works the bot's virtual gamepad (the AIController's) or walks it through its AIController, as a
// person's hands and feet would. Releases and repeats run on the bot's own timers and tweens, so
// they end with the creature

#include <Velmor/Math/Vector2.h>

namespace Velmor::ECS
{
class Entity;
} // namespace Velmor::ECS

namespace BotActions
{
/// Turns the right stick towards the target over 0.4 s (BackOut); nothing without a target
bool Aim(Velmor::ECS::Entity* bot);
/// Pulls the right trigger (auto-shoot fires on it); lets go once the target is dead
bool Shoot(Velmor::ECS::Entity* bot);
/// Walks to a random point 10 from the target
bool Chase(Velmor::ECS::Entity* bot);
/// Walks to a random point of the arena that keeps away from the other creatures
bool Run(Velmor::ECS::Entity* bot);
/// Holds the right trigger for the laser's 3 s, aiming again every 0.1 s
bool Laser(Velmor::ECS::Entity* bot);
/// Chases; within 40 of the target drops bombs (three taps of X), and once the chain is empty
/// presses Y and is done. Until then it returns false, to be run again the next frame
bool PlaceBombs(Velmor::ECS::Entity* bot);
/// Charges the scatter shot (right shoulder) for 0.1 to 1.2 s, then lets it fly
bool Scattershot(Velmor::ECS::Entity* bot);
/// Taps A: the shield rises as the button comes up
bool Shield(Velmor::ECS::Entity* bot);

/// Where Run may send a bot: points up to this far along each axis
inline constexpr float RunReach = 105.0f;
/// How far from the arena's centre a Run point may lie: the open floor inside the glass
inline constexpr float RunFloorRadius = 55.0f;
/// How near another creature a Run point may not lie
inline constexpr float RunClearance = 50.0f;
/// Draws Run makes before it settles for the point farthest from everybody
inline constexpr int RunDraws = 64;

/// A Run point for a bot at `self`: see Run. Draws from the game's random source
Velmor::Vector2 PickRunPoint(Velmor::ECS::Entity* bot);
} // namespace BotActions
