// A shield drawn in a real window, the picture saved beside the test: a cyan creature inside its
// two spinning bubbles beside a light green one without ("Shield.png", and "NoShield.png" before)

#include "PictureTest.h"

#include <Abilities/PlayerComponent.h>
#include <Abilities/Shield/Shield.h>
#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>

#include <Velmor/Systems/Input/VirtualGamepad.h>

#include <vector>

using namespace GameTesting;

namespace
{
class ShieldPicture : public PictureTest
{
};

TEST_F(ShieldPicture, ACreatureStandsInsideItsTwoBubbles)
{
  StartMatch("Proving", R"([
      {"name": "Bo", "id": 1, "source": 1},
      {"name": "Cy", "id": 2, "source": 1, "abilities": [{"name": "Shield", "mutations": []}]}])");
  PlayerSystem* players = world.GetSystemManager()->GetSystem<PlayerSystem>();
  Camera& camera = world.GetCamera();
  camera.SetZoom(60.0f);
  camera.SetTargetZoom(60.0f);
  VirtualGamepad pad = gamepads->CreateVirtualGamepad();
  players->Lookup(2).gamepadIndex = pad.GetIndex();
  auto place = [&](int id, float x, float y, float angle)
  {
    Transform* transform = players->Lookup(id).entity->GetTransform();
    transform->SetPosition(Vector3(x, y, 0.0f));
    transform->rotation.z = angle;
    transform->UpdateRotation();
  };
  place(1, -16, 4, 5.9f);
  place(2, 8, -2, 2.6f);
  Frames(20, "NoShield.png");

  pad.Press(GamepadButton::A);
  Frames(2);
  pad.Release(GamepadButton::A);
  // Some way into their spins, the two turned against each other
  Frames(40, "Shield.png");

  Shield* shield = players->Lookup(2).entity->GetComponent<PlayerComponent>()->GetAbilities().Get<Shield>();
  ASSERT_NE(shield->GetOuter(), nullptr);
  ASSERT_NE(shield->GetInner(), nullptr);
  // The bubbles are cyan: their rims, plates and cells add to what the creature alone shows
  const long cyanBefore = CountIn("NoShield.png", 0x00, 0xE4, 0xFF, 70);
  const long cyanAfter = CountIn("Shield.png", 0x00, 0xE4, 0xFF, 70);
  EXPECT_GT(cyanAfter, cyanBefore + 700) << cyanBefore << " before, " << cyanAfter << " with the shield";
}
} // namespace
