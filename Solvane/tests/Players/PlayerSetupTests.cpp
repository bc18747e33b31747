// Players from the match configuration: records, templates, spawn locations and team colours

#include "GameTestSupport.h"

#include <Abilities/PlayerComponent.h>
#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>
#include <Players/PlayerStats.h>
#include <Players/TeamColours.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <limits>

using namespace GameTesting;

namespace
{
// A parse error fails the test here, but the (possibly empty) Json is still returned so the caller
// goes on.
Json Parse(const std::string& text)
{
  std::string error;
  Json json = Json::parse(text, error);
  EXPECT_TRUE(error.empty()) << error;
  return json;
}

TEST(PlayerRecords, ReadFromTheConfigurationReplacingTheSameId)
{
  PlayerMap players;
  // Stands in for a record left from an earlier match, with kills 4 that reading the configuration
  // must not carry over.
  players[1] = PlayerInformation("Old", 1, SOURCE_KEYBOARD_MOUSE);
  players[1].stats.Set("kills", 4);
  ReadPlayers(ParseMatchPlayers(Parse(R"([
      {"name": "Ana", "id": 0, "source": 0, "gamepadIndex": 3,
       "abilities": [{"name": "Bomb", "mutations": ["Mine"]}, {"name": "Bomb", "mutations": ["Stun"]}]},
      {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 2}])")),
              players);

  ASSERT_EQ(players.size(), 2u);
  const PlayerInformation& ana = players[0];
  EXPECT_EQ(ana.playerName, "Ana");
  EXPECT_EQ(ana.teamID, 0);
  // A keyboard player's pad index is not read
  EXPECT_EQ(ana.gamepadIndex, 0u);
  // A type named twice gathers both lists
  EXPECT_EQ(ana.abilities.at("Bomb"), (std::vector<std::string>{"Mine", "Stun"}));
  const PlayerInformation& bo = players[1];
  EXPECT_EQ(bo.playerName, "Bo");
  EXPECT_EQ(bo.teamID, 1);
  EXPECT_EQ(bo.gamepadIndex, 2u);
  // The record for id 1 was replaced, so the 4 kills set above are gone.
  EXPECT_EQ(players[1].stats.Get("kills"), 0);

  // The export names its fields playerName, baseAbilities, teamID and kills, and it lists the
  // players in id order.
  const Json exported = ExportPlayers(players);
  ASSERT_EQ(exported.array_items().size(), 2u);
  EXPECT_EQ(exported[0]["playerName"].string_value(), "Ana");
  EXPECT_EQ(exported[0]["baseAbilities"][0].string_value(), "Bomb");
  EXPECT_EQ(exported[1]["teamID"].int_value(), 1);
  EXPECT_EQ(exported[1]["kills"].int_value(), 0);

  // A single object is rejected; the players must be given as an array.
  EXPECT_VELMOR_ASSERTION(ParseMatchPlayers(Parse(R"({"name": "Ana"})")),
                          "Player Information expecting an array.");
}

struct StatLog
{
  void onChanged(void*, StatChangedArgs* args)
  {
    // Each change is logged as "name old>new".
    changes.push_back(args->name + " " + std::to_string(args->oldValue) + ">" +
                      std::to_string(args->newValue));
  }
  std::vector<std::string> changes;
};

TEST(PlayerRecords, StatsClampAndTellOnlyOfChanges)
{
  PlayerStats stats;
  StatLog log;
  stats.Connect(0, &log, &StatLog::onChanged);
  // Reading a stat that was never set gives 0.
  EXPECT_EQ(stats.Get("kills"), 0);
  stats.Increment("kills");
  // Add 0 and Set to the same value change nothing, so neither is logged.
  stats.Add("kills", 0);
  stats.Set("kills", 1);
  stats.SetBounds("lives", true, 0, true, 3);
  // The bounds set just before clamp 7 to 3, logged as "lives 0>3". The later Add of -10 gives 3 −
  // 10 = −7, which clamps to 0.
  stats.Set("lives", 7);
  stats.Add("lives", -10);
  EXPECT_EQ(log.changes, (std::vector<std::string>{"kills 0>1", "lives 0>3", "lives 3>0"}));
}

TEST(TeamColours, RepeatAfterTheFourth)
{
  const std::uint32_t expected[] = {0xFFFFFFFFu, 0xFFA1FF73u, 0xFF00E4FFu,
                                    0xFFFFF200u, 0xFFFFFFFFu, 0xFFA1FF73u};
  // The colour is taken by team index modulo 4, so team 4 matches team 0 and team 5 matches team
  // 1.
  for (int team = 0; team < 6; ++team)
    EXPECT_EQ(GetTeamColour(team), Color(expected[team])) << team;
}

TEST(PlayerSpawn, FourTemplatesByIdInTeamColours)
{
  GameWorld game;
  game.StartMatch(R"([{"name": "P0", "id": 0, "source": 1}, {"name": "P1", "id": 1, "source": 1},
                      {"name": "P2", "id": 2, "source": 1}, {"name": "P3", "id": 3, "source": 1},
                      {"name": "P4", "id": 4, "source": 1}])");
  // The template texture cycles with the player id in steps of 4, so P4 gets the same texture as
  // P0.
  const char* textures[] = {"Player_Stabby", "Player_Roundy", "Player_Blocky", "Player_Spikey",
                            "Player_Stabby"};
  for (int id = 0; id < 5; ++id)
  {
    Entity* entity = game.Player(id).entity;
    ASSERT_NE(entity, nullptr) << id;
    Renderable* renderable = entity->GetComponent<Renderable>();
    ASSERT_NE(renderable->GetTexture(), nullptr);
    EXPECT_EQ(renderable->GetTexture()->GetName(),
              std::string("Assets/Art/Creatures/") + textures[id] + ".png");
    // In these records the team equals the id, so the tint follows the same cycle of four colours.
    EXPECT_EQ(renderable->GetTint(), GetTeamColour(id)) << id;
    PlayerComponent* player = entity->GetComponent<PlayerComponent>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetInformation(), &game.Player(id));
    EXPECT_TRUE(player->GetAbilities().GetTypes() != 0);
  }
  EXPECT_EQ(game.world->GetGroup("players").size(), 5u);
}

