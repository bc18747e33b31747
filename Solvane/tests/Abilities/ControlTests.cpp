// Control: movement and facing from sticks and keys, the debug cheats and the stun

#include "PadMatchTest.h"

#include <Abilities/Control/Control.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>
#include <Players/PlayerCreatorComponent.h>
#include <Players/TeamColours.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

using namespace GameTesting;

namespace
{
using ControlTest = KeyboardAndPadsTest;

// M switches the cheats on. Before it, L and N change nothing, so health stays at 100 - 60 = 40
// and there are no kills. After it, L heals to full and N kills, and the kill is counted on player
// 0's own stats.
TEST_F(ControlTest, CheatsHealAndKillOnlyWhenSwitchedOn)
{
  // Collects the message of every GM_PLAYER_DIED event, so the test can check how many deaths
  // there were and what they said.
  struct Deaths
  {
    void onDied(void*, PlayerDiedArgs* args) { messages.push_back(args->damage->GetMessage()); }
    std::vector<std::string> messages;
  } deaths;
  game.mode->Connect(GM_PLAYER_DIED, &deaths, &Deaths::onDied);
  HealthComponent* health = game.Player(0).entity->GetComponent<HealthComponent>();
  // 60 damage with sender 1, leaving 40 of 100 for the heal to restore.
  health->ApplyDamage(MakeVerbDamage(60.0f, 1, "shot"));

  Tap(SDL_SCANCODE_L);
  Tap(SDL_SCANCODE_N);
  EXPECT_FLOAT_EQ(health->GetHealth(), 40.0f);
  EXPECT_EQ(game.Player(0).stats.Get("kills"), 0);

  Tap(SDL_SCANCODE_M);
  Tap(SDL_SCANCODE_L);
  EXPECT_FLOAT_EQ(health->GetHealth(), 100.0f);
  Tap(SDL_SCANCODE_N);
  EXPECT_EQ(game.Player(0).stats.Get("kills"), 1);
  // Exactly one death is reported, and it carries the cheat's message rather than the shot's verb.
  EXPECT_EQ(deaths.messages, std::vector<std::string>{"{sender} cheated"});
}

TEST_F(ControlTest, TheCheatHealIsNobodysDamage)
{
  // Pat hurts Kim, Kim heals by the cheat, then the arena finishes Kim: the kill is Pat's
  PlayerInformation& kim = game.Player(0);
  Entity* body = kim.entity;
  HealthComponent* health = body->GetComponent<HealthComponent>();
  health->ApplyDamage(MakeVerbDamage(60.0f, 1, "shot"));
  // Thirty frames let the bleed from the shot stop, so the check after the heal shows that the
  // heal does not restart it.
  game.Frames(30);
  ParticleEmitter* blood = body->GetComponent<PlayerComponent>()->GetBloodParticles();
  ASSERT_FALSE(blood->emit);

  Tap(SDL_SCANCODE_M);
  // Clearing the log means only the messages the heal sends are counted.
  game.log.messages.clear();
  Tap(SDL_SCANCODE_L);
  EXPECT_FLOAT_EQ(health->GetHealth(), 100.0f);
  EXPECT_FALSE(blood->emit) << "a heal does not bleed";
  const std::vector<Json> bars = game.log.Messages("player-health");
  ASSERT_EQ(bars.size(), 1u);
  // The health bar is reported as a fraction: 100 of 100 gives 1.0.
  EXPECT_EQ(bars[0]["health"].number_value(), 1.0);
  // The heal does not replace the last player damage, so Pat (sender 1) stays on record.
  EXPECT_EQ(health->GetLastDamage(DAMAGE_PLAYER)->sender, 1);

  // 200 environment damage kills. The kill goes to the sender of the last player damage, which is
  // Pat, and not to Kim.
  health->ApplyDamage(std::make_shared<VerbEnvironment>(200.0f, "dissolved"));
  EXPECT_EQ(game.Player(1).stats.Get("kills"), 1);
  EXPECT_EQ(kim.stats.Get("kills"), 0);
}

TEST_F(ControlTest, SticksMoveAndTurnAPadPlayer)
{
  Entity* pat = game.Player(1).entity;
  // Pad 0 drives player 1. 16384 of 32767 is about half, so the move direction's x is near 0.5. A
  // full negative right Y gives a facing of π/2.
  pads[0].SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 16384);
  pads[0].SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  game.Frame();
  CharacterController* controller = pat->GetComponent<CharacterController>();
  EXPECT_TRUE(controller->IsMoving());
  EXPECT_NEAR(controller->GetDirection().x, 0.5f, 0.01f);
  EXPECT_NEAR(pat->GetTransform()->rotation.z, 3.1415927f / 2.0f, 1e-4f);
  // The other pad's player stands still
  EXPECT_FALSE(game.Player(2).entity->GetComponent<CharacterController>()->IsMoving());

  // With the left stick at rest the creature stops, but the right stick still reads full, so the
  // facing stays.
  pads[0].SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  game.Frame();
  EXPECT_FALSE(controller->IsMoving());
  // Letting the right stick go keeps the facing
  EXPECT_NEAR(pat->GetTransform()->rotation.z, 3.1415927f / 2.0f, 1e-4f);
}

TEST_F(ControlTest, APadPulledOutMidRunLeavesItsCreatureStanding)
{
  Entity* pat = game.Player(1).entity;
  CharacterController* controller = pat->GetComponent<CharacterController>();
  pads[0].SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  game.Frames(30);
  ASSERT_TRUE(controller->IsMoving());

  pads[0].Unplug();
  // Two frames are enough for the unplug to reach the game, after which pad 0 has no state.
  game.Frames(2);
  ASSERT_EQ(game.gamepads->GetState(0), nullptr);
  EXPECT_FALSE(controller->IsMoving());
  // Played on without the pad, the creature comes to rest where it was
  game.Frames(60);
  const Vector3 rested = pat->GetTransform()->GetWorldPosition();
  game.Frames(30);
  EXPECT_NEAR(pat->GetTransform()->GetWorldPosition().x, rested.x, 0.01f);
}

