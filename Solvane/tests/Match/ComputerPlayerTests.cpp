// Computer players join a match from its configuration's "botCount", after the people, and are
// announced to the page when it asks

#include "GameTestSupport.h"

#include <Match/MonkeyTestSystem.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace GameTesting;

namespace
{
const char* TwoPeople = R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 5},
                            {"name": "Bo", "id": 1, "source": 0}])";

std::vector<std::string> announced(const MatchLog& log)
{
  std::vector<std::string> out;
  for (const Json& bot : log.Messages("monkey-spawned"))
    out.push_back(bot["name"].string_value() + "=" + std::to_string(bot["id"].int_value()));
  return out;
}

TEST(ComputerPlayers, TheBotCountAddsBotsOnVirtualPadsAfterThePeople)
{
  struct Case
  {
    const char* extra;
    std::vector<std::string> bots;
  };
  const Case cases[] = {{"", {}}, {R"("botCount": 0)", {}}, {R"("botCount": 2)", {"CPU 1", "CPU 2"}}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.extra);
    GameWorld game;
    game.StartMatch(TwoPeople, c.extra);
    // Not while the match is set up: on the first timer update after it
    EXPECT_EQ(game.playerSystem->GetPlayers().size(), 2u);
    game.Frame();

    ASSERT_EQ(game.playerSystem->GetPlayers().size(), 2u + c.bots.size());
    std::set<GamepadIndex> pads;
    for (std::size_t i = 0; i < c.bots.size(); ++i)
    {
      const int id = static_cast<int>(2 + i);
      PlayerInformation& bot = game.Player(id);
      EXPECT_EQ(bot.playerName, c.bots[i]);
      EXPECT_EQ(bot.teamID, id);
      EXPECT_EQ(bot.source, SOURCE_GAMEPAD);
      EXPECT_EQ(bot.stats.Get("shoot-auto-toggle"), 1);
      EXPECT_TRUE(bot.isBot);
      EXPECT_NE(bot.entity, nullptr) << "spawned at once";
      EXPECT_NE(bot.gamepadIndex & VirtualGamepadBit, 0u);
      EXPECT_NE(game.gamepads->GetState(bot.gamepadIndex), nullptr);
      pads.insert(bot.gamepadIndex);
    }
    EXPECT_EQ(pads.size(), c.bots.size()) << "a pad each";
    EXPECT_FALSE(game.Player(0).isBot);
    EXPECT_EQ(game.Player(1).stats.Get("shoot-auto-toggle"), 0);
  }
}

TEST(ComputerPlayers, ReadyIsAnsweredWithEveryBotInOrderOnceTheyAreThere)
{
  GameWorld game;
  game.StartMatch(TwoPeople, R"("botCount": 3)");
  game.mode->Receive("ready", Json::object{});
  EXPECT_TRUE(game.log.Messages("monkey-spawned").empty()) << "no bot yet, nothing to announce";

  game.Frame();
  game.mode->Receive("ready", Json::object{});
  EXPECT_EQ(announced(game.log), (std::vector<std::string>{"CPU 1=2", "CPU 2=3", "CPU 3=4"}));
  // A page drawn again asks again, and hears the same
  game.mode->Receive("ready", Json::object{});
  EXPECT_EQ(announced(game.log).size(), 6u);
}

// The lobby numbers its players from 0, but a hand-written configuration may leave gaps: a bot then
// takes the next free id instead of overwriting (and orphaning) a person already in the match
TEST(ComputerPlayers, ABotNeverTakesTheIdOfAPersonInTheMatch)
{
  GameWorld game;
  game.StartMatch(
      R"([{"name": "Ana", "id": 0, "source": 0}, {"name": "Cy", "id": 2, "source": 1, "gamepadIndex": 3}])",
      R"("botCount": 2)");
  Entity* cy = game.Player(2).entity;
  game.Frame();
  game.mode->Receive("ready", Json::object{});
  EXPECT_EQ(announced(game.log), (std::vector<std::string>{"CPU 1=3", "CPU 2=4"}));
  EXPECT_EQ(game.Player(2).playerName, "Cy");
  EXPECT_EQ(game.Player(2).entity, cy);
  EXPECT_FALSE(game.Player(2).isBot);
  EXPECT_EQ(game.world->GetGroup("players").size(), 4u);
}
} // namespace
