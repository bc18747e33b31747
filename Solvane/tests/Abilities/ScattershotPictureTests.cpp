// Scattershot drawn in a real window, the picture saved beside the test ("Scattershot.png"): a
// light green creature's fan of five pellets and a yellow creature's single big pellet in flight,
// and between them a cyan creature charging, its "Scatter" indicator behind it

#include "PictureTest.h"

#include <Abilities/PlayerComponent.h>
#include <Abilities/Scattershot/Scattershot.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>
#include <Players/PlayerCreatorComponent.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Systems/Input/VirtualGamepad.h>

#include <map>
#include <string>

using namespace GameTesting;

namespace
{
using ScattershotPicture = PictureTest;

TEST_F(ScattershotPicture, AFanABigPelletAndACharge)
{
  StartMatch("Proving", R"([
      {"name": "Ana", "id": 1, "source": 1, "abilities": [{"name": "Scattershot", "mutations": []}]},
      {"name": "Bo", "id": 2, "source": 1, "abilities": [{"name": "Scattershot", "mutations": []}]},
      {"name": "Cy", "id": 3, "source": 1, "abilities": [{"name": "Scattershot", "mutations": []}]}])");
  PlayerSystem* players = world.GetSystemManager()->GetSystem<PlayerSystem>();
  Camera& camera = world.GetCamera();
  camera.SetZoom(150.0f);
  camera.SetTargetZoom(150.0f);
  std::map<int, VirtualGamepad> pads;
  for (int id = 1; id <= 3; ++id)
  {
    pads.emplace(id, gamepads->CreateVirtualGamepad());
    players->Lookup(id).gamepadIndex = pads.at(id).GetIndex();
  }
  auto place = [&](int id, float x, float y, float angle)
  {
    Transform* transform = players->Lookup(id).entity->GetTransform();
    transform->SetPosition(Vector3(x, y, 0.0f));
    transform->rotation.z = angle;
    transform->UpdateRotation();
  };
  place(1, -35, 20, -0.2f);
  place(2, 20, 5, 3.14159265f);
  place(3, -40, -25, 0.15f);
  Frames(20);

  // Cy charges fully; Bo starts later and is two steps in (three pellets left) when Cy lets go
  // and Ana taps
  pads.at(3).Press(GamepadButton::RightShoulder);
  Frames(50);
  pads.at(2).Press(GamepadButton::RightShoulder);
  Frames(36);
  pads.at(3).Release(GamepadButton::RightShoulder);
  pads.at(1).Press(GamepadButton::RightShoulder);
  Frames(2);
  pads.at(1).Release(GamepadButton::RightShoulder);
  Frames(20, "Scattershot.png");

  int pellets = 0;
  int big = 0;
  for (Entity* entity : world.GetEntities(Filter().All<MineComponent, PlayerCreatorComponent>()))
    if (!entity->IsDeleting())
    {
      ++pellets;
      big += entity->GetTransform()->scale.x > 5.0f;
    }
  EXPECT_EQ(pellets, 6);
  EXPECT_EQ(big, 1);
  Scattershot* charging =
      players->Lookup(2).entity->GetComponent<PlayerComponent>()->GetAbilities().Get<Scattershot>();
  EXPECT_FLOAT_EQ(charging->pellets, 3.0f);
  EXPECT_EQ(charging->GetIndicator()->GetComponent<Renderable>()->GetTexture(),
            ContentManager::Instance->Load<Texture2D>("Assets/Art/Ability/ScatterCharge3.png"));
  EXPECT_GT(CountIn("Scattershot.png", 0xA1, 0xFF, 0x73, 60), 300) << "light green";
  EXPECT_GT(CountIn("Scattershot.png", 0x00, 0xE4, 0xFF, 60), 300) << "cyan";
  EXPECT_GT(CountIn("Scattershot.png", 0xFF, 0xF2, 0x00, 60), 300) << "yellow";
}
} // namespace
