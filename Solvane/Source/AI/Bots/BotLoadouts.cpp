/*
 * Turns a player's creature into a bot. MakeBot binds the player's virtual gamepad and adds
 * AIController, AITargetFinder and a GOAPlanner, then ApplyLoadout picks one of three loadouts by
 * template index. Each loadout equips abilities, registers planner actions with preconditions,
 * effects and costs over the BotSensors atoms, and sets the goal state and replan interval. The
 * planner chooses among the BotActions steps to reach that goal.
 */
#include <AI/Bots/BotLoadouts.h>

#include <AI/Bots/AIController.h>
#include <AI/Bots/AITargetFinder.h>
#include <AI/Bots/BotActions.h>
#include <AI/Bots/BotSensors.h>
#include <AI/Planner/GOAPlanner.h>
#include <Abilities/AbilityManager.h>
#include <Abilities/AbilityRegistrar.h>
#include <Abilities/PlayerComponent.h>
#include <Players/PlayerInformation.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Systems/Input/GamepadManager.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
using Loadout = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The player's record names what the bot brought (the results show it), and the abilities are made
// in the loadout's order with their mutations set first: some decide their bindings when added.
// A type the game does not have is left out
void equip(Entity* bot, const Loadout& loadout)
{
  auto* player = bot->GetComponent<PlayerComponent>();
  if (!player)
    return;
  AbilityManager& abilities = player->GetAbilities();
  PlayerInformation* record = player->GetInformation();
  for (const auto& [name, mutations] : loadout)
  {
    // The record is written even for names that are not registered, so the results list the full
    // loadout.
    if (record)
      record->abilities[name] = mutations;
    if (!AbilityRegistrar::IsRegistered(name))
      continue;
    // The unique_ptr frees the ability if setting mutations or adding it throws; once add has
    // taken the pointer, release leaves it with the manager.
    std::unique_ptr<Ability> ability(AbilityRegistrar::Instantiate(name, &abilities));
    ability->SetMutations(mutations);
    abilities.add(ability.get());
    ability.release();
  }
}

WorldState goal(std::initializer_list<std::pair<BotAtom, bool>> atoms)
{
  WorldState state;
  for (const auto& [atom, value] : atoms)
    state.Set(atom, value);
  return state;
}

// A bot that died with a button down or the trigger pulled starts its next life with its hands
// free, before the abilities that would take a late release for a press
void letGo(VirtualGamepad pad)
{
  const GamepadState* state = GamepadManager::Instance->GetState(pad.GetIndex());
  for (GamepadButton button :
       {GamepadButton::A, GamepadButton::X, GamepadButton::Y, GamepadButton::RightShoulder})
    if (state && state->IsButtonDown(button))
      pad.Release(button);
  pad.SetStickLeft(Vector2());
  pad.SetStickRight(Vector2());
  pad.SetTriggerLeft(0.0f);
  pad.SetTriggerRight(0.0f);
}

void finish(GOAPlanner& planner, const WorldState& wanted)
{
  planner.SetGoal(wanted);
  planner.SetReplanInterval(TimeSpan(BotReplanMilliseconds));
}

// Every loadout aims and shoots the same way
void addAimAndShoot(GOAPlanner& planner)
{
  // Shoot costs 2 and needs Aimed; Aim has no precondition, so every plan can reach Aimed by
  // aiming.
  planner.AddAction("Shoot", BotActions::Shoot)
      .SetPrecondition(AtomAimed, true)
      .SetEffect(AtomNoTarget, true)
      .SetCost(2);
  planner.AddAction("Aim", BotActions::Aim).SetEffect(AtomAimed, true);
}
} // namespace

