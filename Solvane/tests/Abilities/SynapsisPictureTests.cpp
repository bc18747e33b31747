// Synapsis drawn in a real window, the pictures saved beside the test: three creatures before the
// discharge ("SynapsisBefore.png") and the lightning a moment after it, from the light green
// creature to the cyan one and on to the yellow one ("Synapsis.png")

#include "PictureTest.h"

#include <Abilities/PlayerComponent.h>
#include <Abilities/Synapsis/Synapsis.h>
#include <Combat/HealthComponent.h>
#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>

#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>

#include <string>

using namespace GameTesting;

namespace
{
class SynapsisPicture : public PictureTest
{
};

TEST_F(SynapsisPicture, ALightningArcJumpsFromCreatureToCreature)
{
  // Light green Ana zaps whoever comes in front of her; cyan Bo and yellow Cy stand by
  StartMatch("Proving", R"([
      {"name": "Ana", "id": 1, "source": 1, "abilities": [{"name": "Synapsis", "mutations": ["Autotarget"]}]},
      {"name": "Bo", "id": 2, "source": 1},
      {"name": "Cy", "id": 3, "source": 1}])");
  PlayerSystem* players = world.GetSystemManager()->GetSystem<PlayerSystem>();
  Camera& camera = world.GetCamera();
  camera.SetZoom(120.0f);
  camera.SetTargetZoom(120.0f);
  Entity* ana = players->Lookup(1).entity;
  Entity* bo = players->Lookup(2).entity;
  Entity* cy = players->Lookup(3).entity;
  // Bo beside Ana, out of her sights
  PlaceStill(ana, -40, -10);
  PlaceStill(bo, -40, 30, -1.57f);
  PlaceStill(cy, 35, 15, 3.14f);
  Frames(20, "SynapsisBefore.png");
  ASSERT_FLOAT_EQ(bo->GetComponent<HealthComponent>()->GetHealth(), 100.0f);

  // Bo swims into her sights: zapped at once, and the chain jumps on to Cy
  PlaceStill(bo, 0, -4, 3.14f);
  Frames(8, "Synapsis.png");
  EXPECT_LT(bo->GetComponent<HealthComponent>()->GetHealth(), 100.0f);
  EXPECT_LT(cy->GetComponent<HealthComponent>()->GetHealth(), 100.0f);
  Synapsis* synapsis = ana->GetComponent<PlayerComponent>()->GetAbilities().Get<Synapsis>();
  EXPECT_TRUE(synapsis->IsCoolingDown());
  // The arcs in Ana's light green: about 85 units of lightning
  const long before = CountIn("SynapsisBefore.png", 0xA1, 0xFF, 0x73, 60);
  const long after = CountIn("Synapsis.png", 0xA1, 0xFF, 0x73, 60);
  EXPECT_GT(after - before, 1500) << before << " before, " << after << " after";
}
} // namespace
