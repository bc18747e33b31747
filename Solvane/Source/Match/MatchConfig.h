#pragma once

// One match's configuration, read once from the JSON the lobby sends (or a runner's file) and
// handed to everything that plays the match

#include <Players/PlayerInformation.h>

#include <Velmor/Utilities/Json.h>

#include <cstdint>
#include <string>
#include <vector>

/// A player as the configuration brings it
struct MatchPlayer
{
  std::string name;
  int id = 0;
  int source = SOURCE_KEYBOARD_MOUSE;
  /// Read only for gamepad players
  std::uint32_t gamepadIndex = 0;
  AbilityChoices abilities;
  /// The match's "cheats", which every player's record carries
  bool cheats = false;

  /// A fresh record of this player (team = id, no statistics, no entity)
  PlayerInformation ToRecord() const;
};

struct MatchConfig
{
  static constexpr int DefaultKillsMax = 10;
  static constexpr float DefaultRespawnTime = 3.0f;
  static constexpr int DefaultBotCount = 0;
  /// The random sequence every match had before matches were seeded
  static constexpr std::uint32_t DefaultSeed = 1;

  /// The arena's world file under "Assets/Worlds/"
  std::string map;
  std::string modeName;
  int killsMax = DefaultKillsMax;
  /// Seconds
  float respawnTime = DefaultRespawnTime;
  /// In the configuration's order; a later entry with an id already seen replaces that player
  std::vector<MatchPlayer> players;
  int botCount = DefaultBotCount;
  /// Where the match's random numbers start
  std::uint32_t seed = DefaultSeed;
  /// The developer cheats and debug keys work ("cheats": true, which the lobby offers only behind
  /// a developer setting); off in every other match
  bool cheats = false;
  /// The configuration as it came, for what the pages get back ("game-post") and keys the game
  /// itself does not read
  Velmor::Json json;

  /// Reads a configuration: "map", "modeName" and "players" must be present (an assertion
  /// "Configuration missing value '%s'." names the first one missing) and "players" must be an
  /// array ("Player Information expecting an array."); the rest fall back to their defaults
  static MatchConfig Parse(const Velmor::Json& json);
};

/// The configuration's "players" array in its order; anything but an array is an assertion
std::vector<MatchPlayer> ParseMatchPlayers(const Velmor::Json& json);
/// Each player as a fresh record that replaces the record of its id, or is added
void ReadPlayers(const std::vector<MatchPlayer>& players, PlayerMap& records);
