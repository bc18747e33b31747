#include <Match/MonkeyTestSystem.h>

#include <Match/GameModeSystem.h>
#include <Match/MatchEvents.h>
#include <Match/PlayerSystem.h>

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Utilities/Assert.h>

#include <string>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(MonkeyTestSystem, false);

namespace
{
GameModeSystem* gameModeOf(World* world)
{
  return world->GetSystemManager()->GetSystem<GameModeSystem>();
}
} // namespace

MonkeyTestSystem::MonkeyTestSystem(World* world) : EntitySystem(world, 0) {}

void MonkeyTestSystem::OnInitialize()
{
  world_->GetSystemManager()->Connect(SM_WORLD_LOADED, this, &MonkeyTestSystem::onWorldLoaded);
  // An arena looked at outside a match (a viewer, a test of the arena) has nobody to add bots to
  if (GameModeSystem* mode = gameModeOf(world_))
    mode->GetPageMessages().Connect(std::string("ready"), this, &MonkeyTestSystem::onReady);
}

void MonkeyTestSystem::OnRemove()
{
  world_->GetSystemManager()->Disconnect(SM_WORLD_LOADED, this, &MonkeyTestSystem::onWorldLoaded);
  // The game mode's page messages end with the world, as this system does; the world may have
  // destroyed the game mode already, so it is not touched here
  arrival_.Clear();
}

void MonkeyTestSystem::onWorldLoaded(void*, EventArgs*)
{
  GameModeSystem* mode = gameModeOf(world_);
  if (!mode)
    return;
  int count = 0;
  mode->GetConfigValue("botCount", count, 0);
  // The game mode sets its players up after the world's load: the bots come after them
  arrival_.Create(TimeSpan(0))
      .Completed(
          [this, count]
          {
            for (int i = 0; i < count; ++i)
              addBot();
          });
}

void MonkeyTestSystem::addBot()
{
  PlayerSystem* players = world_->GetSystemManager()->GetSystem<PlayerSystem>();
  Assert(players != nullptr && GamepadManager::Instance != nullptr,
         "Bots need the players and the gamepads.");
  const VirtualGamepad pad = GamepadManager::Instance->CreateVirtualGamepad();
  const std::string name = "CPU " + std::to_string(bots_.size() + 1);
  const int id = players->AddPlayer(name, SOURCE_GAMEPAD);
  PlayerInformation& record = players->Lookup(id);
  record.gamepadIndex = pad.GetIndex();
  record.teamID = id;
  record.stats.Set("shoot-auto-toggle", 1);
  record.isBot = true;
  bots_.emplace_back(pad, id);
  if (record.entity == nullptr)
    players->Spawn(id);
}

void MonkeyTestSystem::onReady(void*, PageMessageArgs*)
{
  GameModeSystem* mode = gameModeOf(world_);
  PlayerSystem* players = world_->GetSystemManager()->GetSystem<PlayerSystem>();
  for (const auto& [pad, id] : bots_)
    mode->Post("monkey-spawned", Json::object{{"name", players->Lookup(id).playerName}, {"id", id}});
}