void BombLoadout(Entity* bot, GOAPlanner& planner)
{
  equip(bot, {{"Bomb", {}}, {"Poison", {"Mark"}}});
  addAimAndShoot(planner);
  // Place Bombs needs full bombs and, like Shoot, clears the target; Run then needs no target and
  // moves the bot beyond 40.
  planner.AddAction("Place Bombs", BotActions::PlaceBombs)
      .SetPrecondition(AtomBombsFull, true)
      .SetEffect(AtomNoTarget, true);
  planner.AddAction("Run", BotActions::Run)
      .SetPrecondition(AtomNoTarget, true)
      .SetEffect(AtomTargetWithin40, false);
  finish(planner, goal({{AtomAimed, true}, {AtomNoTarget, true}, {AtomTargetWithin40, false}}));
}

void LaserLoadout(Entity* bot, GOAPlanner& planner)
{
  equip(bot, {{"Shield", {"Reflect"}}, {"Laser", {}}});
  addAimAndShoot(planner);
  planner.AddAction("Run", BotActions::Run).SetEffect(AtomTargetWithin40, false);
  // Shield is planned only while the bot is hurt, and it clears the hurt atom.
  planner.AddAction("Shield", BotActions::Shield).SetPrecondition(AtomHurt, true).SetEffect(AtomHurt, false);
  planner.AddAction("Laser", BotActions::Laser)
      .SetPrecondition(AtomAimed, true)
      .SetPrecondition(AtomLaserReady, true)
      .SetEffect(AtomNoTarget, true);
  finish(planner,
         goal({{AtomAimed, true}, {AtomTargetWithin40, false}, {AtomNoTarget, true}, {AtomHurt, false}}));
}

void ScatterLoadout(Entity* bot, GOAPlanner& planner)
{
  equip(bot, {{"Scattershot", {}}, {"Synapsis", {"Autotarget", "Slow"}}, {"Shield", {"Pop"}}});
  addAimAndShoot(planner);
  // Chase is the only action that brings the target within 20, which Scattershot needs along with
  // aim and readiness.
  planner.AddAction("Chase", BotActions::Chase).SetEffect(AtomTargetWithin20, true);
  planner.AddAction("Scattershot", BotActions::Scattershot)
      .SetPrecondition(AtomTargetWithin20, true)
      .SetPrecondition(AtomAimed, true)
      .SetPrecondition(AtomScatterReady, true)
      .SetEffect(AtomNoTarget, true);
  planner.AddAction("Pop-Shield", BotActions::Shield)
      .SetPrecondition(AtomHurt, true)
      .SetEffect(AtomHurt, false);
  finish(planner,
         goal({{AtomTargetWithin20, true}, {AtomAimed, true}, {AtomNoTarget, true}, {AtomHurt, false}}));
}

void ApplyLoadout(Entity* bot, GOAPlanner& planner, int templateIndex)
{
  // Index 1 gives the laser loadout and 3 the scatter one; any other value, including 0, 2 or a
  // negative, gives bombs.
  switch (templateIndex)
  {
  case 1:
    LaserLoadout(bot, planner);
    break;
  case 3:
    ScatterLoadout(bot, planner);
    break;
  default:
    BombLoadout(bot, planner);
    break;
  }
}

void MakeBot(Entity* creature, int templateIndex)
{
  // Sensors are registered on every call, before any early return.
  BotSensors::Register();
  const auto* player = creature->GetComponent<PlayerComponent>();
  const PlayerInformation* record = player ? player->GetInformation() : nullptr;
  // Without a player record or a gamepad manager, the creature gets no bot components at all.
  if (!record || !GamepadManager::Instance)
    return;
  VirtualGamepad pad = GamepadManager::Instance->GetVirtualGamepad(record->gamepadIndex);
  letGo(pad);
  creature->AddComponent(new AIController(pad));
  creature->AddComponent(new AITargetFinder(BotTargetRange));
  // The planner is configured by the loadout only after it has been added to the creature.
  auto* planner = new GOAPlanner();
  creature->AddComponent(planner);
  ApplyLoadout(creature, *planner, templateIndex);
}
