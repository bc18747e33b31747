// The onlookers behind the glass react to every death of a match, up to the kill that wins it

#include "GameTestSupport.h"

#include <Combat/HealthComponent.h>

#include <Velmor/Systems/Audio/SoundCue.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GameTesting;

namespace
{
/// Resolves every cue at once and notes each one-shot it is asked for, with what was set on the cue
struct HeardSounds : SoundBackend
{
  HeardSounds() { SoundCue::SetBackend(this); }
  ~HeardSounds() override
  {
    for (SoundCue* cue : cues)
      Detach(*cue);
    SoundCue::SetBackend(nullptr);
  }

  void Register(SoundCue& cue) override
  {
    cues.push_back(&cue);
    Attach(cue);
  }
  void Unregister(SoundCue& cue) override { std::erase(cues, &cue); }
  void PlayOneShot(SoundCue& cue) override
  {
    heard.push_back(cue.GetPath() + " " + std::to_string(cue.GetVolume()).substr(0, 3) + parameter);
    parameter.clear();
  }
  void PlayOwn(SoundCue&) override {}
  bool StopOwn(SoundCue&, bool) override { return false; }
  OwnInstance GetOwnInstance(SoundCue&) override { return OwnInstance::None; }
  void ApplyVolume(SoundCue&) override {}
  void ApplyAttributes(SoundCue&) override {}
  void SetParameter(SoundCue&, const char* name, float value) override
  {
    parameter = " " + std::string(name) + "=" + std::to_string(value).substr(0, 3);
  }

  /// The onlookers' sounds heard so far, forgetting everything else the match plays
  std::vector<std::string> Onlookers()
  {
    std::vector<std::string> out;
    for (const std::string& sound : heard)
      if (sound.starts_with("event:/SFX/scientists") || sound.starts_with("event:/SFX/Player/Dead"))
        out.push_back(sound);
    heard.clear();
    return out;
  }

  std::vector<SoundCue*> cues;
  std::vector<std::string> heard;
  std::string parameter;
};

const char* Death = "event:/SFX/Player/Dead 0.7";
const char* Reaction = "event:/SFX/scientists 1.0 intensity=1.0";

TEST(Onlookers, EachDeathSoundsAtOnceAndDrawsAReactionHalfASecondLater)
{
  HeardSounds sounds;
  GameWorld game;
  game.StartMatch(R"([{"name": "Ana", "id": 0, "source": 0}, {"name": "Bo", "id": 1, "source": 0}])",
                  R"("killsMax": 5)");
  game.Frame();
  sounds.Onlookers();

  game.Player(1).entity->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(1000.0f, 0, "shot"));
  EXPECT_EQ(sounds.Onlookers(), std::vector<std::string>{Death});
  game.Frames(30); // 480 ms
  EXPECT_TRUE(sounds.Onlookers().empty());
  game.Frames(2);
  EXPECT_EQ(sounds.Onlookers(), std::vector<std::string>{Reaction});
}

// The winning kill eradicates everybody else at once: only the winning kill is reacted to, and
// no death after it, credited to anybody or to nobody
TEST(Onlookers, TheWinningKillIsTheLastOneTheyReactTo)
{
  HeardSounds sounds;
  GameWorld game;
  game.StartMatch(R"([{"name": "Ana", "id": 0, "source": 0}, {"name": "Bo", "id": 1, "source": 0},
                      {"name": "Cy", "id": 2, "source": 0}])",
                  R"("killsMax": 1)");
  game.Frame();
  sounds.Onlookers();

  auto health = [&](int id) { return game.Player(id).entity->GetComponent<HealthComponent>(); };
  Entity* winner = game.Player(0).entity;
  health(1)->ApplyDamage(MakeVerbDamage(1000.0f, 0, "shot"));
  ASSERT_EQ(game.Player(2).stats.Get("deaths"), 1) << "Cy was eradicated";
  game.Frames(40);
  EXPECT_EQ(sounds.Onlookers(), (std::vector<std::string>{Death, Reaction}));

  winner->GetComponent<HealthComponent>()->ApplyDamage(
      std::make_shared<VerbEnvironment>(1000.0f, "dissolved"));
  ASSERT_EQ(game.Player(0).stats.Get("deaths"), 1);
  game.Frames(40);
  EXPECT_TRUE(sounds.Onlookers().empty());
}
} // namespace
