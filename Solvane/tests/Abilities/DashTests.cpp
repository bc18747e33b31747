// Dash and its mutations, pressed on SDL virtual joysticks in a match on the proving arena

#include "GameTestSupport.h"
#include "InputTestSupport.h"

#include <Abilities/Dash/Dash.h>
#include <Abilities/PlayerComponent.h>
#include <Combat/HealthComponent.h>
#include <Players/TeamColours.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

#include <string>

using namespace GameTesting;
using InputTesting::VirtualJoystick;

namespace
{
/// Ana on pad 0 carries Dash with the mutations a test gives, Bo on pad 1 and Cy on pad 2 stand
/// wherever a test puts them. The proving arena's walls are 110 from its centre along x
class DashTest : public ::testing::Test
{
protected:
  void Start(const std::string& mutations = "")
  {
    game.Frame();
    game.StartMatch(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0,
                         "abilities": [{"name": "Dash", "mutations": [)" +
                        mutations + R"(]}]},
                        {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1},
                        {"name": "Cy", "id": 2, "source": 1, "gamepadIndex": 2}])",
                    R"("cheats": true)");
    PlaceStill(Ana(), 0, 0);
    PlaceStill(Player(1), 0, 50);
    PlaceStill(Player(2), 0, -50);
    Step();
  }

  Entity* Player(int id) { return game.Player(id).entity; }
  Entity* Ana() { return Player(0); }
  Dash* AnasDash() { return Ana()->GetComponent<PlayerComponent>()->GetAbilities().Get<Dash>(); }
  float HealthOf(int id) { return Player(id)->GetComponent<HealthComponent>()->GetHealth(); }

  /// One frame, counting the dashes that start in it
  void Step()
  {
    game.Frame();
    Dash* dash = Ana() ? AnasDash() : nullptr;
    const bool now = dash && dash->dashing;
    if (now && !wasDashing)
      ++dashesStarted;
    wasDashing = now;
  }
  void Steps(int count)
  {
    for (int i = 0; i < count; ++i)
      Step();
  }
  void For(float seconds)
  {
    const std::uint32_t end = game.now + static_cast<std::uint32_t>(seconds * 1000.0f);
    while (game.now < end)
      Step();
  }
  void Click(VirtualJoystick& on, SDL_GameControllerButton button)
  {
    on.SetButton(button, true);
    Step();
    on.SetButton(button, false);
    Step();
  }
  void PressDash() { Click(pads[0], SDL_CONTROLLER_BUTTON_LEFTSHOULDER); }
  Color NeuronTint(int side) { return AnasDash()->GetNeuron(side)->GetComponent<Renderable>()->GetTint(); }

