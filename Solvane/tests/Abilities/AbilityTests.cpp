// The ability framework: registration, bindings per input source and pad, and what abilities make

#include "PadMatchTest.h"

#include <Abilities/AbilityManager.h>
#include <Abilities/Control/Control.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Abilities/Shoot/Shoot.h>
#include <Combat/HealthComponent.h>

#include <Velmor/Graphics/Renderable.h>

#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

using namespace GameTesting;

namespace
{
using AbilityTest = KeyboardAndPadsTest;

TEST_F(AbilityTest, BindingsFollowTheSourceAndThePad)
{
  // Pad 0's Back toggles Pat's cheats only; Sam's pad and the keyboard player ignore it
  Button(0, SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_EQ(Cheats(0), 0);
  EXPECT_EQ(Cheats(1), 1);
  EXPECT_EQ(Cheats(2), 0);
  // "M" reaches only the keyboard player
  Tap(SDL_SCANCODE_M);
  EXPECT_EQ(Cheats(0), 1);
  EXPECT_EQ(Cheats(1), 1);
  EXPECT_EQ(Cheats(2), 0);
  Button(1, SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_EQ(Cheats(2), 1);
  // Twice is off again
  Tap(SDL_SCANCODE_M);
  EXPECT_EQ(Cheats(0), 0);
  // Disabled abilities hear nothing
  game.Player(1).entity->GetComponent<PlayerComponent>()->GetAbilities().DisableAbilities(HoldCause::Stun);
  Button(0, SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_EQ(Cheats(1), 1);
}

TEST_F(AbilityTest, EveryMouseButtonBindsAndAnUnknownKeyRunsNothing)
{
  Control* control = game.Player(0).entity->GetComponent<PlayerComponent>()->GetAbilities().Get<Control>();
  std::vector<std::string> ran;
  // The first extra mouse button binds like the others; a binding of the key None catches nothing
  control->Bind([&] { ran.push_back("x1 down"); }, Ability::On::Press, Ability::NoGamepadButton,
                MouseButton::X1, KeyboardKey::None);
  control->Bind([&] { ran.push_back("x1 up"); }, Ability::On::Release, Ability::NoGamepadButton,
                MouseButton::X1, Ability::NoKey);
  for (bool down : {true, false})
  {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.type = event.type;
    event.button.button = SDL_BUTTON_X1;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    SDL_PushEvent(&event);
    game.Frame();
  }
  // The apostrophe is in no key table: it arrives as the key None
  Tap(SDL_SCANCODE_APOSTROPHE);
  EXPECT_EQ(ran, (std::vector<std::string>{"x1 down", "x1 up"}));
}

TEST_F(AbilityTest, WhatAnAbilityMakesNamesItsPlayerUntilThePlayerIsGone)
{
  Entity* pat = game.Player(1).entity;
  Control* control = pat->GetComponent<PlayerComponent>()->GetAbilities().Get<Control>();
  Entity* made = control->CreateEntity("StunImage");
  ASSERT_NE(made->GetComponent<Renderable>(), nullptr) << "made from the template";
  const CreatorComponent* creator = made->GetComponent<CreatorComponent>();
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(creator->creator, pat->GetUniqueID());
  EXPECT_EQ(creator->FindCreator(), pat);

  // Pat dies and comes back: the made thing outlives the body it named and names nobody, even
  // where the body's record went to another entity
  pat->GetComponent<HealthComponent>()->ApplyDamage(std::make_shared<VerbEndGame>());
  game.Frames(200);
  ASSERT_NE(game.Player(1).entity, nullptr);
  ASSERT_TRUE(made->IsActive());
  EXPECT_EQ(creator->FindCreator(), nullptr);
}

class Unregistered : public Ability
{
public:
  explicit Unregistered(AbilityManager* manager) : Ability(manager, 63) {}
};

TEST_F(AbilityTest, RegistrationAndOwnership)
{
  const int count = AbilityRegistrar::GetTypeCount();
  const int id = AbilityTypeInfo<Shoot>::id;
  AbilityRegistrar::Register<Shoot>("Shoot");
  EXPECT_EQ(AbilityRegistrar::GetTypeCount(), count);
  EXPECT_EQ(AbilityTypeInfo<Shoot>::id, id);

  AbilityManager& abilities = game.Player(1).entity->GetComponent<PlayerComponent>()->GetAbilities();
  EXPECT_TRUE(abilities.Has<Control>());
  EXPECT_NE(abilities.Get<Shoot>(), nullptr);
  EXPECT_VELMOR_ASSERTION(abilities.Add<Shoot>(), "Ability already exists.");
  EXPECT_VELMOR_ASSERTION(abilities.Add<Unregistered>(), "Ability type not registered.");
  EXPECT_VELMOR_ASSERTION(AbilityRegistrar::Instantiate("Teleport", &abilities),
                          "Unknown or unregistered ability type 'Teleport'.");

  // The configuration may not name the built-in ones again
  AbilityManager other;
  other.SetEntity(game.Player(2).entity);
  EXPECT_VELMOR_ASSERTION(other.LoadAbilities({{"Shoot", {}}}), "Ability already exists.");
}
} // namespace
