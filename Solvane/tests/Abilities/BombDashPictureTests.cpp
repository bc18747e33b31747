// Bombs and a dash drawn in a real window, the pictures saved beside the test: a creature trailing
// its chain with a dropped bomb's ring pulsing and another creature mid-dash ("BombChain.png"), the
// ring at full strength just before the blast ("Ring.png") and the blast throwing a creature ("Blast.png")

#include "PictureTest.h"

#include <Abilities/Bomb/Bomb.h>
#include <Abilities/Dash/Dash.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>

#include <Velmor/Systems/Input/VirtualGamepad.h>

#include <string>
#include <vector>

using namespace GameTesting;

namespace
{
using BombDashPicture = PictureTest;

TEST_F(BombDashPicture, AChainTrailsABombPulsesACreatureDashesAndABlastThrows)
{
  // Light green Ana bombs, cyan Bo dashes, yellow Cy stands where the bomb goes off
  StartMatch("Proving", R"([
      {"name": "Ana", "id": 1, "source": 1, "abilities": [{"name": "Bomb", "mutations": []}]},
      {"name": "Bo", "id": 2, "source": 1, "abilities": [{"name": "Dash", "mutations": []}]},
      {"name": "Cy", "id": 3, "source": 1}])");
  PlayerSystem* players = world.GetSystemManager()->GetSystem<PlayerSystem>();
  Camera& camera = world.GetCamera();
  camera.SetZoom(150.0f);
  camera.SetTargetZoom(150.0f);
  std::vector<VirtualGamepad> pads;
  for (int id = 1; id <= 3; ++id)
  {
    pads.push_back(gamepads->CreateVirtualGamepad());
    players->Lookup(id).gamepadIndex = pads.back().GetIndex();
  }
  auto place = [&](int id, float x, float y, float angle)
  {
    Transform* transform = players->Lookup(id).entity->GetTransform();
    transform->SetPosition(Vector3(x, y, 0.0f));
    transform->rotation.z = angle;
    transform->UpdateRotation();
  };
  place(1, -30, -10, 0.0f);
  place(2, -35, 22, 0.0f);
  place(3, 6, -8, 3.14f);
  Frames(20);

  // Ana swims right (facing right: no aiming, which would fire) trailing her chain and drops one
  // bomb on the way, then turns up and away from it
  pads[0].SetStickLeft(Vector2(1.0f, 0.15f));
  Frames(30);
  // Slowing down first, so as not to bump into the bomb
  pads[0].SetStickLeft(Vector2());
  Frames(15);
  pads[0].Press(GamepadButton::X);
  Frames(2);
  pads[0].Release(GamepadButton::X);
  pads[0].SetStickLeft(Vector2(0.2f, 1.0f));
  place(1, At(players->Lookup(1).entity).x, At(players->Lookup(1).entity).y, 1.37f);
  Frames(6);
  // Bo dashes to the right; the picture is taken in the middle of it, with the ring half faded
  pads[1].Press(GamepadButton::LeftShoulder);
  Frames(2);
  pads[1].Release(GamepadButton::LeftShoulder);
  Frames(8, "BombChain.png");

  Entity* ana = players->Lookup(1).entity;
  Bomb* bomb = ana->GetComponent<PlayerComponent>()->GetAbilities().Get<Bomb>();
  ASSERT_EQ(bomb->GetChain().size(), 2u);
  for (std::uint32_t id : bomb->GetChain())
    EXPECT_LT((At(world.GetEntityUnique(id)) - At(ana)).Length(), 15.0f) << "the chain comes along";
  Dash* dash = players->Lookup(2).entity->GetComponent<PlayerComponent>()->GetAbilities().Get<Dash>();
  EXPECT_TRUE(dash->dashing);
  // Team colours of the bomber (creature, chain, ring) and the dasher (creature, neurons)
  EXPECT_GT(CountIn("BombChain.png", 0xA1, 0xFF, 0x73, 60), 300) << "light green";
  EXPECT_GT(CountIn("BombChain.png", 0x00, 0xE4, 0xFF, 60), 200) << "cyan";

  // Just before the bomb goes off beside Cy its ring is back at full strength; a moment later Cy
  // is thrown
  pads[0].SetStickLeft(Vector2());
  const Vector2 before = At(players->Lookup(3).entity);
  Frames(43, "Ring.png");
  EXPECT_GT(CountIn("Ring.png", 0xA1, 0xFF, 0x73, 60), CountIn("BombChain.png", 0xA1, 0xFF, 0x73, 60))
      << "the ring at full strength";
  Frames(10, "Blast.png");
  const Vector2 after = At(players->Lookup(3).entity);
  EXPECT_GT((after - before).Length(), 3.0f);
  EXPECT_GT(CountIn("Blast.png", 0xFF, 0xF2, 0x00, 60), 200) << "yellow";
}
} // namespace
