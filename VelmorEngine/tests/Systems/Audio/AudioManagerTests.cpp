/*
 * Tests the audio manager against banks, samples and a GUID listing that the AudioFolder fixture
 * writes to a temporary folder. Each test builds an AudioManager with one of two outputs. One is a
 * loopback output whose mixed samples Render pulls and measures. The other is a silent output
 * whose clock the test moves by hand. Printed errors are captured with Stdout and compared
 * exactly, and failed checks are caught as assertions with their messages.
 */
#include "AudioTestSupport.h"

#include <Velmor/Testing/Failure.h>

using namespace Velmor;
using namespace AudioTest;

namespace
{
using AudioManagerTest = AudioFolder;

// Returns an output with no device whose clock reads the caller's variable, so a test advances
// time by assigning to it between updates.
AudioOutput silent(double* clock)
{
  AudioOutput output;
  output.device = AudioOutput::Device::None;
  output.clock = [clock] { return *clock; };
  return output;
}
} // namespace

TEST_F(AudioManagerTest, LoadsTheBanksOfTheListingAndTheStringsBankLast)
{
  WriteText(root_ / "Assets/Audio/Desktop/Music.bank", R"({"bank": "bank:/Music", "events": []})");
  // Windows line ends, a listed strings bank, lines that are not banks, and a bank that is missing
  Listing("{1} bank:/Master Bank.strings\r\n"
          "{2} event:/Music/menuMain\r\n"
          "{3} bank:/Music\r\n"
          "{4} bank:/Missing\n"
          "{5} bank:/Test\n");
  Stdout out;
  AudioManager audio("GUIDs.txt", Loopback());
  EXPECT_EQ(out.Take(), "FMOD error! (1)  File not found. (Assets/Audio/Desktop/Missing.bank)\n");
  // Banks load in listing order, with the strings bank moved to the end. The event line is
  // skipped, and the missing bank is reported and left out. Each bank:/Name maps to
  // Assets/Audio/Desktop/Name.bank.
  EXPECT_EQ(audio.GetBankList(),
            (std::vector<std::string>{"Assets/Audio/Desktop/Music.bank", "Assets/Audio/Desktop/Test.bank",
                                      "Assets/Audio/Desktop/Master Bank.strings.bank"}));
}

TEST_F(AudioManagerTest, AMissingListingIsAnAssertion)
{
  EXPECT_VELMOR_ASSERTION(AudioManager("Nowhere.txt", Loopback()),
                          "Error opening GUID file.\nAssets/Audio/Nowhere.txt");
  // The failed constructor leaves no instance behind.
  EXPECT_EQ(AudioManager::Instance, nullptr);
}

TEST_F(AudioManagerTest, BadContentIsReportedOnceAndStaysSilent)
{
  WriteText(root_ / "Assets/Audio/Desktop/Bad.bank",
            R"({"bank": "bank:/Bad", "events": [{"path": "event:/x"}]})");
  Listing("{1} bank:/Test\n{2} bank:/Bad\n");
  Stdout out;
  AudioManager audio("GUIDs.txt", Loopback());
  // Three cues on the same unknown path, one of them made after an update, still print a single
  // error line. lost names a GUID from the strings table that no bank holds, and broken's sample
  // cannot be decoded.
  SoundCue unknown("event:/nope"), unknownAgain("event:/nope"), lost("event:/lost"), broken("event:/broken");
  audio.OnUpdate();
  SoundCue later("event:/nope");
  audio.OnUpdate();
  EXPECT_EQ(
      out.Take(),
      "FMOD error! (2)  The bank is not valid. (Assets/Audio/Desktop/Bad.bank: an event needs a \"path\" "
      "starting with event:/ and a \"guid\")\n"
      "FMOD error! (4)  No event has the requested path. (event:/nope)\n"
      "FMOD error! (5)  No loaded bank holds an event with the requested GUID. ({e404})\n"
      "FMOD error! (7)  The sample could not be decoded. (Assets/Audio/Desktop/Samples/broken.wav)\n");

  for (SoundCue* cue : {&unknown, &later, &lost, &broken})
  {
    // Cues whose event failed stay attached and accept Play; they just make no sound.
    EXPECT_TRUE(cue->IsAttached());
    cue->Play(2);
  }
  EXPECT_LT(Render(audio, 0.1).Rms(), 1e-6);
  EXPECT_FALSE(unknown.IsPlaying());
  EXPECT_FALSE(broken.IsPlaying());
}

