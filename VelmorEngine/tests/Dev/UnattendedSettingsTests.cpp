// The unattended-run switches as scripts/play and the game's end-to-end tests set them

#include <Velmor/Dev/UnattendedSettings.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using Velmor::Dev::UnattendedSettings;

namespace
{
const char* const Switches[] = {"VELMOR_QUIT_AFTER_MS",        "VELMOR_SCREENSHOT_DIR",
                                "VELMOR_SCREENSHOT_EVERY_MS",  "VELMOR_SCREENSHOT_FRAMES",
                                "VELMOR_SCREENSHOT_SETTLE_MS", "VELMOR_PRESS_KEYS",
                                "VELMOR_QUIT_AFTER_SCREENS",   "VELMOR_INPUT_SCRIPT"};

UnattendedSettings read(const std::map<std::string, std::string>& environment)
{
  for (const char* name : Switches)
    unsetenv(name);
  for (const auto& [name, value] : environment)
    setenv(name.c_str(), value.c_str(), 1);
  UnattendedSettings settings = UnattendedSettings::FromEnvironment();
  for (const char* name : Switches)
    unsetenv(name);
  return settings;
}

TEST(UnattendedSettings, DefaultsAndMalformedValues)
{
  const UnattendedSettings none = read({});
  EXPECT_FALSE(none.IsRequested());
  EXPECT_EQ(none.settleMs, 400u);
  // Screenshots by time unless frames are listed
  EXPECT_EQ(none.screenshotEveryMs, 1000u);

  // What scripts/play sets
  const UnattendedSettings play = read({{"VELMOR_QUIT_AFTER_MS", "120000"},
                                        {"VELMOR_SCREENSHOT_DIR", "/tmp/shots"},
                                        {"VELMOR_PRESS_KEYS", "Return,,Down"},
                                        {"VELMOR_QUIT_AFTER_SCREENS", "2"},
                                        {"VELMOR_SCREENSHOT_EVERY_MS", "5000"}});
  EXPECT_TRUE(play.IsRequested());
  EXPECT_EQ(play.quitAfterMs, 120000u);
  EXPECT_EQ(play.screenshotFolder, "/tmp/shots");
  EXPECT_EQ(play.keys, (std::vector<std::string>{"Return", "Down"}));
  EXPECT_EQ(play.quitAfterScreens, 2);
  EXPECT_EQ(play.screenshotEveryMs, 5000u);

  // A frame list alone takes no screenshots by time; zero and junk frames are left out; a settle
  // time that is set but not a number is zero; a malformed quit time asks for nothing
  const UnattendedSettings frames = read({{"VELMOR_SCREENSHOT_FRAMES", "20,0,x,3"},
                                          {"VELMOR_SCREENSHOT_SETTLE_MS", "soon"},
                                          {"VELMOR_QUIT_AFTER_MS", "3s"}});
  EXPECT_EQ(frames.screenshotFrames, (std::set<std::uint64_t>{3, 20}));
  EXPECT_EQ(frames.screenshotEveryMs, 0u);
  EXPECT_EQ(frames.settleMs, 0u);
  EXPECT_FALSE(frames.IsRequested());

  // A script alone asks for the run; a relative path is taken from the folder the program started in
  const UnattendedSettings script = read({{"VELMOR_INPUT_SCRIPT", "scripts/../lobby.json"}});
  EXPECT_TRUE(script.IsRequested());
  EXPECT_EQ(script.inputScript, (std::filesystem::current_path() / "lobby.json").string());
  EXPECT_EQ(read({{"VELMOR_INPUT_SCRIPT", "/tmp/lobby.json"}}).inputScript, "/tmp/lobby.json");
  EXPECT_EQ(read({{"VELMOR_INPUT_SCRIPT", ""}}).inputScript, "");
}
} // namespace
