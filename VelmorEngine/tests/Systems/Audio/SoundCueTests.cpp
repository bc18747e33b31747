/*
 * Plays sound cues through a live audio manager that mixes to the loopback device, and judges each
 * outcome by measuring the rendered samples. The fixture builds the manager once the test folder
 * exists and releases it before the folder is torn down. Tests create cues first, then run an
 * update so the manager resolves their event paths and attaches them, and only then play and
 * render. Most checks compare levels with a reference measured earlier in the same test, so they
 * rest on ratios rather than absolute amplitudes.
 */
#include "AudioTestSupport.h"

#include <Velmor/Systems/Audio/AudioEmitters.h>

#include <memory>

using namespace Velmor;
using namespace AudioTest;

namespace
{
class SoundCueTest : public AudioFolder
{
protected:
  void SetUp() override
  {
    AudioFolder::SetUp();
    // Built only after the base has switched into the fresh folder, because it is handed the GUID
    // listing by a relative name.
    audio_ = std::make_unique<AudioManager>("GUIDs.txt", Loopback());
  }
  void TearDown() override
  {
    // Released before the base tears down the folder, the reverse of the SetUp order.
    audio_.reset();
    AudioFolder::TearDown();
  }
  /// Amplitude of the 440 Hz test tone over the first tenth of a second
  double toneNow() { return Render(*audio_, 0.1).Tone(440.0); }

  std::unique_ptr<AudioManager> audio_;
};
} // namespace

TEST_F(SoundCueTest, PlaysOnlyOnceResolved)
{
  SoundCue cue("event:/tone");
  EXPECT_FALSE(cue.IsAttached());
  cue.Play(2);
  cue.Start();
  EXPECT_FALSE(cue.IsPlaying());
  // Render runs an update first, so this call also resolves and attaches the cue, though nothing
  // was started.
  EXPECT_LT(toneNow(), 1e-6);

  // Now attached, so this Play is the one that sounds.
  cue.Play(2);
  EXPECT_TRUE(cue.IsPlaying());
  EXPECT_GT(toneNow(), 0.05);
}

TEST_F(SoundCueTest, PlayModes)
{
  SoundCue cue("event:/tone");
  audio_->OnUpdate();
  // The comma operator plays once and then measures, giving the level of a single instance as the
  // reference for the ratios below.
  const double single = (cue.Play(0), toneNow());
  ASSERT_GT(single, 0.05);
  // A full second lets the one-second tone end before the next check.
  Render(*audio_, 1.0);

  // Mode 0: three overlapping one-shots, the cue's own instance untouched
  cue.Play(0);
  cue.Play(0);
  cue.Play(0);
  // Three one-shots started in the same frame add up in phase, so the tone reaches three times the
  // single level.
  EXPECT_NEAR(toneNow() / single, 3.0, 0.05);
  EXPECT_FALSE(cue.IsPlaying());
  Render(*audio_, 1.0);

  // Mode 1: a second Play while started does nothing
  cue.Play(1);
  Render(*audio_, 0.5);
  cue.Play(1);
  Render(*audio_, 0.55);
  // 0.5 + 0.55 s plus this 0.1 s render lies past the tone's 1 s length; had the second Play
  // restarted it at 0.5 s, it would still sound here.
  EXPECT_LT(toneNow(), 1e-3); // not restarted: it ended at 1 s
  EXPECT_FALSE(cue.IsPlaying());
  // Stop clears the started state, so the next mode-1 Play starts it again.
  cue.Stop(false);
  cue.Play(1);
  EXPECT_NEAR(toneNow() / single, 1.0, 0.05);

  // Mode 2: restarts the one instance each time
  cue.Play(2);
  Render(*audio_, 0.5);
  cue.Play(2);
  Render(*audio_, 0.55);
  // Restarted at 0.5 s, the tone is still at full level past 1.05 s, where an instance left
  // running would have ended.
  EXPECT_NEAR(toneNow() / single, 1.0, 0.05);

  // Stop then Play starts again from the beginning
  cue.Stop(false);
  EXPECT_LT(Render(*audio_, 0.1).From(0.02).Rms(), 1e-6);
  cue.Play(2);
  EXPECT_NEAR(toneNow() / single, 1.0, 0.05);

  cue.Play(7); // unknown modes do nothing
  EXPECT_EQ(cue.GetMode(), 7);
}

