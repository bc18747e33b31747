#pragma once

#include <Velmor/Utilities/TimeSpan.h>

namespace Velmor::ECS
{
class Entity;
}

/// Holds the player's abilities for `abilitiesOff` by the stun's own claim and shows the spinning
/// stun image for `imageSeconds` (nothing new while one shows). A creature that dies or is frozen
/// meanwhile stays held by that when the stun gives its claim back
void StunPlayer(Velmor::ECS::Entity* player, Velmor::TimeSpan abilitiesOff, float imageSeconds);
