#pragma once

#include <Combat/DamageInfo.h>
#include <Match/MatchConfig.h>
#include <Players/PlayerEvents.h>
#include <Players/PlayerStats.h>

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/EventDispatcher.h>
#include <Velmor/Utilities/Json.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <memory>
#include <string>

class MatchEventSink;
struct PlayerInformation;

namespace Velmor::ECS
{
class Entity;
}

/// The kill message of a death: the record's template with "{sender}" and "{reciever}" replaced by
/// the players' names in braces. Without a killer the sender's name is empty ("{}")
std::string ComposeKillMessage(const DamageInfo& damage, const PlayerInformation* killer,
                               const PlayerInformation& victim);

/// How far the end of a won match has come, counted from the winning kill
enum class MatchEnding
{
  /// Nobody has won yet
  None,
  /// The winning kill: the others are eradicated, nobody acts any more
  Won,
  /// 0.1 s: no respawn is pending
  RespawnsStopped,
  /// 3.0 s: the winner is frozen under the camera
  Crowned,
  /// 3.5 s: the game-over sound
  GameOverSounded,
  /// 8.0 s: the "game-post" overlay
  PostGame
};

/// A match's rules, added to the match's world by its screen (or the headless runner): holds the
/// match configuration, loads the arena, has the players set up and spawned, hears of every death
/// (GM_PLAYER_DIED) and tells its event sink what the pages show
class GameModeSystem : public Velmor::ECS::EntitySystem, public Velmor::EventDispatcher<GameModeEvent>
{
public:
  explicit GameModeSystem(Velmor::ECS::World* world);

  void OnInitialize() override;
  void OnRemove() override;

  /// Reads the configuration (MatchConfig::Parse) and configures the match with it
  void Configure(const Velmor::Json& configuration);
  /// Keeps the configuration, starts the match's random numbers from its seed, adds the
  /// PlayerSystem, loads the arena and spawns the players
  void Configure(const MatchConfig& configuration);

  /// Where the match's messages and overlays go; set before Configure. None: nobody is told
  void SetEventSink(MatchEventSink* sink) { sink_ = sink; }
  MatchEventSink* GetEventSink() const { return sink_; }
  /// A message for the match's page, through the sink
  void Post(const std::string& name, const Velmor::Json& data);
  /// A message from the match's page: dispatched under its name to whoever listens
  void Receive(const std::string& name, const Velmor::Json& data);
  /// The page's messages by name (PageMessageArgs)
  Velmor::EventDispatcher<std::string>& GetPageMessages() { return pageMessages_; }

  /// Keys of the configuration as it came. Whether the key is present; absent, the int and float
  /// forms store the default
  bool GetConfigValue(const std::string& key, int& out, int defaultValue) const;
  bool GetConfigValue(const std::string& key, float& out, float defaultValue) const;
  /// Absent, the value is left as it is
  bool GetConfigValue(const std::string& key, std::string& out) const;
  bool GetConfigValue(const std::string& key, Velmor::Json& out) const;

  const Velmor::Json& GetConfiguration() const { return config_.json; }
  const MatchConfig& GetConfig() const { return config_; }
  const std::string& GetModeName() const { return modeName_; }

  /// The player who won the match, or null while it is being played
  const PlayerInformation* GetWinner() const { return winner_; }
  MatchEnding GetEnding() const { return ending_; }
  /// What the "game-post" overlay gets: the configuration, the players' statistics and the
  /// match's own statistics
  Velmor::Json PostGameData() const;

private:
  void onPlayerDied(void* sender, PlayerDiedArgs* args);
  void win(PlayerInformation& winner);
  void runVictory();
  /// The crown and its glow over the winner, in the winner's colour
  void crown(Velmor::ECS::Entity& winnerEntity);

  std::string modeName_;
  PlayerStats stats_;
  MatchConfig config_;
  MatchEventSink* sink_ = nullptr;
  Velmor::EventDispatcher<std::string> pageMessages_{this};
  Velmor::TimeSpan postGameDelay_{5000};
  Velmor::SoundCue gameOverSound_{"event:/SFX/level/gameOver"};
  PlayerInformation* winner_ = nullptr;
  MatchEnding ending_ = MatchEnding::None;
  Velmor::TimerGroup timers_{Velmor::TimerGroups::Gameplay};
};
