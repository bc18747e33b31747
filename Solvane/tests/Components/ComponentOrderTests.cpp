// The game's component ids: set as main sets them, before anything else uses an id

#include <Match/ComponentOrder.h>

#include <Velmor/Entity/Components/ComponentRegistrar.h>

#include <gtest/gtest.h>

#include <string>

using namespace Velmor::ECS;

TEST(ComponentOrder, TheGameListFixesTheIdsOfEveryTypeBuiltSoFar)
{
  // SetComponentOrder has to run before anything else asks for an id. The ids listed skip 1, 2, 8
  // and 12, which this test does not check.
  SetComponentOrder();
  const std::pair<std::string, int> expected[] = {
      {"PlayerCreatorComponent", 0}, {"AOEComponent", 3},       {"AccelerationZone", 4},
      {"AnimationComponent", 5},     {"AudioEmitters", 6},      {"BombInfo", 7},
      {"CharacterController", 9},    {"CreatorComponent", 10},  {"DamageComponent", 11},
      {"HealthComponent", 13},       {"InfectedComponent", 14}, {"KinematicChild", 15},
      {"MineComponent", 16},         {"OrbitData", 17},         {"ParticleEmitter", 18},
      {"PlayerComponent", 19},       {"Renderable", 20},        {"RigidBody2D", 21},
      {"StunComponent", 22},         {"Transform", 23},         {"Zone", 24}};
  for (const auto& [name, id] : expected)
  {
    // GetID returns false for an unknown name, and actual then keeps InvalidComponentType.
    ComponentTypeID actual = InvalidComponentType;
    ASSERT_TRUE(ComponentRegistrar::GetID(name, actual)) << name;
    EXPECT_EQ(actual, id) << name;
  }
  // The listed ids reach 24, so at least 25 types have to be registered.
  EXPECT_GE(ComponentRegistrar::GetTypeCount(), 25);
}
