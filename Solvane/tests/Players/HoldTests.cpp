// A creature is held by several causes at once: an ability that gives its claim back never frees a
// creature that the match still holds

#include "GameTestSupport.h"

#include <Abilities/AbilityManager.h>
#include <Abilities/Control/Control.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shoot/Shoot.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>

#include <Velmor/Systems/Utilities/Timer.h>

#include <gtest/gtest.h>

#include <functional>

using namespace GameTesting;

namespace
{
const char* TwoPlayers = R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 5},
                             {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 6}])";

TEST(Holds, AnAbilityEndingLeavesTheMatchsHoldInPlace)
{
  struct Case
  {
    const char* name;
    /// What the match does to Ana a moment after the abilities took their claims
    std::function<void(GameWorld&)> matchHolds;
    /// When the stun and the dash give their claims back, from their start
    int releaseMs;
  };
  const Case cases[] = {
      {"burst death",
       [](GameWorld& game) {
         game.Player(0).entity->GetComponent<HealthComponent>()->ApplyDamage(
             MakeVerbDamage(100.0f, 1, "shot"));
       },
       1000},
      {"fall-away",
       [](GameWorld& game)
       {
         game.Player(0).entity->GetComponent<HealthComponent>()->ApplyDamage(
             std::make_shared<VerbEnvironment>(100.0f, "dissolved"));
       },
       400},
      // Ana wins: the others are eradicated at once and everybody freezes under the crown 3 s later
      {"match won and frozen",
       [](GameWorld& game) {
         game.Player(1).entity->GetComponent<HealthComponent>()->ApplyDamage(
             MakeVerbDamage(100.0f, 0, "shot"));
       },
       3500},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameWorld game;
    game.StartMatch(TwoPlayers, R"("killsMax": 1)");
    Entity* ana = game.Player(0).entity;
    AbilityManager& abilities = ana->GetComponent<PlayerComponent>()->GetAbilities();
    CharacterController* controller = ana->GetComponent<CharacterController>();

    // A stun blast takes the abilities and a dash the controller, each giving its claim back on a
    // timer of the creature, as the abilities do
    abilities.DisableAbilities(HoldCause::Stun);
    controller->Lock(HoldCause::Dash);
    bool released = false;
    ana->GetTimers()
        .Create(TimeSpan(c.releaseMs))
        .Completed(
            [&]
            {
              abilities.EnableAbilities(HoldCause::Stun);
              controller->Unlock(HoldCause::Dash);
              released = true;
            });
    game.Frames(5, 16);
    c.matchHolds(game);
    while (!released)
      game.Frame(16);

    EXPECT_FALSE(abilities.AreAbilitiesDisabledBy(HoldCause::Stun));
    EXPECT_FALSE(controller->IsLockedBy(HoldCause::Dash));
    EXPECT_TRUE(controller->IsLocked()) << "the match still holds it";
    EXPECT_TRUE(abilities.Get<Control>()->IsDisabled());
    EXPECT_TRUE(abilities.Get<Shoot>()->IsDisabled());
    // Locked, the creature does not start again
    controller->SetMoving(true);
    EXPECT_FALSE(controller->IsMoving());
  }
}

TEST(Holds, OverlappingStunsEndWithTheLastOne)
{
  GameWorld game;
  game.StartMatch(TwoPlayers);
  Entity* ana = game.Player(0).entity;
  AbilityManager& abilities = ana->GetComponent<PlayerComponent>()->GetAbilities();
  Control* control = abilities.Get<Control>();

  // Two bombs' stuns of 3 s, the second a second after the first
  for (int bomb = 0; bomb < 2; ++bomb)
  {
    abilities.DisableAbilities(HoldCause::Stun);
    ana->GetTimers().Create(TimeSpan(3000)).Completed([&] { abilities.EnableAbilities(HoldCause::Stun); });
    if (bomb == 0)
      game.Frames(63, 16);
  }
  game.Frames(130, 16);
  EXPECT_TRUE(control->IsDisabled()) << "the first ended, the second still runs";
  game.Frames(70, 16);
  EXPECT_FALSE(control->IsDisabled());

  // A cause on one ability alone leaves the others working
  abilities.Get<Shoot>()->Disable(HoldCause::Laser);
  EXPECT_TRUE(abilities.Get<Shoot>()->IsDisabled());
  EXPECT_FALSE(control->IsDisabled());
  abilities.Get<Shoot>()->Enable(HoldCause::Laser);
  EXPECT_FALSE(abilities.Get<Shoot>()->IsDisabled());

  // Movement is held the same way: the vortex lets go, the countdown still holds
  control->DisableMovement(HoldCause::Countdown);
  control->DisableMovement(HoldCause::Vortex);
  control->EnableMovement(HoldCause::Vortex);
  EXPECT_FALSE(control->IsMovementEnabled());
  control->EnableMovement(HoldCause::Countdown);
  EXPECT_TRUE(control->IsMovementEnabled());
}
} // namespace
