/*
 * Turns the lobby's JSON into a MatchConfig: required keys are asserted, optional ones override
 * the defaults, and the players array becomes MatchPlayer entries that ToRecord and ReadPlayers
 * turn into fresh player records.
 */
#include <Match/MatchConfig.h>

#include <Velmor/Utilities/Assert.h>

using Velmor::Assert;
using Velmor::Json;

namespace
{
const Json& required(const Json& json, const char* key)
{
  const Json& value = json[key];
  // An explicit null counts as missing, the same as an absent key.
  Assert(!value.is_null(), "Configuration missing value '%s'.", key);
  return value;
}
} // namespace

PlayerInformation MatchPlayer::ToRecord() const
{
  PlayerInformation record(name, id, source);
  record.gamepadIndex = gamepadIndex;
  record.abilities = abilities;
  record.cheats = cheats;
  return record;
}

std::vector<MatchPlayer> ParseMatchPlayers(const Json& json)
{
  Assert(json.is_array(), "Player Information expecting an array.");
  std::vector<MatchPlayer> players;
  for (const Json& item : json.array_items())
  {
    MatchPlayer player;
    player.name = item["name"].string_value();
    player.id = item["id"].int_value();
    player.source = item["source"].int_value();
    // Other sources keep gamepad index 0.
    if (player.source == SOURCE_GAMEPAD)
      player.gamepadIndex = static_cast<std::uint32_t>(item["gamepadIndex"].int_value());
    // A name given twice brings both lists of mutations
    for (const Json& ability : item["abilities"].array_items())
    {
      // operator[] creates the ability's list on first sight, so {"name":"x","mutations":["a"]}
      // followed by {"name":"x","mutations":["b"]} leaves x with a then b.
      std::vector<std::string>& mutations = player.abilities[ability["name"].string_value()];
      for (const Json& mutation : ability["mutations"].array_items())
        mutations.push_back(mutation.string_value());
    }
    players.push_back(std::move(player));
  }
  return players;
}

void ReadPlayers(const std::vector<MatchPlayer>& players, PlayerMap& records)
{
  for (const MatchPlayer& player : players)
    records[player.id] = player.ToRecord();
}

MatchConfig MatchConfig::Parse(const Json& json)
{
  MatchConfig config;
  config.json = json;
  config.map = required(json, "map").string_value();
  config.modeName = required(json, "modeName").string_value();
  config.players = ParseMatchPlayers(required(json, "players"));
  if (!json["killsMax"].is_null())
    config.killsMax = json["killsMax"].int_value();
  if (!json["respawn-time"].is_null())
    config.respawnTime = static_cast<float>(json["respawn-time"].number_value());
  if (!json["botCount"].is_null())
    config.botCount = json["botCount"].int_value();
  // A seed that is not a number, such as a string, keeps DefaultSeed.
  if (json["seed"].is_number())
    config.seed = static_cast<std::uint32_t>(json["seed"].number_value());
  // Only a true boolean: "cheats": "false" or 1 from a hand-written file switches nothing on
  config.cheats = json["cheats"].is_bool() && json["cheats"].bool_value();
  // Each player carries the match-wide value; ParseMatchPlayers reads no per-player cheats.
  for (MatchPlayer& player : config.players)
    player.cheats = config.cheats;
  return config;
}
