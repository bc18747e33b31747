// Sound cues and emitters on the platform-free engine alone: this program links velmor_core only.
// Without a backend every call is accepted and nothing plays; with one, the cue decides what each
// play mode asks of it

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Systems/Audio/AudioEmitters.h>
#include <Velmor/Systems/Audio/SoundCue.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
TEST(HeadlessSound, CuesAreAcceptedSilentlyAndKeepTheirSettings)
{
  ASSERT_EQ(SoundCue::GetBackend(), nullptr);
  SoundCue cue("event:/SFX/Player/Hurt", true, 1);
  cue.Play(0);
  cue.Play(2);
  cue.Start();
  cue.SetParameter({"intensity", 1.0f, 0.0f}, 0.5f);
  cue.Stop(true);
  EXPECT_FALSE(cue.IsPlaying());
  EXPECT_FALSE(cue.IsStarted());
  EXPECT_FALSE(cue.IsAttached());
  EXPECT_EQ(cue.GetMode(), 1) << "nothing played, so the mode stays";

  cue.SetVolume(0.4f);
  cue.SetPitch(1.5f);
  cue.SetMode(0);
  cue.SetPosition({500.0f, 300.0f, 0.0f}, {620.0f, 300.0f, 400.0f});
  EXPECT_EQ(cue.GetVolume(), 0.4f);
  EXPECT_EQ(cue.GetPitch(), 1.5f);
  EXPECT_EQ(cue.GetMode(), 0);
  EXPECT_EQ(cue.GetDefaultMode(), 0);
  EXPECT_FLOAT_EQ(cue.GetAttributes().position.x, 1.0f);
  EXPECT_FLOAT_EQ(cue.GetAttributes().position.z, 20.0f);

  const SoundCue copy(cue);
  EXPECT_EQ(copy.GetPath(), "event:/SFX/Player/Hurt");
  EXPECT_TRUE(copy.IsAutoPlay());
  EXPECT_EQ(copy.GetVolume(), 0.4f);
}

TEST(HeadlessSound, EmittersAreAComponentOfTheCore)
{
  std::unique_ptr<ECS::Component> made(ECS::ComponentRegistrar::Instantiate("AudioEmitters"));
  ASSERT_NE(dynamic_cast<ECS::AudioEmitters*>(made.get()), nullptr);
  auto& emitters = static_cast<ECS::AudioEmitters&>(*made);

  SoundCue& shot = emitters.Add("event:/SFX/Player/Attacks/shoot");
  EXPECT_EQ(&emitters.Add("event:/SFX/Player/Attacks/shoot"), &shot);
  EXPECT_EQ(emitters.Get("event:/nope"), nullptr);
  shot.SetVolume(0.5f);
  shot.Play(2);
  EXPECT_FALSE(shot.IsPlaying());

  std::unique_ptr<ECS::Component> copy(ECS::ComponentRegistrar::Copy(emitters));
  SoundCue* copied = static_cast<ECS::AudioEmitters&>(*copy).Get("event:/SFX/Player/Attacks/shoot");
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, &shot);
  EXPECT_EQ(copied->GetVolume(), 0.5f);
  EXPECT_EQ(copied->GetDefaultMode(), 2);
}

/// A backend that resolves every path at once and writes down what the cues ask of it; the own
/// instance ends when the test says so
struct RecordingBackend : SoundBackend
{
  RecordingBackend() { SoundCue::SetBackend(this); }
  ~RecordingBackend() override
  {
    for (SoundCue* cue : cues)
      Detach(*cue);
    SoundCue::SetBackend(nullptr);
  }

  void Register(SoundCue& cue) override
  {
    cues.push_back(&cue);
    calls.push_back("register");
    Attach(cue);
  }
  void Unregister(SoundCue& cue) override
  {
    std::erase(cues, &cue);
    calls.push_back("unregister");
  }
  void PlayOneShot(SoundCue&) override { calls.push_back("one-shot"); }
  void PlayOwn(SoundCue&) override
  {
    own = OwnInstance::Sounding;
    calls.push_back("play own");
  }
  bool StopOwn(SoundCue&, bool fade) override
  {
    calls.push_back(fade ? "fade own" : "stop own");
    const bool had = own != OwnInstance::None;
    own = OwnInstance::None;
    return had;
  }
  OwnInstance GetOwnInstance(SoundCue&) override { return own; }
  void ApplyVolume(SoundCue& cue) override { calls.push_back("volume " + std::to_string(cue.GetVolume())); }
  void ApplyAttributes(SoundCue&) override { calls.push_back("attributes"); }
  void SetParameter(SoundCue&, const char* name, float value) override
  {
    calls.push_back(std::string(name) + " " + std::to_string(value));
  }

  std::vector<SoundCue*> cues;
  std::vector<std::string> calls;
  OwnInstance own = OwnInstance::Ended;
};

// What the desktop's audio manager is asked for in each play mode, and when
TEST(HeadlessSound, TheCueTellsTheBackendWhatEachPlayModeMeans)
{
  RecordingBackend backend;
  {
    SoundCue cue("event:/loop", true, 1); // auto-play: starts once attached
    EXPECT_TRUE(cue.IsAttached());
    EXPECT_TRUE(cue.IsPlaying());
    cue.Play(1); // already started: nothing
    cue.Play(0);
    cue.Play(2);
    cue.Play(7); // unknown: nothing plays, yet the cue counts as started
    EXPECT_EQ(cue.GetMode(), 7);
    cue.SetVolume(0.25f);
    cue.SetParameter({"level", 1.0f, 0.0f}, 0.5f);
    cue.SetPosition({}, {120.0f, 0.0f, 0.0f});
    backend.own = SoundBackend::OwnInstance::Ended;
    EXPECT_FALSE(cue.IsPlaying());
    EXPECT_FALSE(cue.IsStarted());
    cue.SetVolume(0.5f); // not started: only stored
    cue.Play(1);
    cue.Stop(true);
    cue.Stop(false); // nothing left to stop
    EXPECT_FALSE(cue.IsPlaying());
  }
  EXPECT_THAT(backend.calls,
              ElementsAre("register", "play own", "one-shot", "play own", "volume 0.250000", "level 0.500000",
                          "attributes", "play own", "fade own", "stop own", "unregister"));
  EXPECT_THAT(backend.cues, IsEmpty());
}
} // namespace
