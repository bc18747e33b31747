// Ability type ids: the game's list, one id per type whatever the calls, and the limit. A program of
// its own: the last test takes every id that is left

#include "GameTestSupport.h"

#include <Abilities/AbilityManager.h>
#include <Abilities/Control/Control.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shoot/Shoot.h>

#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

using namespace GameTesting;

namespace
{
// Ability types of the tests' own, none of them on the game's list
template <int N> class Trial : public Ability
{
public:
  explicit Trial(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Trial>::id) {}
};

template <int... N> void takeEveryIdLeft(std::integer_sequence<int, N...>)
{
  (
      []
      {
        if (AbilityRegistrar::GetTypeCount() < MaxAbilityTypes)
          AbilityRegistrar::Register<Trial<100 + N>>("Filler " + std::to_string(N));
      }(),
      ...);
}
template <int... N> std::uint64_t fillerMasks(std::integer_sequence<int, N...>)
{
  return (AbilityTypeInfo<Trial<100 + N>>::mask | ...);
}

TEST(AbilityRegistration, TheGameTypesKeepTheirPlacesInTheList)
{
  GameWorld game;
  game.StartMatch(R"([{"name": "Kim", "id": 0, "source": 1}])");
  const AbilityManager& abilities = game.Player(0).entity->GetComponent<PlayerComponent>()->GetAbilities();
  // Control and Shoot sit at their places in the list, the types before them built or not
  EXPECT_EQ(abilities.GetTypes(), (std::uint64_t{1} << 1) | (std::uint64_t{1} << 7));
  ASSERT_GE(abilities.GetAbilities().size(), 8u);
  EXPECT_EQ(abilities.GetAbilities()[1], abilities.Get<Control>());
  EXPECT_EQ(abilities.GetAbilities()[7], abilities.Get<Shoot>());
  EXPECT_EQ(abilities.Get<Shoot>()->GetTypeMask(), std::uint64_t{1} << 7);
}

TEST(AbilityRegistration, EachTypeHasOneIdAndEachIdOneType)
{
  AbilityManager manager;
  const int count = AbilityRegistrar::GetTypeCount();
  // A type off the list takes the first id after it
  AbilityRegistrar::Register<Trial<0>>("Alpha");
  EXPECT_EQ(AbilityTypeInfo<Trial<0>>::id, 10);
  EXPECT_EQ(AbilityTypeInfo<Trial<0>>::mask, std::uint64_t{1} << 10);
  AbilityRegistrar::Register<Trial<0>>("Alpha");
  EXPECT_EQ(AbilityRegistrar::GetTypeCount(), count + 1);

  // A second name for a type, a name of another type, and a listed name taken by the wrong type
  // leave everything as it was
  EXPECT_VELMOR_ASSERTION(AbilityRegistrar::Register<Trial<0>>("Alias"),
                          "Ability type 'Alpha' registered again as 'Alias'.");
  EXPECT_FALSE(AbilityRegistrar::IsRegistered("Alias"));
  EXPECT_VELMOR_ASSERTION(AbilityRegistrar::Register<Trial<1>>("Alpha"),
                          "Ability name 'Alpha' already registered.");
  EXPECT_VELMOR_ASSERTION(AbilityRegistrar::Register<Trial<1>>("Shoot"),
                          "Ability name 'Shoot' already registered.");
  EXPECT_FALSE(AbilityRegistrar::IsRegistered<Trial<1>>());
  EXPECT_EQ(AbilityTypeInfo<Control>::id, 1);
  EXPECT_EQ(AbilityTypeInfo<Shoot>::id, 7);
  EXPECT_EQ(AbilityRegistrar::GetTypeCount(), count + 1);

  // The next type gets an id of its own
  AbilityRegistrar::Register<Trial<2>>("Beta");
  EXPECT_EQ(AbilityTypeInfo<Trial<2>>::id, 11);
  std::unique_ptr<Ability> alpha(AbilityRegistrar::Instantiate("Alpha", &manager));
  std::unique_ptr<Ability> beta(AbilityRegistrar::Instantiate("Beta", &manager));
  EXPECT_EQ(alpha->GetTypeID(), 10);
  EXPECT_EQ(beta->GetTypeID(), 11);
  EXPECT_EQ(beta->GetTypeMask(), std::uint64_t{1} << 11);
}

TEST(AbilityRegistration, TheSixtyFifthTypeIsRefused)
{
  takeEveryIdLeft(std::make_integer_sequence<int, MaxAbilityTypes>{});
  ASSERT_EQ(AbilityRegistrar::GetTypeCount(), MaxAbilityTypes);
  EXPECT_EQ(AbilityTypeInfo<Trial<100 + MaxAbilityTypes - 1>>::id, -1);
  // The fillers took ids 12 to 63, one each, and left the places of the listed types not built yet
  EXPECT_EQ(fillerMasks(std::make_integer_sequence<int, MaxAbilityTypes>{}), ~std::uint64_t{0} << 12);

  EXPECT_VELMOR_ASSERTION(AbilityRegistrar::Register<Trial<3>>("Gamma"),
                          "Maximum number of abilities exceeded.");
  EXPECT_FALSE(AbilityRegistrar::IsRegistered<Trial<3>>());
  EXPECT_FALSE(AbilityRegistrar::IsRegistered("Gamma"));
}
} // namespace
