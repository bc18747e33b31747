// Shield: the bubble raised with A on SDL virtual joysticks in a match on the proving arena, what it
// soaks up and lets through, its break, and its mutations (Pop, Push, Stun, Reflect)

#include "GameTestSupport.h"
#include "InputTestSupport.h"

#include <Abilities/Control/Control.h>
#include <Abilities/Laser/Laser.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/Projectile.h>
#include <Abilities/Shield/Shield.h>
#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>
#include <Players/TeamColours.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace GameTesting;
using InputTesting::VirtualJoystick;

namespace
{
/// Ana on pad 0 carries Shield with the mutations a test gives; Bo (pad 1), Cy (pad 2) and Di
/// (pad 3) stand far off with what a test gives them, unless a test moves them
class ShieldTest : public ::testing::Test
{
protected:
  void Start(const std::string& mutations = "", const std::string& boAbilities = "",
             const std::string& cyAbilities = "")
  {
    game.Frame();
    game.StartMatch(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0,
                         "abilities": [{"name": "Shield", "mutations": [)" +
                        mutations + R"(]}]},
                        {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1, "abilities": [)" +
                        boAbilities + R"(]},
                        {"name": "Cy", "id": 2, "source": 1, "gamepadIndex": 2, "abilities": [)" +
                        cyAbilities + R"(]},
                        {"name": "Di", "id": 3, "source": 1, "gamepadIndex": 3}])",
                    R"("cheats": true)");
    PlaceStill(Ana(), 0, 0);
    PlaceStill(Player(1), 0, 90);
    PlaceStill(Player(2), 0, -90);
    PlaceStill(Player(3), -90, 0);
    game.Frame();
  }

  Entity* Player(int id) { return game.Player(id).entity; }
  Entity* Ana() { return Player(0); }
  AbilityManager& Abilities(int id) { return Player(id)->GetComponent<PlayerComponent>()->GetAbilities(); }
  Shield* AnasShield() { return Abilities(0).Get<Shield>(); }
  HealthComponent* Health(int id) { return Player(id)->GetComponent<HealthComponent>(); }
  float HealthOf(int id) { return Health(id)->GetHealth(); }
  /// A hit of Bo's on the player, as a shot would deal it
  void Hit(int id, float amount) { Health(id)->ApplyDamage(MakeVerbDamage(amount, 1, "shot")); }
  void Click(VirtualJoystick& on, SDL_GameControllerButton button)
  {
    on.SetButton(button, true);
    game.Frame();
    on.SetButton(button, false);
    game.Frame();
  }
  /// A press of A (the shield acts on its release)
  void Press() { Click(pads[0], SDL_CONTROLLER_BUTTON_A); }
  /// Frames until that many milliseconds after `from`
  void Until(std::uint32_t from, std::uint32_t ms)
  {
    while (game.now - from < ms)
      game.Frame();
  }
  bool BubbleStands() { return AnasShield()->GetOuter() != nullptr && AnasShield()->GetInner() != nullptr; }

  VirtualJoystick pads[4];
  GameWorld game;
};

TEST_F(ShieldTest, AFreshBubbleSoaksUpASmallHitAndWobbles)
{
  Start();
  Hit(0, 20.0f);
  Press();
  Shield* shield = AnasShield();
  ASSERT_TRUE(shield->active);
  ASSERT_TRUE(BubbleStands());
  Entity* outer = shield->GetOuter();
  Entity* inner = shield->GetInner();
  // Both sit on the creature in the team colour
  for (Entity* bubble : {outer, inner})
  {
    EXPECT_EQ(bubble->GetTransform()->GetParent(), Ana()->GetTransform());
    EXPECT_FLOAT_EQ(bubble->GetComponent<Renderable>()->GetTint().g, GetTeamColour(0).g);
  }
  // A heal passes the bubble untouched
  Health(0)->ApplyDamage(MakeVerbDamage(-10.0f, 0, ""));
  EXPECT_FLOAT_EQ(HealthOf(0), 90.0f);
  EXPECT_FLOAT_EQ(shield->shieldHealth, 30.0f);

  Hit(0, 5.0f);
  EXPECT_FLOAT_EQ(HealthOf(0), 90.0f);
  EXPECT_FLOAT_EQ(shield->shieldHealth, 25.0f);
  const Vector3 outerRest = shield->GetSavedScale();
  const Vector3 innerRest = inner->GetTransform()->scale;
  game.Frame();
  EXPECT_NE(outer->GetTransform()->scale.x, outerRest.x) << "wobbling";
  game.Frames(7);
  // Back to their own sizes a hundred milliseconds on, and spinning against each other
  EXPECT_FLOAT_EQ(outer->GetTransform()->scale.x, outerRest.x);
  EXPECT_FLOAT_EQ(outer->GetTransform()->scale.y, outerRest.y);
  EXPECT_FLOAT_EQ(inner->GetTransform()->scale.x, innerRest.x);
  EXPECT_GT(inner->GetTransform()->rotation.z, 0.1f);
  EXPECT_LT(inner->GetTransform()->rotation.z, 1.0f);
  EXPECT_GT(outer->GetTransform()->rotation.z, 5.0f);
}

TEST_F(ShieldTest, ABigHitLetsTheRestThroughBreaksTheBubbleAndHitsDuringTheBreakPassWhole)
{
  Start();
  Press();
  Shield* shield = AnasShield();
  Hit(0, 40.0f);
  EXPECT_FLOAT_EQ(HealthOf(0), 90.0f);
  EXPECT_TRUE(shield->IsBreaking());
  const std::uint32_t broke = game.now;
  // A broken bubble soaks up nothing, and never lets more through than the hit
  Hit(0, 10.0f);
  EXPECT_FLOAT_EQ(HealthOf(0), 80.0f);
  Hit(0, 4.0f);
  EXPECT_FLOAT_EQ(HealthOf(0), 76.0f);
  Until(broke, 584);
  EXPECT_TRUE(BubbleStands());
  EXPECT_TRUE(shield->active);
  Until(broke, 620);
  EXPECT_FALSE(BubbleStands());
  EXPECT_FALSE(shield->active);
  Hit(0, 5.0f);
  EXPECT_FLOAT_EQ(HealthOf(0), 71.0f);
}

TEST_F(ShieldTest, TheBubbleLastsSixSecondsAndRisesOnceEveryCooldownUnlessTheCheatEndsIt)
{
  Start();
  Press();
  // Raised at the start of the release's frame
  const std::uint32_t raised = game.now - 16;
  Until(raised, 5980);
  EXPECT_FALSE(AnasShield()->IsBreaking());
  Until(raised, 6010);
  EXPECT_TRUE(AnasShield()->IsBreaking());
  Until(raised, 6700);
  EXPECT_FALSE(BubbleStands());
  // Not ready again until 10.1 s after it rose
  Press();
  EXPECT_FALSE(AnasShield()->active);
  Until(raised, 10150);
  Press();
  EXPECT_TRUE(AnasShield()->active);

  // The cheat end takes the bubble away at once and readies the next, with cheats on only
  for (const int cheats : {0, 1})
  {
    SCOPED_TRACE(cheats);
    game.Player(0).stats.Set("cheats-toggle", cheats);
    Click(pads[0], SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(BubbleStands(), cheats == 0);
    EXPECT_EQ(AnasShield()->ready, cheats == 1);
  }
  Press();
  EXPECT_TRUE(BubbleStands());
  EXPECT_FLOAT_EQ(AnasShield()->shieldHealth, 30.0f);
}

struct PopCase
{
  /// Bo's distance from Ana
  float distance;
  float boLoses;
};

TEST_F(ShieldTest, PopSharesAQuarterOfAQuarterOfWhatItSoakedUpWithThoseNearby)
{
  // Cy's own shield reflects: spared, however near
  Start(R"("Pop")", "", R"({"name": "Shield", "mutations": ["Reflect"]})");
  PlaceStill(Player(2), 0, -30);
  const PopCase cases[] = {{80.0f, 1.875f}, {80.5f, 0.0f}};
  for (const PopCase& c : cases)
  {
    SCOPED_TRACE(c.distance);
    PlaceStill(Player(1), c.distance, 0);
    const float bo = HealthOf(1);
    const float cy = HealthOf(2);
    game.Player(0).stats.Set("cheats-toggle", 1);
    Click(pads[0], SDL_CONTROLLER_BUTTON_DPAD_UP);
    Press();
    Hit(0, 10.0f);
    Hit(0, 20.0f);
    EXPECT_FLOAT_EQ(AnasShield()->popStore, 7.5f);
    EXPECT_FLOAT_EQ(HealthOf(0), 100.0f);
    EXPECT_TRUE(AnasShield()->IsBreaking());
    EXPECT_FLOAT_EQ(bo - HealthOf(1), c.boLoses);
    EXPECT_FLOAT_EQ(HealthOf(2), cy);
    // The release is Ana's: a kill by it would be hers
    if (c.boLoses > 0.0f)
    {
      EXPECT_EQ(Health(1)->GetLastDamage(DAMAGE_PLAYER)->sender, 0);
    }
  }
}

TEST_F(ShieldTest, APushWaveThrowsAndHurtsOnceThenEndsTheShieldHalfASecondLater)
{
  Start(R"("Push")");
  PlaceStill(Player(1), 16, 0);
  Press();
  game.Frames(5);
  EXPECT_FLOAT_EQ(HealthOf(1), 100.0f) << "the bubble alone pushes nobody";
  Press();
  const std::uint32_t waved = game.now;
  while (HealthOf(1) == 100.0f && game.now - waved < 300)
    game.Frame();
  EXPECT_FLOAT_EQ(HealthOf(1), 80.0f);
  Until(waved, 480);
  // Thrown straight away from the bubble, though the pad stands idle: half way to 2.3 times its
  // distance, as a move left alone goes
  EXPECT_GT(WorldXY(Player(1)).x, 25.0f);
  EXPECT_NEAR(WorldXY(Player(1)).y, 0.0f, 0.5f);
  EXPECT_FALSE(AnasShield()->IsBreaking());

  // Back in the wave it is neither hurt nor thrown again
  PlaceStill(Player(1), 14, 0);
  game.Frames(2);
  EXPECT_FLOAT_EQ(HealthOf(1), 80.0f);
  EXPECT_NEAR(WorldXY(Player(1)).x, 14.0f, 1.0f);
  Until(waved, 520);
  EXPECT_TRUE(AnasShield()->IsBreaking());
  Until(waved, 1150);
  EXPECT_FALSE(BubbleStands());
  EXPECT_FALSE(Abilities(1).AreAbilitiesDisabled()) << "no stun without \"Stun\"";
}

TEST_F(ShieldTest, StunWithPushHoldsTheThrownPlayersAbilitiesFromOneToThreeSeconds)
{
  Start(R"("Push", "Stun")");
  PlaceStill(Player(1), 16, 0);
  Press();
  Press();
  const std::uint32_t waved = game.now;
  while (HealthOf(1) == 100.0f && game.now - waved < 300)
    game.Frame();
  ASSERT_FLOAT_EQ(HealthOf(1), 80.0f);
  const std::uint32_t thrown = game.now;
  Control* control = Abilities(1).Get<Control>();
  struct Sample
  {
    std::uint32_t ms;
    bool disabled;
    bool stunImage;
  };
  const Sample samples[] = {{980, false, false}, {1020, true, true},  {2980, true, true},
                            {3020, false, true}, {3980, false, true}, {4020, false, false}};
  for (const Sample& sample : samples)
  {
    Until(thrown, sample.ms);
    EXPECT_EQ(Abilities(1).AreAbilitiesDisabledBy(HoldCause::Stun), sample.disabled) << sample.ms << " ms";
    EXPECT_EQ(control->IsStunned(), sample.stunImage) << sample.ms << " ms";
  }
  // The speed limit is back to what it was
  EXPECT_FLOAT_EQ(Player(1)->GetComponent<RigidBody2D>()->GetMaxSpeed(),
                  Player(1)->GetComponent<RigidBody2D>()->GetInitialMaxSpeed());
}

TEST_F(ShieldTest, StunWithoutPushDoesNothing)
{
  Start(R"("Stun")");
  PlaceStill(Player(1), 16, 0);
  Press();
  const std::uint32_t raised = game.now;
  Press();
  while (game.now - raised < 3500)
  {
    game.Frame();
    ASSERT_FALSE(Abilities(1).AreAbilitiesDisabled()) << game.now - raised << " ms";
  }
  EXPECT_FLOAT_EQ(HealthOf(1), 100.0f);
  EXPECT_TRUE(BubbleStands());
  EXPECT_FALSE(AnasShield()->IsBreaking());
}

TEST_F(ShieldTest, WhilePushingTheOthersShotsThatTouchTheBubbleAreGone)
{
  Start(R"("Push")");
  Press();
  Press();
  game.Frames(8);
  // Still shots inside the grown bubble, clear of Ana's body: Bo's and her own
  Entity* bos =
      FireShot(*Player(1), game.Player(1), Vector2(), Vector2(0, 13), 5.0f, ProjectileContact::Default);
  Entity* anas =
      FireShot(*Ana(), game.Player(0), Vector2(), Vector2(0, -13), 5.0f, ProjectileContact::Default);
  const std::uint32_t bosId = bos->GetUniqueID();
  const std::uint32_t anasId = anas->GetUniqueID();
  game.Frames(4);
  Entity* bo = game.world->GetEntityUnique(bosId);
  Entity* own = game.world->GetEntityUnique(anasId);
  EXPECT_TRUE(bo == nullptr || bo->IsDeleting());
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->IsDeleting());
  EXPECT_FLOAT_EQ(HealthOf(0), 100.0f);
}

/// Bo's laser at Ana's bubble: "Reflect" throws the beam back, a plain bubble lets it through to
/// the creature, where the bubble soaks it up
class ShieldBeam : public ShieldTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ShieldBeam, ABeamBouncesOffAReflectingBubbleAndIsSoakedUpByAPlainOne)
{
  const bool reflect = GetParam();
  Start(reflect ? R"("Reflect")" : "", R"({"name": "Laser", "mutations": []})");
  PlaceStill(Player(1), 40, 0, Math::Pi);
  Press();
  pads[1].SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  game.Frames(20);
  const std::vector<Vector2>& beam = Abilities(1).Get<Laser>()->GetBeamPoints();
  ASSERT_GE(beam.size(), 2u);
  EXPECT_FLOAT_EQ(HealthOf(0), 100.0f);
  if (reflect)
  {
    // Stopped at the bubble's edge, 9 from Ana, and straight back
    ASSERT_EQ(beam.size(), 3u);
    EXPECT_NEAR(beam[1].x, 9.0f, 0.2f);
    EXPECT_GT(beam[2].x, beam[1].x);
    EXPECT_FLOAT_EQ(AnasShield()->shieldHealth, 30.0f);
  }
  else
  {
    EXPECT_LT(beam[1].x, 6.0f);
    EXPECT_LT(AnasShield()->shieldHealth, 30.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shield, ShieldBeam, ::testing::Bool());
} // namespace
