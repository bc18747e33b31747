#pragma once

#include <Combat/DamageInfo.h>
#include <Players/PlayerStats.h>

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Utilities/EventDispatcher.h>
#include <Velmor/Utilities/Json.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <memory>
#include <string>

struct PlayerInformation;

enum GameModeEvent
{
  GM_PLAYER_DIED = 0
};

struct PlayerDiedArgs : Velmor::EventArgs
{
  /// Null when nobody is credited
  PlayerInformation* killer = nullptr;
  PlayerInformation* victim = nullptr;
  std::shared_ptr<DamageInfo> damage;
};

/// A match's rules, added to the match's world by its screen: holds the match configuration, loads
/// the arena, has the players set up and spawned, and hears of every death (GM_PLAYER_DIED)
class GameModeSystem : public Velmor::ECS::EntitySystem, public Velmor::EventDispatcher<GameModeEvent>
{
public:
  explicit GameModeSystem(Velmor::ECS::World* world);

  /// Keeps the configuration ("map" and "modeName" are required), adds the PlayerSystem, loads the
  /// arena and spawns the players
  void Configure(const Velmor::Json& configuration);

  /// Whether the key is present; absent, the int and float forms store the default
  bool GetConfigValue(const std::string& key, int& out, int defaultValue) const;
  bool GetConfigValue(const std::string& key, float& out, float defaultValue) const;
  /// Absent, the value is left as it is
  bool GetConfigValue(const std::string& key, std::string& out) const;
  bool GetConfigValue(const std::string& key, Velmor::Json& out) const;

  const Velmor::Json& GetConfiguration() const { return config_; }
  const std::string& GetModeName() const { return modeName_; }

private:
  std::string modeName_;
  PlayerStats stats_;
  Velmor::Json config_;
  Velmor::TimeSpan postGameDelay_{5000};
};
