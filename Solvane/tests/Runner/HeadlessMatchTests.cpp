// Whole matches without window, GL, audio device or browser: the same game mode, arena and players
// as the game, stepped at a fixed rate. This program links the engine's core and the game's rules
// alone

#include <Match/ComponentOrder.h>
#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>
#include <Runner/HeadlessMatch.h>

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
const std::string Fixtures = SOLVANE_RUNNER_FIXTURES;

std::string readFile(const std::string& path)
{
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

MatchConfig duel()
{
  std::string error;
  return MatchConfig::Parse(Velmor::Json::parse(readFile(Fixtures + "/duel.json"), error));
}

PadScript script(const std::string& name)
{
  std::string error;
  PadScript input = PadScript::Parse(readFile(Fixtures + "/" + name), error);
  EXPECT_TRUE(error.empty()) << error;
  return input;
}

struct Played
{
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The runner's program in a process of its own, with no display to find
Played play(const std::string& arguments)
{
  const std::filesystem::path errFile = std::filesystem::temp_directory_path() / "solvane-match-test.err";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(SOLVANE_MATCH_PROGRAM) +
                              " " + arguments + " 2>" + errFile.string();
  Played played;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    played.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  played.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  played.err = readFile(errFile.string());
  return played;
}

std::string field(const std::string& result, const std::string& name)
{
  const std::size_t at = result.rfind(" " + name + "=");
  if (at == std::string::npos)
    return "";
  const std::size_t start = at + name.size() + 2;
  return result.substr(start, result.find_first_of(" \n", start) - start);
}

class HeadlessMatchTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { SetComponentOrder(); }
};

TEST_F(HeadlessMatchTest, AScriptedDuelIsWonTheSameWayEveryTime)
{
  std::vector<std::string> deaths;
  bool resultsOpened = false;
  HeadlessMatch first(duel(), script("duel-input.json"), {},
                      [&](const std::string& name, const Velmor::Json& data)
                      {
                        if (name == "player-death")
                          deaths.push_back(data["message"].string_value());
                        resultsOpened = resultsOpened || name == "game-post";
                      });
  const HeadlessResult won = first.Run();
  EXPECT_EQ(won.winner, "Ana");
  EXPECT_TRUE(resultsOpened);
  // Three of Bo's deaths to Ana's shots, and nobody else's before the end
  ASSERT_GE(deaths.size(), 3u);
  EXPECT_NE(deaths[0].find("{Ana}"), std::string::npos) << deaths[0];
  EXPECT_NE(deaths[0].find("{Bo}"), std::string::npos) << deaths[0];
  // It ends where the results would open: 8 s after the winning kill, long before the time limit
  EXPECT_LT(won.simSeconds, 120.0);

  // A second match in the same process plays exactly like the first
  HeadlessMatch second(duel(), script("duel-input.json"));
  const HeadlessResult again = second.Run();
  EXPECT_EQ(again.hash, won.hash);
  EXPECT_EQ(again.frames, won.frames);
  EXPECT_EQ(again.winner, "Ana");

  // Aiming a quarter of a second later is another match
  HeadlessMatch late(duel(), script("duel-input-late.json"));
  EXPECT_NE(late.Run().hash, won.hash);

  // And a match alone in its own process gives the hash of the ones played here
  const Played alone = play(Fixtures + "/duel.json --input " + Fixtures + "/duel-input.json");
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  EXPECT_EQ(field(alone.out, "hash"),
            [&]
            {
              char text[17];
              std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(won.hash));
              return std::string(text);
            }());
  EXPECT_EQ(field(alone.out, "winner"), "Ana");
  EXPECT_EQ(field(alone.out, "frames"), std::to_string(won.frames));
}

// Frames of 1/20 s are stepped in thirds, as the game steps them: the duel goes the same way and ends
// when it ends at 60 frames a second, give or take the coarser moments the pads change
TEST_F(HeadlessMatchTest, LongFramesPlayTheMatchAsShortOnesDo)
{
  HeadlessMatchSettings fine;
  fine.step = 1.0f / 60.0f;
  HeadlessMatchSettings coarse;
  coarse.step = 1.0f / 20.0f;
  const HeadlessResult atSixty = HeadlessMatch(duel(), script("duel-input.json"), fine).Run();
  const HeadlessResult atTwenty = HeadlessMatch(duel(), script("duel-input.json"), coarse).Run();
  EXPECT_EQ(atSixty.winner, "Ana");
  EXPECT_EQ(atTwenty.winner, "Ana");
  EXPECT_NEAR(atTwenty.simSeconds, atSixty.simSeconds, 0.25);
}

TEST_F(HeadlessMatchTest, WithoutWinnerTheMatchStopsAtTheTimeLimit)
{
  HeadlessMatchSettings settings;
  settings.step = 1.0f / 60.0f;
  settings.maxSeconds = 5.0;
  HeadlessMatch match(duel(), PadScript{}, settings);
  const HeadlessResult result = match.Run();
  EXPECT_EQ(result.winner, "");
  EXPECT_EQ(result.frames, 300u);
  EXPECT_FALSE(match.GetGameMode().GetWinner());
}

