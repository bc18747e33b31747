// Scattershot and its mutations, charged on the right shoulder of SDL virtual joysticks in a match on
// the proving arena: the pellets, damage and speed of each charge, the fan, the cooldown, the
// recoil, pellets of two shooters crossing, and the sounds it plays

#include "PadMatchTest.h"

#include <Abilities/Scattershot/Scattershot.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Combat/DamageComponent.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Systems/Audio/SoundCue.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace GameTesting;

namespace
{
/// Records the paths of the one-shots the game plays
struct RecordedSounds : SoundBackend
{
  void Register(SoundCue& cue) override { Attach(cue); }
  void Unregister(SoundCue&) override {}
  void PlayOneShot(SoundCue& cue) override { played.push_back(cue.GetPath()); }
  void PlayOwn(SoundCue& cue) override { played.push_back(cue.GetPath()); }
  bool StopOwn(SoundCue&, bool) override { return false; }
  OwnInstance GetOwnInstance(SoundCue&) override { return OwnInstance::None; }
  void ApplyVolume(SoundCue&) override {}
  void ApplyAttributes(SoundCue&) override {}
  void SetParameter(SoundCue&, const char*, float) override {}

  /// How often the path was played
  long Count(const std::string& path) const { return std::count(played.begin(), played.end(), path); }

  std::vector<std::string> played;
};

const std::string ChargeSound = "event:/SFX/Player/Attacks/scatterCharge";
const std::string ManySound = "event:/SFX/Player/Attacks/scatterShootMany";
const std::string OneSound = "event:/SFX/Player/Attacks/scatterShootOne";

/// Ana on pad 0 and Bo on pad 1 both carry Scattershot, Ana's with the mutations a test gives. Ana
/// stands at the left facing right, Bo behind her and out of her way
class ScattershotTest : public PadMatchTest
{
protected:
  void SetUp() override { SoundCue::SetBackend(&sounds); }
  void TearDown() override { SoundCue::SetBackend(nullptr); }

  void StartWith(const std::string& mutations)
  {
    Start(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0,
               "abilities": [{"name": "Scattershot", "mutations": [)" +
          mutations + R"(]}]},
              {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1,
               "abilities": [{"name": "Scattershot", "mutations": []}]}])");
    PlaceStill(Ana(), -40, 0);
    PlaceStill(Bo(), -75, 45);
    game.Frame();
  }

  Entity* Ana() { return Creature(0); }
  Entity* Bo() { return Creature(1); }
  Scattershot* Scatter(int id = 0) { return AbilityOf<Scattershot>(id); }
  void Shoulder(int pad, bool down) { pads[pad].SetButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, down); }

  /// Pellets in flight, of whoever
  std::set<std::uint32_t> PelletIds()
  {
    std::set<std::uint32_t> ids;
    for (Entity* pellet : Projectiles())
      if (pellet->HasComponent<MineComponent>())
        ids.insert(pellet->GetUniqueID());
    return ids;
  }
  /// Holds Ana's button down for `hold` milliseconds (0: a tap of one frame) and lets go; the
  /// pellets that the release fired
  std::vector<Entity*> Shot(std::uint32_t hold)
  {
    const std::set<std::uint32_t> before = PelletIds();
    Shoulder(0, true);
    game.Frame();
    const std::uint32_t pressed = game.now;
    while (game.now - pressed < hold)
      game.Frame();
    Shoulder(0, false);
    game.Frame();
    std::vector<Entity*> fired;
    for (std::uint32_t id : PelletIds())
      if (!before.count(id))
        fired.push_back(game.world->GetEntityUnique(id));
    return fired;
  }
  /// Until Ana's cooldown is over
  void WaitReady()
  {
    while (!Scatter()->ready)
      game.Frame();
  }

  static float Speed(Entity* pellet) { return pellet->GetComponent<RigidBody2D>()->GetVelocity().Length(); }
  static float Damage(Entity* pellet) { return pellet->GetComponent<DamageComponent>()->Get()->amount; }
  /// Of its flight, in degrees from +x
  static float Heading(Entity* pellet)
  {
    const Vector2& velocity = pellet->GetComponent<RigidBody2D>()->GetVelocity();
    return std::atan2(velocity.y, velocity.x) * 180.0f / 3.14159265f;
  }