TEST_F(ControlTest, AStunSpinsItsImageAndIgnoresAnotherUntilItEnds)
{
  Entity* pat = game.Player(1).entity;
  Control* control = pat->GetComponent<PlayerComponent>()->GetAbilities().Get<Control>();
  // A 1 s stun.
  control->Stun(1.0f);
  ASSERT_TRUE(control->IsStunned());
  // The newest child: after the collider and the blood emitter
  Entity* image = pat->GetTransform()->GetChildren().back()->GetEntity();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetComponent<Renderable>()->GetTint(), GetTeamColour(1));

  // This 5 s stun arrives while the first is running. If it replaced the first, Pat would still be
  // stunned at the check after 65 frames.
  control->Stun(5.0f);
  game.Frames(30);
  const float turned = image->GetTransform()->rotation.z;
  // After 30 frames of 16 ms the image has turned part of the way round in the negative direction.
  // The angle is read in the range 0 to 2π, so it falls between 3 and 6.2.
  EXPECT_GT(turned, 3.0f); // going the negative way round from 0
  EXPECT_LT(turned, 6.2f);
  // 65 frames of 16 ms make 1040 ms, just past the first stun's one second.
  game.Frames(35);
  // The second stun was ignored: the first one's second is over
  EXPECT_FALSE(control->IsStunned());
  EXPECT_TRUE(control->stunnable);
  EXPECT_TRUE(image->IsDeleting() || !image->IsActive());
}

TEST_F(ControlTest, TouchingAStunningThingStunsForItsDurationUnlessItIsTheTouchersOwn)
{
  // Pat (player 1) walks into things of Kim's (0), his own and nobody's
  struct Case
  {
    const char* what;
    bool stuns;
    int creator;
    bool stunned;
  };
  // A creator of -1 means the thing gets no PlayerCreatorComponent at all.
  const Case cases[] = {
      {"a stunning thing of nobody's", true, -1, true},
      {"a stunning thing of Kim's", true, 0, true},
      {"a stunning thing of Pat's own", true, 1, false},
      {"a thing that does not stun", false, -1, false},
  };
  Entity* pat = game.Player(1).entity;
  Control* control = pat->GetComponent<PlayerComponent>()->GetAbilities().Get<Control>();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Each case needs Pat unstunned. The previous stunning case waits 38 frames, which outlasts
    // its 0.5 s stun.
    ASSERT_FALSE(control->IsStunned());
    Entity* thing = game.world->CreateEntity();
    thing->GetTransform()->SetPosition(pat->GetTransform()->GetWorldPosition());
    // Placed on Pat and scaled by 3 so the two bodies overlap at once.
    thing->GetTransform()->SetScale(Vector3(3.0f, 3.0f, 1.0f));
    RigidBody2D* body = new RigidBody2D();
    body->AddCollider(new Collider(new Ellipse()));
    body->SetBodyType(BodyType::Static);
    thing->AddComponent(body);
    if (c.stuns)
      thing->AddComponent(new StunComponent(0.5f));
    if (c.creator >= 0)
      thing->AddComponent(new PlayerCreatorComponent(c.creator));
    game.Frames(3);
    EXPECT_EQ(control->IsStunned(), c.stunned);
    // Deleted so the next case meets only its own thing.
    thing->Delete();
    if (!c.stunned)
      continue;
    // The image spins on Pat in his colour for the component's half second
    Entity* image = pat->GetTransform()->GetChildren().back()->GetEntity();
    EXPECT_EQ(image->GetComponent<Renderable>()->GetTint(), GetTeamColour(1));
    EXPECT_FALSE(control->stunnable);
    // 3 + 22 frames at 16 ms make 400 ms, still inside the 0.5 s stun.
    game.Frames(22);
    EXPECT_TRUE(control->IsStunned()) << "after 0.4 s";
    // 38 frames make 608 ms, past the stun.
    game.Frames(13);
    EXPECT_FALSE(control->IsStunned()) << "after 0.6 s";
    EXPECT_TRUE(control->stunnable);
  }
}

TEST(ControlKeys, FirstMatchOfTheHeldKeys)
{
  struct Case
  {
    bool w, a, s, d;
    bool moving;
    float degrees;
  };
  // Angles count from +x: d is 0, w is 90, a is 180 and s is 270. For opposite keys held together,
  // w wins over s and a wins over d. With all four held, the result is w+a's 135.
  const Case cases[] = {
      {true, true, false, false, true, 135},  {true, false, false, true, true, 45},
      {false, true, true, false, true, 225},  {false, false, true, true, true, 315},
      {true, false, false, false, true, 90},  {false, true, false, false, true, 180},
      {false, false, true, false, true, 270}, {false, false, false, true, true, 0},
      {true, false, true, false, true, 90},   {false, true, false, true, true, 180},
      {true, true, true, true, true, 135},    {false, false, false, false, false, 0},
  };
  for (const Case& c : cases)
  {
    float degrees = 0.0f;
    EXPECT_EQ(Control::KeyboardAngle(c.w, c.a, c.s, c.d, degrees), c.moving);
    // The key flags are printed so a failure names its case.
    EXPECT_EQ(degrees, c.degrees) << c.w << c.a << c.s << c.d;
  }
}
} // namespace
