#include <Match/GameModeSystem.h>

#include <Players/PlayerSystem.h>

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Utilities/Assert.h>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(GameModeSystem, false);

GameModeSystem::GameModeSystem(World* world) : EntitySystem(world, 0), EventDispatcher<GameModeEvent>(this) {}

void GameModeSystem::Configure(const Json& configuration)
{
  config_ = configuration;
  std::string map;
  Assert(GetConfigValue("map", map), "Configuration missing value '%s'.", "map");
  Assert(GetConfigValue("modeName", modeName_), "Configuration missing value '%s'.", "modeName");

  PlayerSystem* players = world_->GetSystemManager()->AddSystem<PlayerSystem>();
  world_->Load("Assets/Worlds/" + map);

  players->Setup();
  for (auto& [id, record] : players->GetPlayers())
    players->Spawn(id);
}

bool GameModeSystem::GetConfigValue(const std::string& key, int& out, int defaultValue) const
{
  const Json& value = config_[key];
  if (value.is_null())
  {
    out = defaultValue;
    return false;
  }
  out = value.int_value();
  return true;
}

bool GameModeSystem::GetConfigValue(const std::string& key, float& out, float defaultValue) const
{
  const Json& value = config_[key];
  if (value.is_null())
  {
    out = defaultValue;
    return false;
  }
  out = static_cast<float>(value.number_value());
  return true;
}

bool GameModeSystem::GetConfigValue(const std::string& key, std::string& out) const
{
  const Json& value = config_[key];
  if (value.is_null())
    return false;
  out = value.string_value();
  return true;
}

bool GameModeSystem::GetConfigValue(const std::string& key, Json& out) const
{
  const Json& value = config_[key];
  if (value.is_null())
    return false;
  out = value;
  return true;
}