  RecordedSounds sounds;
};

struct Charge
{
  /// Milliseconds the button is held
  std::uint32_t hold;
  int pellets;
  float damage;
  float speed;
  /// Of each pellet's transform
  float scale;
};

struct ChargeTable
{
  const char* mutations;
  std::vector<Charge> charges;
};

class ScattershotCharges : public ScattershotTest, public ::testing::WithParamInterface<ChargeTable>
{
};

TEST_P(ScattershotCharges, EachStepTakesAPelletAndMakesTheRestHarderAndFaster)
{
  StartWith(GetParam().mutations);
  for (const Charge& charge : GetParam().charges)
  {
    SCOPED_TRACE(charge.hold);
    WaitReady();
    PlaceStill(Ana(), -40, 0);
    const std::vector<Entity*> fired = Shot(charge.hold);
    ASSERT_EQ(fired.size(), static_cast<std::size_t>(charge.pellets));
    for (Entity* pellet : fired)
    {
      EXPECT_FLOAT_EQ(Damage(pellet), charge.damage);
      EXPECT_EQ(pellet->GetComponent<DamageComponent>()->Get()->sender, 0);
      EXPECT_NEAR(Speed(pellet), charge.speed, 0.01f);
      EXPECT_FLOAT_EQ(pellet->GetTransform()->scale.x, charge.scale);
      // Heavier with the charge: one pellet of five is level 1, the single one level 5
      EXPECT_FLOAT_EQ(pellet->GetComponent<RigidBody2D>()->GetDensity(), 6.0f - charge.pellets);
    }
  }
}

/// A shot's own scale
const float S = 1.6f;
INSTANTIATE_TEST_SUITE_P(
    Scattershot, ScattershotCharges,
    ::testing::Values(
        // A step every 0.33 s: 10 damage and 90 a second for five pellets, 30 and 210 for one
        ChargeTable{"",
                    {{0, 5, 10, 90, S},
                     {500, 4, 15, 120, S},
                     {800, 3, 20, 150, S},
                     {1150, 2, 25, 180, S},
                     {1500, 1, 30, 210, 9.0f},
                     {4000, 1, 30, 210, 9.0f}}},
        ChargeTable{R"("Powershot")", {{0, 5, 20, 90, S}, {1500, 1, 40, 210, 9.0f}}},
        ChargeTable{R"("Bigshot")", {{0, 5, 10, 90, S * 1.5f}, {1500, 1, 30, 210, 9.0f}}},
        // Full after a second
        ChargeTable{R"("Quickshot")", {{600, 3, 20, 150, S}, {1100, 1, 30, 210, 9.0f}}},
        ChargeTable{R"("Coolshot")", {{1100, 1, 30, 210, 9.0f}}},
        // Only the first of Megashot, Coolshot, Bigshot, Quickshot and Powershot counts
        ChargeTable{R"("Powershot", "Quickshot")", {{1100, 1, 30, 210, 9.0f}}}));

TEST_F(ScattershotTest, ThePelletsFanOutOverTheArcAndNoneOfAnEvenFanFliesStraightAhead)
{
  StartWith("");
  struct Fan
  {
    std::uint32_t hold;
    std::vector<float> headings;
  };
  // 145° ÷ n between neighbours; an even fan turned by a quarter of 90° ÷ n
  const Fan fans[] = {{0, {-58.0f, -29.0f, 0.0f, 29.0f, 58.0f}},
                      {500, {-61.25f, -25.0f, 11.25f, 47.5f}},
                      {800, {-48.333f, 0.0f, 48.333f}},
                      {1150, {-50.0f, 22.5f}},
                      {1500, {0.0f}}};
  for (const Fan& fan : fans)
  {
    SCOPED_TRACE(fan.hold);
    WaitReady();
    PlaceStill(Ana(), -40, 0);
    std::vector<float> headings;
    for (Entity* pellet : Shot(fan.hold))
      headings.push_back(Heading(pellet));
    std::sort(headings.begin(), headings.end());
    ASSERT_EQ(headings.size(), fan.headings.size());
    for (std::size_t i = 0; i < headings.size(); ++i)
      EXPECT_NEAR(headings[i], fan.headings[i], 0.01f);
  }
}

struct Timing
{
  const char* mutations;
  /// From the press to the single pellet, milliseconds
  std::uint32_t fullAt;
  std::uint32_t cooldown;
};

class ScattershotTiming : public ScattershotTest, public ::testing::WithParamInterface<Timing>
{
};

TEST_P(ScattershotTiming, FullChargeAndTheCooldownWithoutAShot)
{
  const Timing& timing = GetParam();
  StartWith(timing.mutations);
  Scattershot* scatter = Scatter();

  // A frame reads the pad before its timers count it, so the press frame counts. Frames of 10 ms
  // end exactly on every step: a repeating timer starts each period afresh in the frame its last
  // one ended
  Shoulder(0, true);
  const std::uint32_t pressed = game.now;
  game.Frame(10);
  while (scatter->pellets > 1.0f && game.now - pressed < 5000)
    game.Frame(10);
  EXPECT_EQ(game.now - pressed, timing.fullAt);
  // Held on, it stays at one
  game.Frames(60);
  EXPECT_FLOAT_EQ(scatter->pellets, 1.0f);
  EXPECT_FALSE(scatter->GetChargeTimer().IsRunning());
  Shoulder(0, false);
  const std::uint32_t fired = game.now;
  game.Frame();
  ASSERT_FALSE(scatter->ready);

  // Taps while it cools down fire nothing
  while (game.now - fired + 32 < timing.cooldown)
  {
    ASSERT_TRUE(Shot(0).empty()) << "at " << game.now - fired;
    ASSERT_FALSE(scatter->ready) << "at " << game.now - fired;
  }
  game.Frames(2);
  EXPECT_TRUE(scatter->ready);
  EXPECT_EQ(Shot(0).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Scattershot, ScattershotTiming,
                         ::testing::Values(Timing{"", 1320, 2000}, Timing{R"("Coolshot")", 1000, 1340},
                                           Timing{R"("Quickshot")", 1000, 2000}));

TEST_F(ScattershotTest, AFullShotThrowsTheShooterBackFurtherThanATap)
{
  StartWith("");
  // Along x over the second after the shot
  auto pushed = [&](std::uint32_t hold)
  {
    WaitReady();
    PlaceStill(Ana(), -40, 0);
    game.Frame();
    const Vector2 start = WorldXY(Ana());
    Shot(hold);
    game.Frames(60);
    return WorldXY(Ana()) - start;
  };
  const Vector2 tap = pushed(0);
  const Vector2 full = pushed(1500);
  EXPECT_LT(tap.x, -5.0f);
  // Several times the creature's own width (12): level 5 against level 1
  EXPECT_LT(full.x, -30.0f);
  EXPECT_NEAR(full.x / tap.x, 5.0f, 0.25f);
  EXPECT_NEAR(full.y, 0.0f, 0.01f);
}

TEST_F(ScattershotTest, MegashotFiresOneBigPelletOnlyAtFullCharge)
{
  StartWith(R"("Megashot")");
  Scattershot* scatter = Scatter();
  Entity* indicator = scatter->GetIndicator();
  ASSERT_NE(indicator, nullptr);
  const Renderable* picture = indicator->GetComponent<Renderable>();
  EXPECT_EQ(picture->GetTexture(),
            ContentManager::Instance->Load<Texture2D>("Assets/Art/Ability/ScatterCharge1.png"));

  // Four steps of a second: one pellet of 60 at 210, three times a shot's size
  const std::vector<Entity*> fired = Shot(4100);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_FLOAT_EQ(Damage(fired[0]), 60.0f);
  EXPECT_NEAR(Speed(fired[0]), 210.0f, 0.01f);
  EXPECT_NEAR(Heading(fired[0]), 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(fired[0]->GetTransform()->scale.x, 9.0f);
  EXPECT_FLOAT_EQ(indicator->GetTransform()->scale.x, 3.0f);
  EXPECT_EQ(sounds.Count(ChargeSound), 4);
  EXPECT_EQ(sounds.Count(OneSound), 1);

  // Let go after two seconds: nothing flies, the shooter is thrown back all the same and the
  // cooldown runs
  WaitReady();
  PlaceStill(Ana(), -40, 0);
  std::uint32_t grown = 0;
  Shoulder(0, true);
  game.Frame();
  const std::uint32_t pressed = game.now;
  while (game.now - pressed < 2100)
  {
    game.Frame();
    grown = std::max(grown, static_cast<std::uint32_t>(indicator->GetTransform()->scale.x));
  }
  EXPECT_EQ(grown, 7u) << "half charged";
  const std::set<std::uint32_t> before = PelletIds();
  Shoulder(0, false);
  const std::uint32_t released = game.now;
  game.Frame();
  EXPECT_EQ(PelletIds(), before);
  EXPECT_LT(Ana()->GetComponent<RigidBody2D>()->GetPush().x, 0.0f);
  EXPECT_FALSE(scatter->ready);
  WaitReady();
  EXPECT_GE(game.now - released, 2000u);
  EXPECT_LT(game.now - released, 2016u);
}

TEST_F(ScattershotTest, PelletsOfTwoShootersPassThroughEachOther)
{
  StartWith("");
  // Their lines of fire cross at the arena's middle
  PlaceStill(Ana(), -30, -30, 3.14159265f / 4.0f);
  PlaceStill(Bo(), 30, -30, 3.0f * 3.14159265f / 4.0f);
  game.Frame();
  const std::set<std::uint32_t> before = PelletIds();
  Shoulder(0, true);
  Shoulder(1, true);
  game.Frames(95);
  Shoulder(0, false);
  Shoulder(1, false);
  game.Frame();
  std::vector<Entity*> fired;
  for (std::uint32_t id : PelletIds())
    if (!before.count(id))
      fired.push_back(game.world->GetEntityUnique(id));
  ASSERT_EQ(fired.size(), 2u);
  Entity* anas = fired[0]->GetComponent<PlayerCreatorComponent>()->creator == 0 ? fired[0] : fired[1];
  Entity* bos = anas == fired[0] ? fired[1] : fired[0];
  const Vector2 anasVelocity = anas->GetComponent<RigidBody2D>()->GetVelocity();
  const Vector2 bosVelocity = bos->GetComponent<RigidBody2D>()->GetVelocity();

  // About 42 each to the middle at 210 a second: past it after a third of a second
  game.Frames(20);
  ASSERT_FALSE(anas->IsDeleting());
  ASSERT_FALSE(bos->IsDeleting());
  EXPECT_EQ(anas->GetComponent<RigidBody2D>()->GetVelocity(), anasVelocity);
  EXPECT_EQ(bos->GetComponent<RigidBody2D>()->GetVelocity(), bosVelocity);
  EXPECT_GT(WorldXY(anas).x, 5.0f);
  EXPECT_LT(WorldXY(bos).x, -5.0f);
}

TEST_F(ScattershotTest, ATapSoundsABurstAndEachChargeStepSounds)
{
  StartWith("");
  Shot(0);
  EXPECT_EQ(sounds.played, std::vector<std::string>{ManySound});
  sounds.played.clear();
  WaitReady();
  Shot(800);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{ChargeSound, ChargeSound, ManySound}));
}

TEST_F(ScattershotTest, APressAfterAReleaseThatWentUnheardStartsAFreshCharge)
{
  StartWith("");
  Scattershot* scatter = Scatter();
  Shoulder(0, true);
  game.Frames(25);
  ASSERT_FLOAT_EQ(scatter->pellets, 4.0f);
  // Stunned while letting go: the charge runs on unheard
  Abilities(0).DisableAbilities(HoldCause::Stun);
  Shoulder(0, false);
  game.Frame();
  Abilities(0).EnableAbilities(HoldCause::Stun);

  // One charge of four steps, not the old one's three on top of it
  const std::vector<Entity*> fired = Shot(1500);
  EXPECT_FLOAT_EQ(scatter->pellets, 5.0f) << "ready for the next charge";
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_FLOAT_EQ(Damage(fired[0]), 30.0f);
  EXPECT_NEAR(Speed(fired[0]), 210.0f, 0.01f);
}
} // namespace