TEST(PlayerSpawn, FromTheFifthOnCreaturesWearTheirNumberBesideThem)
{
  GameWorld game;
  std::string players = "[";
  for (int id = 0; id < 8; ++id)
    players += (id ? ", " : "") + std::string(R"({"name": "P)") + std::to_string(id) + R"(", "id": )" +
               std::to_string(id) + R"(, "source": 1})";
  game.StartMatch(players + "]");
  PlayerSystem& system = *game.playerSystem;

  // Ids 0 to 3 get no badge.
  for (int id = 0; id < 4; ++id)
    EXPECT_EQ(system.FindMark(id), nullptr) << id;
  for (int id = 4; id < 8; ++id)
  {
    Entity* mark = system.FindMark(id);
    ASSERT_NE(mark, nullptr) << id;
    Renderable* renderable = mark->GetComponent<Renderable>();
    ASSERT_NE(renderable->GetTexture(), nullptr);
    EXPECT_EQ(renderable->GetTexture()->GetName(),
              "Assets/Art/Player/Mark" + std::to_string(id + 1) + ".png");
    EXPECT_EQ(renderable->GetTint(), GetTeamColour(id)) << id;
  }

  // The badge keeps its place beside the creature, upright however the creature turns
  Entity* creature = game.Player(5).entity;
  creature->GetTransform()->SetPosition(Vector3(20.0f, -10.0f, 0.0f));
  // A turn of 2 radians must not move the badge off its diagonal offset or tilt it.
  creature->GetTransform()->SetRotation(Vector3(0.0f, 0.0f, 2.0f));
  // The badge follows the creature only after a frame has run.
  game.Frame();
  const Vector3& centre = creature->GetTransform()->GetWorldPosition();
  Transform* badge = system.FindMark(5)->GetTransform();
  EXPECT_NEAR(badge->GetWorldPosition().x, centre.x + PlayerSystem::MarkOffset, 1e-4f);
  EXPECT_NEAR(badge->GetWorldPosition().y, centre.y + PlayerSystem::MarkOffset, 1e-4f);
  EXPECT_FLOAT_EQ(badge->rotation.z, 0.0f);

  // It goes at the death, while the body still fades, and comes back with the next creature
  creature->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(200.0f, 0, "shot"));
  game.Frame();
  EXPECT_EQ(system.FindMark(5), nullptr);
  // Enough frames for the fade and the respawn to pass, so a new creature and a new badge exist.
  game.Frames(250);
  ASSERT_NE(game.Player(5).entity, nullptr);
  EXPECT_NE(system.FindMark(5), nullptr);
}