TEST_F(AudioManagerTest, NamedCuesPlayByPath)
{
  AudioManager audio("GUIDs.txt", Loopback());
  EXPECT_FALSE(audio.IsPlaying("event:/loop"));
  audio.Stop("event:/loop", true); // never played: nothing happens

  // Mode 2 on a named cue starts it only at the next update, which Render calls before each chunk.
  audio.Play("event:/loop", 2); // starts once resolved
  EXPECT_FALSE(audio.IsPlaying("event:/loop"));
  EXPECT_GT(Render(audio, 0.1).Rms(), 0.1);
  EXPECT_TRUE(audio.IsPlaying("event:/loop"));

  // false stops at once instead of fading, so the loop is silent after 20 ms.
  audio.Stop("event:/loop", false);
  EXPECT_FALSE(audio.IsPlaying("event:/loop"));
  EXPECT_LT(Render(audio, 0.1).From(0.02).Rms(), 1e-6);

  // Mode 0 plays one-shots: audible, but the named cue's own instance never starts
  audio.Play("event:/tone", 0);
  EXPECT_GT(Render(audio, 0.1).Rms(), 0.1);
  EXPECT_FALSE(audio.IsPlaying("event:/tone"));
}

TEST_F(AudioManagerTest, MasterVolumeAndFocusScaleTheMix)
{
  AudioManager audio("GUIDs.txt", Loopback());
  SoundCue music("event:/loop", true);
  music.SetVolume(0.4f);
  // Each measure skips the first 0.1 s of its render, so only the settled level is compared.
  const double full = Render(audio, 0.2).From(0.1).Rms();
  ASSERT_GT(full, 0.01);

  audio.SetVolume(0.5f);
  EXPECT_NEAR(Render(audio, 0.2).From(0.1).Rms() / full, 0.5, 0.01);

  audio.OnFocusChanged(false);
  EXPECT_EQ(audio.GetVolume(), 0.0f);
  EXPECT_LT(Render(audio, 0.2).From(0.1).Rms(), 1e-6);
  audio.SetVolume(0.0f); // still unfocused: focus comes back to the volume it had when lost

  audio.OnFocusChanged(true);
  EXPECT_EQ(audio.GetVolume(), 0.5f);
  // The cue keeps its own level under the master volume
  EXPECT_NEAR(Render(audio, 0.2).From(0.1).Rms() / full, 0.5, 0.01);
}

TEST_F(AudioManagerTest, WithoutADeviceEverythingObservableStillWorks)
{
  double now = 0.0;
  Stdout out;
  AudioManager audio("GUIDs.txt", silent(&now));
  EXPECT_FALSE(audio.HasDevice());

  SoundCue once("event:/short", false, 1), loop("event:/loop");
  audio.Play("event:/short", 2);
  audio.OnUpdate();
  once.Play(1);
  loop.Play(2);
  EXPECT_TRUE(once.IsPlaying());
  EXPECT_TRUE(audio.IsPlaying("event:/short"));

  now = 0.1; // past the 50 ms sample
  audio.OnUpdate();
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_FALSE(audio.IsPlaying("event:/short"));
  EXPECT_TRUE(loop.IsPlaying());
  // A finished non-looping cue can be played again.
  once.Play(1);
  EXPECT_TRUE(once.IsPlaying());

  loop.Stop(true); // fades for 0.5 s
  audio.SetVolume(0.3f);
  EXPECT_EQ(audio.GetVolume(), 0.3f);
  EXPECT_EQ(out.Take(), "");
}

// Run by its own CTest entry with no usable OpenAL back end, as on a machine without a sound card
TEST_F(AudioManagerTest, NoSoundCard)
{
  Stdout out;
  AudioManager audio("GUIDs.txt");
  if (audio.HasDevice())
    GTEST_SKIP() << "this run has an audio device";
  audio.Play("event:/loop", 2);
  audio.OnUpdate();
  EXPECT_TRUE(audio.IsPlaying("event:/loop"));
  EXPECT_EQ(out.Take(), "");
}
