#include <Abilities/Shared/Stun.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/Control/Control.h>
#include <Abilities/PlayerComponent.h>

#include <Velmor/Entity/Entity.h>

using namespace Velmor;
using namespace Velmor::ECS;

void StunPlayer(Entity* player, TimeSpan abilitiesOff, float imageSeconds)
{
  PlayerComponent* component = player ? player->GetComponent<PlayerComponent>() : nullptr;
  if (!component)
    return;
  AbilityManager& abilities = component->GetAbilities();
  abilities.DisableAbilities(HoldCause::Stun);
  if (Control* control = abilities.Get<Control>())
    control->Stun(imageSeconds);
  // On the creature's own timers: they end with it, and so does the manager holding the claim
  player->GetTimers()
      .Create(abilitiesOff)
      .Completed(
          [player]
          { player->GetComponent<PlayerComponent>()->GetAbilities().EnableAbilities(HoldCause::Stun); });
}
