#pragma once

#include <Players/PlayerStats.h>

#include <Velmor/Utilities/Json.h>

#include <map>
#include <string>
#include <vector>

namespace Velmor::ECS
{
class Entity;
}

/// Input sources of a player
enum PlayerSource
{
  SOURCE_KEYBOARD_MOUSE = 0,
  SOURCE_GAMEPAD = 1
};

/// Ability type name → the mutation names chosen for it. Ordered: the order of this map is the
/// order in which a player's abilities are made
using AbilityChoices = std::map<std::string, std::vector<std::string>>;

/// Who a player is, what the player brought into the match, how it is going, and the entity that
/// embodies the player now (null while dead or not spawned)
struct PlayerInformation
{
  PlayerInformation() = default;
  /// teamID follows the id
  PlayerInformation(const std::string& name, int id, int source);

  int playerID = -1;
  int teamID = -1;
  int source = SOURCE_KEYBOARD_MOUSE;
  /// Physical, or virtual for bots; meaningful for gamepad players
  std::uint32_t gamepadIndex = 0;
  Velmor::ECS::Entity* entity = nullptr;
  std::string playerName;
  AbilityChoices abilities;
  PlayerStats stats;
  bool isBot = false;
  /// The match lets this player switch on the developer cheats ("cheats": true in its configuration)
  bool cheats = false;
};

/// The players by playerID; ordered, so every walk over them (spawning, the export) is the same
/// from run to run
using PlayerMap = std::map<int, PlayerInformation>;

/// The records for the interface: each one's stats plus "playerID", "teamID", "playerName" and
/// "baseAbilities"
Velmor::Json ExportPlayers(const PlayerMap& players);
