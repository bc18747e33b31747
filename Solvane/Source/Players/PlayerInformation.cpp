#include <Players/PlayerInformation.h>

#include <Velmor/Utilities/Assert.h>

using Velmor::Json;

PlayerInformation::PlayerInformation(const std::string& name, int id, int source)
    : playerID(id), teamID(id), source(source), playerName(name)
{
}

void DeserializePlayers(const Json& json, PlayerMap& players)
{
  Velmor::Assert(json.is_array(), "Player Information expecting an array.");
  for (const Json& item : json.array_items())
  {
    PlayerInformation record(item["name"].string_value(), item["id"].int_value(), item["source"].int_value());
    if (record.source == SOURCE_GAMEPAD)
      record.gamepadIndex = static_cast<std::uint32_t>(item["gamepadIndex"].int_value());
    for (const Json& ability : item["abilities"].array_items())
    {
      std::vector<std::string>& mutations = record.abilities[ability["name"].string_value()];
      for (const Json& mutation : ability["mutations"].array_items())
        mutations.push_back(mutation.string_value());
    }
    players[record.playerID] = record;
  }
}

Json ExportPlayers(const PlayerMap& players)
{
  Json::array out;
  for (const auto& [id, record] : players)
  {
    Json::object entry;
    for (const auto& [name, stat] : record.stats.GetEntries())
      entry[name] = stat.value;
    entry["playerID"] = record.playerID;
    entry["teamID"] = record.teamID;
    entry["playerName"] = record.playerName;
    Json::array names;
    for (const auto& [ability, mutations] : record.abilities)
      names.push_back(ability);
    entry["baseAbilities"] = names;
    out.push_back(entry);
  }
  return out;
}