TEST_F(SoundCueTest, StopWithFadeFadesOutOverTheEventsFadeTime)
{
  SoundCue cue("event:/loop");
  audio_->OnUpdate();
  cue.Play(2);
  // Reference level of the loop, taken from the second half of the render, once it is steady.
  const double level = Render(*audio_, 0.2).From(0.1).Rms();
  cue.Stop(true);
  const Mix fade = Render(*audio_, 0.6);
  // Over the 0.6 s after Stop(true) the loop is still partly audible, below 0.35 of its level from
  // 0.35 s on and silent from 0.55 s.
  EXPECT_GT(fade.From(0.0).Rms(), 0.2 * level);
  EXPECT_LT(fade.From(0.35).Rms(), 0.35 * level);
  EXPECT_LT(fade.From(0.55).Rms(), 1e-6);
  EXPECT_FALSE(cue.IsPlaying());
}

TEST_F(SoundCueTest, PositionMapsWorldUnitsToAudioSpace)
{
  struct Case
  {
    Vector3 listener, source, expected;
  };
  // x and y are offsets from the listener divided by 120 (620 - 500 = 120 gives 1; -2400 gives
  // -20; 1200 gives 10), while z is divided by 20 (400 gives 20).
  const Case cases[] = {
      {{500.0f, 300.0f, 0.0f}, {620.0f, 300.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
      {{0.0f, 0.0f, 0.0f}, {-2400.0f, 1200.0f, 400.0f}, {-20.0f, 10.0f, 20.0f}},
  };
  for (const Case& c : cases)
  {
    SoundCue cue("event:/tone3d");
    cue.SetPosition(c.listener, c.source);
    const Vector3& p = cue.GetAttributes().position;
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
    EXPECT_FLOAT_EQ(p.z, c.expected.z);
  }
}

TEST_F(SoundCueTest, PositionedSoundsPanAndFadeWithDistance)
{
  SoundCue cue("event:/tone3d");
  audio_->OnUpdate();
  const Vector3 camera(1000.0f, 500.0f, 0.0f);

  cue.SetPosition(camera, camera + Vector3(-600.0f, 0.0f, 0.0f));
  cue.Play(0);
  const Mix left = Render(*audio_, 0.2);
  // A source 600 units to the left must be clearly louder in the left channel.
  EXPECT_GT(left.LeftRms(), 1.5 * left.RightRms());
  Render(*audio_, 1.0);

  cue.SetPosition(camera, camera + Vector3(600.0f, 0.0f, 0.0f));
  cue.Play(2);
  const Mix right = Render(*audio_, 0.2);
  EXPECT_GT(right.RightRms(), 1.5 * right.LeftRms());
  // Mirrored positions at the same distance give the same overall level.
  EXPECT_NEAR(right.Rms() / left.Rms(), 1.0, 0.05);

  // Far beyond the event's maximum distance: silent
  cue.SetPosition(camera, camera + Vector3(0.0f, 7000.0f, 0.0f));
  // 7000 units up is about 58 in audio space.
  EXPECT_LT(Render(*audio_, 0.2).From(0.05).Rms(), 1e-6);
}

TEST_F(SoundCueTest, ParametersDriveTheirTargets)
{
  const EventParameter level{"level", 1.0f, 0.0f};
  const EventParameter muffle{"muffle", 1.0f, 0.0f};
  SoundCue cue("event:/param");
  audio_->OnUpdate();
  cue.Play(2);
  const double full = Render(*audio_, 0.2).From(0.1).Rms();

  cue.SetParameter(level, 0.25f);
  // The level parameter scales amplitude directly: 0.25 gives a quarter of the reference.
  EXPECT_NEAR(Render(*audio_, 0.2).From(0.1).Rms() / full, 0.25, 0.01);

  // One-shots take the own instance's parameter values
  cue.Stop(false);
  cue.Play(1);
  cue.SetParameter(level, 1.0f);
  cue.SetParameter(muffle, 1.0f);
  cue.Play(0);
  // With muffle at 1 on the own instance, the one-shot takes it too, so both voices together stay
  // under 0.4 of the unmuffled level.
  EXPECT_LT(Render(*audio_, 0.2).From(0.1).Rms() / full, 2.0 * 0.2);

  // Music: "song" picks the section, changed on the next bar line and carried on from the same beat
  const EventParameter song{"song", 1.0f, 0.0f};
  cue.Stop(false);
  SoundCue music("event:/music");
  audio_->OnUpdate();
  music.Play(2);
  const Mix first = Render(*audio_, 1.5); // longer than the one-second sections: it loops
  // Section 0 carries the 300 Hz tone, section 1 the 1200 Hz tone.
  EXPECT_GT(first.From(1.2).Tone(300.0), 0.1);
  EXPECT_LT(first.From(1.2).Tone(1200.0), 0.01);
  music.SetParameter(song, 1.0f);
  const Mix second = Render(*audio_, 3.0);
  EXPECT_GT(second.From(2.0).Tone(1200.0), 0.1);
  EXPECT_LT(second.From(2.0).Tone(300.0), 0.01);
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(SoundCueTest, VolumeAppliesBelowTheMasterVolumeOnly)
{
  SoundCue cue("event:/loop");
  audio_->OnUpdate();
  audio_->SetVolume(0.5f);
  cue.Play(2);
  const double base = Render(*audio_, 0.2).From(0.1).Rms();
  cue.SetVolume(0.8f); // not below 0.5: stored only
  EXPECT_NEAR(Render(*audio_, 0.2).From(0.1).Rms() / base, 1.0, 0.01);
  EXPECT_EQ(cue.GetVolume(), 0.8f);
  cue.SetVolume(0.25f);
  // Below the master it takes effect: the level drops to a quarter of the base.
  EXPECT_NEAR(Render(*audio_, 0.2).From(0.1).Rms() / base, 0.25, 0.01);
}

TEST_F(SoundCueTest, CopiesTakeTheSettingsButNotThePlayback)
{
  SoundCue cue("event:/loop", false, 1);
  audio_->OnUpdate();
  cue.SetVolume(0.5f);
  cue.SetPitch(1.5f);
  cue.SetPosition({}, {120.0f, 0.0f, 0.0f});
  cue.Play(1);

  SoundCue copy(cue); // attached at once: the path is known
  EXPECT_TRUE(copy.IsAttached());
  EXPECT_EQ(copy.GetVolume(), 0.5f);
  EXPECT_EQ(copy.GetPitch(), 1.5f);
  EXPECT_EQ(copy.GetDefaultMode(), 1);
  // Settings carry over, but the copy is not started and its position stays at zero although the
  // original's x is 1.
  EXPECT_FALSE(copy.IsStarted());
  EXPECT_EQ(copy.GetAttributes().position.x, 0.0f);
  copy.Play(1);
  EXPECT_TRUE(copy.IsPlaying());
  cue.Stop(false);
  // Stopping the original leaves the copy's own instance playing.
  EXPECT_TRUE(copy.IsPlaying());
}

TEST_F(SoundCueTest, TheOldestVoiceIsStolenWhenAllAreBusy)
{
  std::vector<std::unique_ptr<SoundCue>> cues;
  // One cue more than the voices can hold, so the last Play must take a voice away.
  for (int i = 0; i < 257; ++i)
    cues.push_back(std::make_unique<SoundCue>("event:/loop"));
  audio_->OnUpdate();
  for (auto& cue : cues)
    cue->Play(2);
  audio_->OnUpdate();
  // The steal shows after the next update: the first cue started, the oldest, has lost its voice.
  EXPECT_FALSE(cues[0]->IsPlaying());
  EXPECT_TRUE(cues[1]->IsPlaying());
  EXPECT_TRUE(cues[256]->IsPlaying());
}

TEST_F(SoundCueTest, ALoopingCueFadesOutWhenDestroyed)
{
  auto cue = std::make_unique<SoundCue>("event:/loop");
  audio_->OnUpdate();
  cue->Play(2);
  Render(*audio_, 0.1);
  // Destroying the cue mid-loop fades it out, and 0.6 s later the mix is silent.
  cue.reset();
  EXPECT_LT(Render(*audio_, 0.7).From(0.6).Rms(), 1e-6);
}

TEST_F(SoundCueTest, EmittersCarryCuesAndCopiesPlayOnTheirOwn)
{
  ECS::AudioEmitters emitters;
  SoundCue& shot = emitters.Add("event:/loop");
  // Adding a path already held returns the existing cue rather than a second one.
  EXPECT_EQ(&emitters.Add("event:/loop"), &shot);
  EXPECT_EQ(emitters.Get("event:/loop"), &shot);
  EXPECT_EQ(emitters.Get("event:/tone"), nullptr);
  EXPECT_FALSE(shot.IsAutoPlay());
  // Emitter cues do not auto-play and default to mode 2.
  EXPECT_EQ(shot.GetDefaultMode(), 2);
  audio_->OnUpdate();

  std::unique_ptr<ECS::Component> copy(ECS::ComponentRegistrar::Copy(emitters));
  SoundCue* copied = static_cast<ECS::AudioEmitters&>(*copy).Get("event:/loop");
  ASSERT_NE(copied, nullptr);
  // The copy attaches at once because the manager already knows the path.
  EXPECT_TRUE(copied->IsAttached());
  shot.Play(2);
  copied->Play(2);
  shot.Stop(false);
  EXPECT_TRUE(copied->IsPlaying());
  // Stopping the original leaves the copy sounding, and the mix shows it.
  EXPECT_GT(Render(*audio_, 0.1).Rms(), 0.05);
}
