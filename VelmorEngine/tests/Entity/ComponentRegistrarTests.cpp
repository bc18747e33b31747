/*
 * Checks that the component registrar hands out ids, bit masks and names that agree, and that
 * registering a type again changes nothing. It also checks that without a listed order the ids
 * follow the sorted names, and that Instantiate, Copy and the reflected members round-trip values
 * through Json. Gauge reaches its value only through a clamping setter, which shows that a
 * property goes through that setter when it is read. Unlisted is never registered, so every lookup
 * of it must raise a Velmor assertion.
 */
#include "EntityTestSupport.h"

#include <Velmor/Testing/Failure.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

using namespace EntityTesting;

namespace
{
// Registered by a test, so a failed registration stays inside it
struct Unlisted : Component
{
  // Unlisted is never registered, so it cannot ask the registrar for its id (that call asserts)
  // and passes InvalidComponentType instead.
  Unlisted() : Component(InvalidComponentType) {}
};

/// A value only reachable through a setter, reflected as a property
struct Gauge : Probe<Gauge>
{
  // A negative input clamps to 0, so -3.0 read through the property below ends up as 0.0 and not
  // as -3.0.
  void SetLevel(float value) { level = value < 0.0f ? 0.0f : value; }
  float level = 0.5f;
};
// The getter widens the float to double for Json. The setter narrows the Json number back to float
// and calls SetLevel, so every read from Json gets the same clamping.
VELMOR_REGISTER_COMPONENT(Gauge).Property(
    "level", [](const Gauge& gauge) { return Json(static_cast<double>(gauge.level)); },
    [](const Json& json, Gauge& gauge) { gauge.SetLevel(static_cast<float>(json.number_value())); });
} // namespace

TEST(ComponentRegistrar, NamesMasksAndIdsAgree)
{
  for (ComponentTypeID id : {ComponentRegistrar::ID<Alpha>(), ComponentRegistrar::ID<Delta>()})
  {
    const ComponentType& type = ComponentRegistrar::Reflect(id);
    std::uint64_t mask = 0;
    ComponentTypeID byName = InvalidComponentType;
    ASSERT_TRUE(ComponentRegistrar::GetMask(type.name, mask));
    ASSERT_TRUE(ComponentRegistrar::GetID(type.name, byName));
    EXPECT_EQ(byName, id);
    // Each id owns one bit of a 64-bit mask. For example, id 3 gives 1 << 3 = 8, so ids have to
    // stay below 64.
    EXPECT_EQ(mask, std::uint64_t{1} << id);
    EXPECT_EQ(type.mask, mask);
  }
  EXPECT_LT(ComponentRegistrar::ID<Alpha>(), ComponentRegistrar::ID<Beta>());
  // Registering again changes nothing
  const ComponentTypeID before = ComponentRegistrar::ID<Alpha>();
  const int count = ComponentRegistrar::GetTypeCount();
  // Registering a type that is already known under the same name must leave both its id and the
  // type count as they were.
  ComponentRegistrar::Register<Alpha>("Alpha");
  EXPECT_EQ(ComponentRegistrar::ID<Alpha>(), before);
  EXPECT_EQ(ComponentRegistrar::GetTypeCount(), count);

  // The output argument starts at 42 so the test can prove that a failed lookup leaves it alone.
  std::uint64_t untouched = 42;
  EXPECT_FALSE(ComponentRegistrar::GetMask("Nothing", untouched));
  EXPECT_EQ(untouched, 42u);
  EXPECT_EQ(ComponentRegistrar::Instantiate("Nothing"), nullptr);
}

TEST(ComponentRegistrar, WithoutAListIdsFollowTheNames)
{
  // Whatever order the files initialise in (this program lists no order)
  std::vector<std::string> names;
  // Ids run densely from 0 to GetTypeCount() - 1, so this collects every registered name in id
  // order.
  for (int id = 0; id < ComponentRegistrar::GetTypeCount(); ++id)
    names.push_back(ComponentRegistrar::Reflect(static_cast<ComponentTypeID>(id)).name);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << ::testing::PrintToString(names);
  // Other registrations in the same program may add further names, so only a superset is required.
  EXPECT_THAT(names, ::testing::IsSupersetOf({"Alpha", "Beta", "Gamma", "Delta", "Gauge", "Transform"}));
}

TEST(ComponentRegistrar, InstantiateCopyAndMembersRoundTrip)
{
  std::unique_ptr<Component> made(ComponentRegistrar::Instantiate("Beta"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTypeID(), ComponentRegistrar::ID<Beta>());
  // The static_cast is sound only because the type id was just checked to be Beta's.
  auto* beta = static_cast<Beta*>(made.get());

  std::string error;
  const Json object = Json::parse(R"({"offset": {"x": 3, "y": -1}, "speed": 2.5})", error);
  const ComponentType& type = ComponentRegistrar::Reflect(beta->GetTypeID());
  // Every key in the parsed object is a registered member of Beta. The nested offset object fills
  // the Vector2 field by field.
  for (const auto& [key, value] : object.object_items())
    type.FindMember(key)->Deserialize(value, *beta);
  EXPECT_FLOAT_EQ(beta->offset.x, 3.0f);
  EXPECT_FLOAT_EQ(beta->speed, 2.5f);
  EXPECT_EQ(type.FindMember("speed")->Serialize(*beta).number_value(), 2.5);
  EXPECT_EQ(type.FindMember("nothing"), nullptr);

  // Copy makes a new component of the same registered type with the member values copied, which is
  // why offset.y is still -1.
  std::unique_ptr<Component> copy(ComponentRegistrar::Copy(*beta));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTypeID(), beta->GetTypeID());
  EXPECT_FLOAT_EQ(static_cast<Beta*>(copy.get())->offset.y, -1.0f);

  Gauge gauge;
  ComponentRegistrar::Reflect(gauge.GetTypeID()).FindMember("level")->Deserialize(Json(-3.0), gauge);
  EXPECT_FLOAT_EQ(gauge.level, 0.0f);
}

TEST(ComponentRegistrar, Failures)
{
  // Registering a member name that Alpha already has, through a fresh ComponentRegistration, must
  // assert.
  EXPECT_VELMOR_ASSERTION(ComponentRegistration<Alpha>("Alpha").Member("count", &Alpha::count),
                          "Member already registered.");
  EXPECT_VELMOR_ASSERTION(ComponentRegistrar::ID<Unlisted>(), "Component type not registered.");
  EXPECT_VELMOR_ASSERTION(ComponentRegistrar::RegisterMember<Unlisted>("x", nullptr, nullptr, nullptr),
                          "Component type not registered.");
  // 63 is the highest id that a 64-bit mask can hold, and no type sits there.
  EXPECT_VELMOR_ASSERTION(ComponentRegistrar::Reflect(63), "Type doesn't exist or isn't registered.");
  // Giving a second type a name that is already taken must assert and name the clash.
  EXPECT_VELMOR_ASSERTION(ComponentRegistrar::Register<Unlisted>("Alpha"),
                          "Component name already registered: Alpha");
  // A component of an unregistered type cannot be attached
  World world;
  Unlisted unlisted;
  // Attaching a component also checks its type's registration, so an Unlisted instance cannot
  // reach the entity's table.
  EXPECT_VELMOR_ASSERTION(world.GetEntityManager()->AddComponent(world.CreateEntity(), &unlisted),
                          "Component type not registered.");
}