  VirtualJoystick pads[3];
  GameWorld game;
  int dashesStarted = 0;
  bool wasDashing = false;
};

TEST_F(DashTest, ADashThrowsTheCreatureForwardThenRecharges)
{
  Start();
  const Color team = GetTeamColour(game.Player(0).teamID);
  ASSERT_NE(AnasDash()->GetNeuron(0), nullptr);
  EXPECT_EQ(NeuronTint(0), team);
  EXPECT_EQ(NeuronTint(1), team);
  EXPECT_EQ(AnasDash()->GetNeuron(1)->GetTransform()->GetParent(), Ana()->GetTransform());
  const float maxSpeed = Ana()->GetComponent<RigidBody2D>()->GetMaxSpeed();

  const Vector2 from = WorldXY(Ana());
  PressDash();
  EXPECT_TRUE(AnasDash()->dashing);
  EXPECT_FALSE(AnasDash()->ready);
  const Color dimmed(team.r * 0.6f, team.g * 0.6f, team.b * 0.6f, team.a);
  EXPECT_EQ(NeuronTint(0), dimmed);
  EXPECT_EQ(NeuronTint(1), dimmed);
  For(0.5f);
  EXPECT_FALSE(AnasDash()->dashing);
  EXPECT_FLOAT_EQ(Ana()->GetComponent<RigidBody2D>()->GetMaxSpeed(), maxSpeed);
  const Vector2 landed = WorldXY(Ana());
  // Along her facing (+x), as far as the body's move carries it undisturbed: half the distance
  EXPECT_NEAR(landed.x - from.x, AnasDash()->dashDistance / 2.0f, 1.5f);
  EXPECT_NEAR(landed.y, from.y, 0.5f);

  // Presses during the recharge do nothing
  PressDash();
  For(1.0f);
  EXPECT_NEAR(WorldXY(Ana()).x, landed.x, 0.5f);
  EXPECT_EQ(dashesStarted, 1);
  EXPECT_FALSE(AnasDash()->ready);
  For(1.0f);
  EXPECT_TRUE(AnasDash()->ready);
  EXPECT_EQ(NeuronTint(1), team);
  PressDash();
  EXPECT_EQ(dashesStarted, 2);
}

TEST_F(DashTest, TheCheatRechargeReadiesTheNextDashAtOnce)
{
  Start();
  PressDash();
  For(0.5f);
  ASSERT_FALSE(AnasDash()->ready);
  // Without cheats the reset is ignored
  Click(pads[0], SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_FALSE(AnasDash()->ready);
  Click(pads[0], SDL_CONTROLLER_BUTTON_BACK);
  Click(pads[0], SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_TRUE(AnasDash()->ready);
  EXPECT_EQ(NeuronTint(0), GetTeamColour(game.Player(0).teamID));
  PressDash();
  EXPECT_EQ(dashesStarted, 2);
}

TEST_F(DashTest, DoubleDashesAgainOnlyOnAPressAfterItsWindow)
{
  Start(R"("Double")");
  struct Case
  {
    float gap;
    int dashes;
  };
  for (const Case& c : {Case{1.2f, 2}, Case{0.5f, 1}, Case{0.9f, 1}})
  {
    SCOPED_TRACE(c.gap);
    dashesStarted = 0;
    PressDash();
    // The press takes two frames of its own
    For(c.gap - 0.032f);
    PressDash();
    For(0.5f);
    EXPECT_EQ(dashesStarted, c.dashes);
    // After a lone dash a second one stays ready; after two, nothing is until the recharge, which
    // counts from the last dash and then starts the pair afresh
    EXPECT_EQ(AnasDash()->ready, c.dashes == 1);
    const float sinceLast = c.dashes == 2 ? 0.5f : c.gap + 0.5f;
    For(2.5f - sinceLast - 0.1f);
    EXPECT_EQ(AnasDash()->ready, c.dashes == 1);
    EXPECT_GT(AnasDash()->doublePresses, 0);
    For(0.2f);
    EXPECT_TRUE(AnasDash()->ready);
    EXPECT_EQ(AnasDash()->doublePresses, 0);
  }
}

TEST_F(DashTest, RushIsInvulnerableForTheDashAlone)
{
  Start(R"("Rush")");
  HealthComponent* health = Ana()->GetComponent<HealthComponent>();
  PressDash();
  EXPECT_TRUE(health->IsInvulnerable());
  health->ApplyDamage(MakeVerbDamage(40.0f, 1, "shot"));
  EXPECT_FLOAT_EQ(health->GetHealth(), 100.0f);
  For(0.35f);
  EXPECT_TRUE(health->IsInvulnerable());
  For(0.1f);
  EXPECT_FALSE(health->IsInvulnerable());
  health->ApplyDamage(MakeVerbDamage(40.0f, 1, "shot"));
  EXPECT_FLOAT_EQ(health->GetHealth(), 60.0f);
}

/// The mutations as the lobby writes them into the configuration
class DashByMutation : public DashTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(DashByMutation, ACreatureKilledMidDashStaysDeadWhenTheDashEnds)
{
  Start(GetParam());
  Entity* body = Ana();
  HealthComponent* health = body->GetComponent<HealthComponent>();
  PressDash();
  // Bo finishes her in the middle of the dash (through a rush's invulnerability)
  health->SetInvulnerable(false);
  health->ApplyDamage(MakeVerbDamage(150.0f, 1, "shot"));
  ASSERT_EQ(game.Player(0).entity, nullptr);
  ASSERT_EQ(game.Player(1).stats.Get("kills"), 1);
  For(0.5f);
  EXPECT_TRUE(health->IsInvulnerable()) << "the dying body must not be hit again";
  EXPECT_TRUE(body->GetComponent<PlayerComponent>()->GetAbilities().Get<Dash>()->IsDisabled());
  health->ApplyDamage(MakeVerbDamage(150.0f, 2, "shot"));
  EXPECT_EQ(game.Player(0).stats.Get("deaths"), 1);
  EXPECT_EQ(game.Player(2).stats.Get("kills"), 0);
}

INSTANTIATE_TEST_SUITE_P(Dashes, DashByMutation,
                         ::testing::Values("", R"("Rush")", R"("Blink")", R"("Ram")"));

struct RamCase
{
  const char* mutations;
  float damage;
};

class DashRam : public DashTest, public ::testing::WithParamInterface<RamCase>
{
};

TEST_P(DashRam, RamHurtsEachCreatureItMeetsOnce)
{
  // Bo and Cy side by side just ahead of Ana: the dash reaches both
  Start(GetParam().mutations);
  PlaceStill(Player(1), 16, 6);
  PlaceStill(Player(2), 16, -6);
  Step();
  PressDash();
  For(0.6f);
  EXPECT_FLOAT_EQ(HealthOf(1), 100.0f - GetParam().damage);
  EXPECT_FLOAT_EQ(HealthOf(2), 100.0f - GetParam().damage);
  EXPECT_FLOAT_EQ(HealthOf(0), 100.0f);
  // Touching them after the dash hurts nobody
  PlaceStill(Ana(), 6, 0);
  For(0.3f);
  EXPECT_FLOAT_EQ(HealthOf(1), 100.0f - GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Dashes, DashRam,
                         ::testing::Values(RamCase{R"("Ram")", 15.0f}, RamCase{"", 0.0f},
                                           RamCase{R"("Double")", 0.0f}, RamCase{R"("Double", "Ram")", 15.0f},
                                           RamCase{R"("Rush", "Ram")", 15.0f}));

struct BlinkCase
{
  const char* name;
  float startX;
  /// Where the jump lands, given the creature's size (the larger of its world scale's x and y)
  float (*landing)(float size);
};

class DashBlink : public DashTest, public ::testing::WithParamInterface<BlinkCase>
{
};

TEST_P(DashBlink, BlinkJumpsItsLengthOrStopsACreatureShortOfAWall)
{
  Start(R"("Blink", "Rush")");
  PlaceStill(Ana(), GetParam().startX, 0);
  Step();
  const Vector3& scale = Ana()->GetTransform()->GetWorldScale();
  const float expected = GetParam().landing(std::max(scale.x, scale.y));
  PressDash();
  // Gathering: it drifts forward, not yet invulnerable
  EXPECT_FALSE(Ana()->GetComponent<HealthComponent>()->IsInvulnerable());
  EXPECT_FALSE(AnasDash()->dashing);
  while (!AnasDash()->dashing)
    Step();
  // The jump's frame moves it on by one step at the dash's speed
  EXPECT_NEAR(WorldXY(Ana()).x, expected, 0.6f);
  EXPECT_NEAR(WorldXY(Ana()).y, 0.0f, 0.01f);
  EXPECT_TRUE(Ana()->GetComponent<HealthComponent>()->IsInvulnerable());
  For(0.5f);
  EXPECT_FALSE(Ana()->GetComponent<HealthComponent>()->IsInvulnerable());
  EXPECT_FALSE(AnasDash()->dashing);
}

INSTANTIATE_TEST_SUITE_P(Dashes, DashBlink,
                         ::testing::Values(BlinkCase{"Open", 0.0f, [](float) { return 31.25f; }},
                                           // The wall's face is at 110
                                           BlinkCase{"Wall", 100.0f,
                                                     [](float size) { return 110.0f - size; }}),
                         [](const ::testing::TestParamInfo<BlinkCase>& info)
                         { return std::string(info.param.name); });
} // namespace