TEST_F(HeadlessMatchTest, TheProgramWritesEveryMessageToItsEventsFile)
{
  const std::string events = (std::filesystem::temp_directory_path() / "solvane-match-events.jsonl").string();
  const Played played =
      play(Fixtures + "/duel.json --input " + Fixtures + "/duel-input.json --dt 0.01 --events " + events);
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.out.rfind("result winner=Ana frames=", 0), 0u) << played.out;

  std::istringstream lines(readFile(events));
  std::string line, last;
  int respawns = 0, deaths = 0;
  while (std::getline(lines, line))
  {
    std::string error;
    const Velmor::Json event = Velmor::Json::parse(line, error);
    ASSERT_TRUE(error.empty()) << line;
    const std::string name = event["name"].string_value();
    respawns += name == "player-respawn";
    deaths += name == "player-death";
    last = name;
  }
  EXPECT_GE(respawns, 2 + 2);
  EXPECT_GE(deaths, 3);
  EXPECT_EQ(last, "game-post");
}

// Nobody but bots: the arena's own systems add them, as in the game, and the match plays the same
// way every time, here and in the program
TEST_F(HeadlessMatchTest, ABotsOnlyMatchIsFilledFromItsBotCount)
{
  std::string error;
  const MatchConfig config =
      MatchConfig::Parse(Velmor::Json::parse(readFile(Fixtures + "/bots.json"), error));
  HeadlessMatchSettings settings;
  settings.maxSeconds = 6.0;
  std::vector<std::string> announced;
  HeadlessMatch match(config, PadScript{}, settings,
                      [&](const std::string& name, const Velmor::Json& data)
                      {
                        if (name == "monkey-spawned")
                          announced.push_back(data["name"].string_value() + "=" +
                                              std::to_string(data["id"].int_value()));
                      });
  const HeadlessResult result = match.Run();
  EXPECT_EQ(announced, (std::vector<std::string>{"CPU 1=0", "CPU 2=1", "CPU 3=2"}));
  const PlayerMap& players = match.GetWorld().GetSystemManager()->GetSystem<PlayerSystem>()->GetPlayers();
  ASSERT_EQ(players.size(), 3u);
  for (const auto& [id, record] : players)
    EXPECT_TRUE(record.isBot) << record.playerName;

  const std::string events = (std::filesystem::temp_directory_path() / "solvane-match-bots.jsonl").string();
  const Played alone = play(Fixtures + "/bots.json --seconds 6 --events " + events);
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  EXPECT_EQ(field(alone.out, "frames"), std::to_string(result.frames));
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(result.hash));
  EXPECT_EQ(field(alone.out, "hash"), hash);
  const std::string written = readFile(events);
  EXPECT_NE(written.find(R"("name":"CPU 3")"), std::string::npos) << written.substr(0, 400);
}

// Four bots fight it out to a winner, and the program plays the same match the second time
TEST_F(HeadlessMatchTest, AFourBotMatchEndsWithAWinnerTheSameEveryRun)
{
  const Played first = play(Fixtures + "/bots4.json");
  const Played second = play(Fixtures + "/bots4.json");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(field(first.out, "winner"), "none") << first.out;
  EXPECT_EQ(field(first.out, "frames"), field(second.out, "frames"));
  EXPECT_EQ(field(first.out, "hash"), field(second.out, "hash"));
}

TEST_F(HeadlessMatchTest, FaultyFilesEndTheRunWithTheEnginesReport)
{
  const std::string dir = std::filesystem::temp_directory_path() / "solvane-match-faults";
  std::filesystem::create_directories(dir);
  const auto write = [&](const std::string& name, const std::string& text)
  {
    std::ofstream(dir + "/" + name) << text;
    return dir + "/" + name;
  };
  const std::string noPlayers = write("no-players.json", R"({"map": "Arena", "modeName": "battle"})");
  const std::string notJson = write("not-json.json", "{\"map\": ");
  const std::string keyStep = write("key.json", R"({"steps": [{"pad": 0, "button": "a"}, {"key": "W"}]})");
  const std::string thirdPad = write("pad2.json", R"({"steps": [{"pad": 2, "button": "a"}]})");
  const struct
  {
    std::string arguments;
    std::string message;
  } cases[] = {
      {dir + "/missing.json", "Unable to open match configuration '" + dir + "/missing.json'."},
      {notJson, "Match configuration '" + notJson + "' is not JSON"},
      {noPlayers, "Configuration missing value 'players'."},
      {Fixtures + "/duel.json --input " + keyStep,
       "step 2: \"key\" has no place in a headless match: its steps drive pads only"},
      {Fixtures + "/duel.json --input " + thirdPad, "Pad 2 of the input drives no player: the match has 2."},
  };
  for (const auto& [arguments, message] : cases)
  {
    const Played played = play(arguments);
    EXPECT_EQ(played.exitCode, 1) << arguments;
    EXPECT_NE(played.err.find(message), std::string::npos) << arguments << "\n" << played.err;
    EXPECT_EQ(played.out.find("result "), std::string::npos) << arguments;
  }
}
} // namespace
