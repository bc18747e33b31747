// The game's own banks: every event the code and the pages play exists and makes a sound

#include "AudioTestSupport.h"

#include <Velmor/Systems/Audio/AudioManager.h>

#include <filesystem>

using namespace Velmor;
using namespace AudioTest;
namespace fs = std::filesystem;

namespace
{
const char* const kEvents[] = {
    "event:/Music/fanfareEndFocus",
    "event:/Music/gameplayDespite",
    "event:/Music/gameplayPull",
    "event:/Music/gameplayUrge",
    "event:/Music/menuMain",
    "event:/Music/menuMainFlat",
    "event:/SFX/scientists",
    "event:/SFX/Player/Dead",
    "event:/SFX/Player/Hurt",
    "event:/SFX/Player/Stunned",
    "event:/SFX/Player/shieldAbsorb",
    "event:/SFX/Player/shieldBreak",
    "event:/SFX/Player/shieldRise",
    "event:/SFX/Player/sprint",
    "event:/SFX/Player/Attacks/bombDrop",
    "event:/SFX/Player/Attacks/bombExplode",
    "event:/SFX/Player/Attacks/laser",
    "event:/SFX/Player/Attacks/posionDrop",
    "event:/SFX/Player/Attacks/scatterCharge",
    "event:/SFX/Player/Attacks/scatterShootMany",
    "event:/SFX/Player/Attacks/scatterShootOne",
    "event:/SFX/Player/Attacks/shoot",
    "event:/SFX/Player/Attacks/synArc",
    "event:/SFX/Player/Attacks/synShot",
    "event:/SFX/level/bubbleForm",
    "event:/SFX/level/bubblePuncture",
    "event:/SFX/level/gameOver",
    "event:/SFX/level/gameTimer",
    "event:/SFX/level/geyserBurst",
    "event:/SFX/level/geyserReady",
    "event:/UI/MenuAbilityAdd",
    "event:/UI/MenuAbilityRemove",
    "event:/UI/MenuGlideIn",
    "event:/UI/MenuGlideOut",
    "event:/UI/MenuParam",
    "event:/UI/MenuPopIn",
    "event:/UI/MenuPopOut",
    "event:/UI/MenuTimerGo",
    "event:/UI/MenuTimerReady",
    "event:/UI/MenuNo",
    "event:/UI/MenuScroll",
    "event:/UI/MenuYes",
};

class GameContent : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The working directory is saved so TearDown can restore it, and the process id in the folder
    // name keeps test processes running at the same time from sharing one directory.
    previous_ = fs::current_path();
    root_ = fs::temp_directory_path() / ("velmor-audio-content-" + std::to_string(::getpid()));
    // A folder left behind by an earlier run with the same process id is cleared first, since
    // create_directory_symlink throws if "Assets" already exists.
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Through this link, the relative bank paths such as "Assets/Audio/Desktop/SFX.bank" resolve
    // from the temporary folder.
    fs::create_directory_symlink(SOLVANE_ASSETS_DIR, root_ / "Assets");
    fs::current_path(root_);
  }
  void TearDown() override
  {
    // The old directory is restored before root_ is removed, so the process no longer stands
    // inside the folder being deleted.
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  fs::path root_, previous_;
};
} // namespace

TEST_F(GameContent, EveryEventResolvesAndIsAudible)
{
  // The last check expects out.Take() to be empty, so anything this captures while the banks load
  // and the events play fails the test.
  Stdout out;
  AudioOutput output;
  output.device = AudioOutput::Device::Loopback;
  output.sampleRate = kRate;
  AudioManager audio("GUIDs.txt", output);
  // Both the bank names and their order are checked, with the strings bank listed last.
  EXPECT_EQ(audio.GetBankList(),
            (std::vector<std::string>{"Assets/Audio/Desktop/Master Bank.bank",
                                      "Assets/Audio/Desktop/Music.bank", "Assets/Audio/Desktop/SFX.bank",
                                      "Assets/Audio/Desktop/Master Bank.strings.bank"}));
  // Each event is played on its own and measured, so a failure names the single path that is
  // missing or silent.
  for (const char* path : kEvents)
  {
    SoundCue cue(path);
    audio.OnUpdate();
    cue.Play(2);
    // The 0.3 s render has to land between 0.003 and 0.5 RMS: audible, yet below the upper bound.
    const double level = Render(audio, 0.3).Rms();
    EXPECT_GT(level, 0.003) << path;
    EXPECT_LT(level, 0.5) << path;
    cue.Stop(false);
    // After the stop, a short render runs so the next event is measured after this one has been
    // stopped.
    Render(audio, 0.05);
  }
  EXPECT_EQ(out.Take(), "");
}