TEST(PlayerSpawn, TheLocationFarthestFromEveryLivingPlayerEarliestOnTies)
{
  GameWorld game;
  game.StartMatch("[]");
  PlayerSystem& players = *game.playerSystem;
  // The third value of each location is a facing angle in degrees; the spawn check below turns 90
  // into π/2.
  players.SetSpawnLocations({{0, 0, 0}, {100, 0, 0}, {-100, 0, 0}, {0, 50, 0}});
  // Nobody there: every distance is the largest float and the first wins
  EXPECT_EQ(players.ChooseSpawnLocation(), 0u);

  Entity* someone = game.world->CreateEntity();
  someone->AddToGroup("players");
  someone->GetTransform()->SetPosition(Vector3(90, 0, 0));
  // Distances from 90 are 90, 10, 190 and about 103, so index 2 at 190 is the farthest.
  EXPECT_EQ(players.ChooseSpawnLocation(), 2u);
  // Equally far from both: the earlier one
  someone->GetTransform()->SetPosition(Vector3(0, 0, 0));
  // Distances from the origin are 0, 100, 100 and 50; indices 1 and 2 tie, and the earlier index
  // wins.
  EXPECT_EQ(players.ChooseSpawnLocation(), 1u);
  // Everyone on top of every location: the first
  players.SetSpawnLocations({{0, 0, 0}, {0, 0, 90}});
  EXPECT_EQ(players.ChooseSpawnLocation(), 0u);

  // A spawned player stands at the location, facing its angle
  players.SetSpawnLocations({{30, -20, 90}});
  const int id = players.AddPlayer("Ana", SOURCE_GAMEPAD);
  players.Spawn(id);
  Transform* transform = game.Player(id).entity->GetTransform();
  EXPECT_FLOAT_EQ(transform->GetWorldPosition().x, 30.0f);
  EXPECT_FLOAT_EQ(transform->GetWorldPosition().y, -20.0f);
  EXPECT_NEAR(transform->rotation.z, 3.1415927f / 2.0f, 1e-5f);
  // Spawning a player that already has a living creature raises a Velmor assertion.
  EXPECT_VELMOR_ASSERTION(players.Spawn(id), "Ana already alive.");
}

TEST(PlayerSpawn, TheConfigurationMustNameMapModeAndPlayers)
{
  const std::pair<const char*, const char*> cases[] = {
      {R"({"modeName": "battle", "players": []})", "Configuration missing value 'map'."},
      {R"({"map": "Proving", "players": []})", "Configuration missing value 'modeName'."},
      {R"({"map": "Proving", "modeName": "battle"})", "Configuration missing value 'players'."},
      {R"({"map": "Proving", "modeName": "battle", "players": 3})", "Player Information expecting an array."},
  };
  for (const auto& [config, message] : cases)
  {
    // A fresh world for each case, with the mode system added but no match started, so Configure
    // sees only the case's JSON.
    GameWorld game;
    GameModeSystem* mode = game.world->GetSystemManager()->AddSystem<GameModeSystem>();
    EXPECT_VELMOR_ASSERTION(mode->Configure(Parse(config)), message);
  }
}

TEST(GameModeConfiguration, ValuesAndDefaults)
{
  GameWorld game;
  GameModeSystem* mode = game.StartMatch("[]", R"("respawn-time": 1.5, "killsMax": 3)");
  float respawn = 0.0f;
  EXPECT_TRUE(mode->GetConfigValue("respawn-time", respawn, 3.0f));
  EXPECT_FLOAT_EQ(respawn, 1.5f);
  int bots = -1;
  // When the key is missing, the given default is written and false is returned.
  EXPECT_FALSE(mode->GetConfigValue("botCount", bots, 0));
  EXPECT_EQ(bots, 0);
  std::string name = "unchanged";
  // Without a default, a missing key leaves the variable as it was.
  EXPECT_FALSE(mode->GetConfigValue("teams", name));
  EXPECT_EQ(name, "unchanged");
  EXPECT_TRUE(mode->GetConfigValue("modeName", name));
  // modeName is "battle" because StartMatch supplies it, although the extra JSON here does not set
  // it.
  EXPECT_EQ(name, "battle");

  // The same configuration, read once for everything that plays the match
  const MatchConfig& config = mode->GetConfig();
  EXPECT_EQ(config.map, "Proving");
  EXPECT_EQ(config.killsMax, 3);
  EXPECT_FLOAT_EQ(config.respawnTime, 1.5f);
  EXPECT_EQ(config.botCount, MatchConfig::DefaultBotCount);
  EXPECT_EQ(config.seed, MatchConfig::DefaultSeed);
  EXPECT_FALSE(config.cheats);

  const MatchConfig seeded = MatchConfig::Parse(
      Parse(R"({"map": "Proving", "modeName": "koth", "players": [], "botCount": 2, "seed": 77})"));
  // Keys absent from the JSON fall back to the MatchConfig defaults.
  EXPECT_EQ(seeded.killsMax, MatchConfig::DefaultKillsMax);
  EXPECT_FLOAT_EQ(seeded.respawnTime, MatchConfig::DefaultRespawnTime);
  EXPECT_EQ(seeded.botCount, 2);
  EXPECT_EQ(seeded.seed, 77u);
}
} // namespace
