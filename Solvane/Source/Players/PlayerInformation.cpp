/*
 * Builds player records and exports a player map as a JSON array, one object per player in
 * playerID order.
 */
#include <Players/PlayerInformation.h>

using Velmor::Json;

PlayerInformation::PlayerInformation(const std::string& name, int id, int source)
    : playerID(id), teamID(id), source(source), playerName(name)
{
}

Json ExportPlayers(const PlayerMap& players)
{
  Json::array out;
  for (const auto& [id, record] : players)
  {
    Json::object entry;
    for (const auto& [name, stat] : record.stats.GetEntries())
      entry[name] = stat.value;
    // Stats go in first, so a stat sharing a fixed field's name is overwritten here.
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
