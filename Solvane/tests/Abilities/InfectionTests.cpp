// Infection: ticks on its host, spreads on contact to other players, never back to its creator and
// never twice onto one player

#include "GameTestSupport.h"

#include <Abilities/PlayerComponent.h>
#include <Abilities/Poison/InfectedComponent.h>
#include <Combat/HealthComponent.h>

#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

using namespace GameTesting;

namespace
{
const char* ThreePlayers = R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 7},
                               {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 8},
                               {"name": "Cy", "id": 2, "source": 1, "gamepadIndex": 9}])";

void Place(Entity* entity, float x, float y)
{
  entity->GetTransform()->SetPosition(Vector3(x, y, 0.0f));
  entity->GetComponent<RigidBody2D>()->UpdateBounds();
}

float HealthOf(Entity* entity)
{
  return entity->GetComponent<HealthComponent>()->GetHealth();
}

TEST(Infection, SpreadsToOthersButNeverToItsCreatorOrTwice)
{
  GameWorld game;
  game.StartMatch(ThreePlayers);
  Entity* ana = game.Player(0).entity;
  Entity* bo = game.Player(1).entity;
  Entity* cy = game.Player(2).entity;
  Place(ana, -80, 40);
  Place(bo, 0, 0);
  Place(cy, 80, -40);
  game.Frame();

  auto* infection = new InfectedComponent();
  infection->creator = 0;
  bo->AddComponent(infection);

  // Four ticks of 0.8 s on Bo, none elsewhere
  game.Frames(210, 16);
  EXPECT_FLOAT_EQ(HealthOf(bo), 100.0f - 4 * 2.0f);
  EXPECT_FLOAT_EQ(HealthOf(ana), 100.0f);

  // Bo touches Ana, who started it: she stays clean
  Place(bo, 0, 0);
  Place(ana, 5, 0);
  game.Frames(5, 16);
  EXPECT_FALSE(ana->HasComponent<InfectedComponent>());

  // Bo touches Cy, who catches it and counts from the start
  Place(ana, -80, 40);
  Place(bo, 0, 0);
  Place(cy, -5, 0);
  game.Frames(5, 16);
  ASSERT_TRUE(cy->HasComponent<InfectedComponent>());
  EXPECT_EQ(cy->GetComponent<InfectedComponent>()->creator, 0);

  // Apart, then together again: neither gets a second infection
  Place(cy, 80, -40);
  game.Frames(5, 16);
  Place(bo, 0, 0);
  Place(cy, -5, 0);
  game.Frames(5, 16);
  Place(cy, 80, -40);

  // Long enough for both to run out: Bo had 15 ticks, so had Cy, counted from its own start
  game.Frames(1000, 16);
  EXPECT_FALSE(bo->HasComponent<InfectedComponent>());
  EXPECT_FALSE(cy->HasComponent<InfectedComponent>());
  EXPECT_FLOAT_EQ(HealthOf(bo), 100.0f - 15 * 2.0f);
  EXPECT_FLOAT_EQ(HealthOf(cy), 100.0f - 15 * 2.0f);
  // Credited to the creator
  EXPECT_EQ(bo->GetComponent<HealthComponent>()->GetLastDamage(DAMAGE_PLAYER)->sender, 0);
}
} // namespace
