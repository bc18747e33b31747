// Ids from a listed order. A program of its own: the order is set before anything uses an id

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
template <typename Self> struct Plain : Component
{
  Plain() : Component(ComponentRegistrar::ID<Self>()) {}
};
struct Listed : Plain<Listed>
{
};
struct AlsoListed : Plain<AlsoListed>
{
};
// Not listed: they follow the list by name, whatever the order they register in
struct Zebra : Plain<Zebra>
{
};
struct Aardvark : Plain<Aardvark>
{
};
VELMOR_REGISTER_COMPONENT(Zebra);
VELMOR_REGISTER_COMPONENT(Listed);
VELMOR_REGISTER_COMPONENT(AlsoListed);
VELMOR_REGISTER_COMPONENT(Aardvark);

// Registered by the tests, after the ids are given
struct Late : Plain<Late>
{
};
struct Overflow : Plain<Overflow>
{
};
template <std::size_t N> struct Filler : Plain<Filler<N>>
{
};
template <std::size_t... N> void fillToTheLimit(std::index_sequence<N...>)
{
  (
      []
      {
        if (ComponentRegistrar::GetTypeCount() < MaxComponentTypes)
          ComponentRegistrar::Register<Filler<N>>("Filler" + std::to_string(N));
      }(),
      ...);
}
} // namespace

TEST(ComponentOrder, ListedNamesTakeTheirPlacesAndTheRestFollowByName)
{
  // A list that repeats a name or needs more than 64 ids is refused and changes nothing
  EXPECT_VELMOR_ASSERTION(ComponentRegistrar::SetOrder({"Listed", "AlsoListed", "Listed"}),
                          "Component type listed twice: Listed");
  std::vector<std::string> tooMany;
  for (int i = 0; i < MaxComponentTypes; ++i)
    tooMany.push_back("Unbuilt" + std::to_string(i));
  EXPECT_VELMOR_ASSERTION(ComponentRegistrar::SetOrder(tooMany),
                          "Maximum number of component types exceeded.");

  ComponentRegistrar::SetOrder({"Listed", "NotBuiltYet", "AlsoListed"});
  EXPECT_EQ(ComponentRegistrar::ID<Listed>(), 0);
  EXPECT_EQ(ComponentRegistrar::ID<AlsoListed>(), 2);
  EXPECT_EQ(ComponentRegistrar::Mask<AlsoListed>(), std::uint64_t{1} << 2);
  // The listed name without a type keeps its id free
  EXPECT_VELMOR_ASSERTION(ComponentRegistrar::Reflect(1), "Type doesn't exist or isn't registered.");
  EXPECT_EQ(ComponentRegistrar::Instantiate("NotBuiltYet"), nullptr);

  std::vector<std::string> rest;
  for (int id = 3; id < ComponentRegistrar::GetTypeCount(); ++id)
    rest.push_back(ComponentRegistrar::Reflect(static_cast<ComponentTypeID>(id)).name);
  ASSERT_GE(rest.size(), 2u);
  EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
  // The engine's own types that this program links fall in between, by name as well
  EXPECT_EQ(rest.front(), "Aardvark");
  EXPECT_NE(std::find(rest.begin(), rest.end(), "Zebra"), rest.end());

  EXPECT_VELMOR_ASSERTION(ComponentRegistrar::SetOrder({"AlsoListed"}),
                          "Component ids are already assigned.");
  EXPECT_EQ(ComponentRegistrar::ID<AlsoListed>(), 2);
}

TEST(ComponentOrder, LaterTypesTakeTheirListedIdOrTheNextUpToTheLimit)
{
  const int count = ComponentRegistrar::GetTypeCount();
  ComponentRegistrar::Register<Late>("NotBuiltYet");
  EXPECT_EQ(ComponentRegistrar::ID<Late>(), 1);
  EXPECT_EQ(ComponentRegistrar::GetTypeCount(), count);
  std::unique_ptr<Component> made(ComponentRegistrar::Instantiate("NotBuiltYet"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTypeID(), 1);

  ComponentRegistrar::Register<Filler<0>>("Filler0");
  EXPECT_EQ(ComponentRegistrar::ID<Filler<0>>(), count);
  fillToTheLimit(std::make_index_sequence<MaxComponentTypes>{});
  ASSERT_EQ(ComponentRegistrar::GetTypeCount(), MaxComponentTypes);
  EXPECT_EQ(ComponentRegistrar::Reflect(MaxComponentTypes - 1).mask, std::uint64_t{1} << 63);
  EXPECT_VELMOR_ASSERTION(ComponentRegistrar::Register<Overflow>("Overflow"),
                          "Maximum number of component types exceeded.");
  EXPECT_FALSE(ComponentRegistrar::IsRegistered<Overflow>());
  EXPECT_EQ(ComponentRegistrar::Instantiate("Overflow"), nullptr);
}
