// Matches drawn in a real window, their pictures saved beside the test: the four creatures in
// their team colours, each firing at the next across the proving arena ("FourCreatures.png"),
// the winner crowned in the arena ("Crowned.png"), and eight creatures, the last four with their
// numbers beside them ("Eight.png")

#include "PictureTest.h"

#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>
#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Systems/Input/GamepadManager.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GameTesting;

namespace
{
using MatchPicture = PictureTest;

TEST_F(MatchPicture, FourCreaturesInTeamColoursWithShotsInFlight)
{
  StartMatch("Proving", R"([
      {"name": "Ana", "id": 0, "source": 1}, {"name": "Bo", "id": 1, "source": 1},
      {"name": "Cy", "id": 2, "source": 1}, {"name": "Di", "id": 3, "source": 1}])");
  PlayerSystem* players = world.GetSystemManager()->GetSystem<PlayerSystem>();
  Camera& camera = world.GetCamera();
  camera.SetZoom(240.0f);
  camera.SetTargetZoom(240.0f);

  // Each player on a pad of its own, aiming at the next one round the arena
  std::vector<VirtualGamepad> pads;
  for (int id = 0; id < 4; ++id)
  {
    pads.push_back(gamepads->CreateVirtualGamepad());
    players->Lookup(id).gamepadIndex = pads.back().GetIndex();
  }
  const int next[] = {2, 3, 1, 0};
  for (int frame = 0; frame < 45; ++frame)
  {
    for (int id = 0; id < 4; ++id)
    {
      const Vector3 from = players->Lookup(id).entity->GetTransform()->GetWorldPosition();
      const Vector3 to = players->Lookup(next[id]).entity->GetTransform()->GetWorldPosition();
      const Vector2 towards(to.x - from.x, to.y - from.y);
      pads[id].SetStickRight(towards / towards.Length());
    }
    Frames(1, frame == 44 ? "FourCreatures.png" : "");
  }

  // The team colours of players 1 to 3 tint their creatures, their shots and the trails
  EXPECT_GT(CountIn("FourCreatures.png", 0x00, 0xE4, 0xFF, 60), 200) << "cyan";
  EXPECT_GT(CountIn("FourCreatures.png", 0xFF, 0xF2, 0x00, 60), 200) << "yellow";
  EXPECT_GT(CountIn("FourCreatures.png", 0xA1, 0xFF, 0x73, 60), 200) << "light green";
  // Twelve shots are out, none has reached anyone yet
  int shots = 0;
  for (Entity* entity : world.GetEntities(Filter().All<Renderable>()))
    shots += entity->GetGroups().empty() && entity->GetComponent<RigidBody2D>() &&
             entity->GetComponent<RigidBody2D>()->GetBodyType() == BodyType::Dynamic &&
             entity->GetTransform()->scale.x < 2.0f;
  EXPECT_GE(shots, 8);
}

TEST_F(MatchPicture, TheWinnerIsCrownedInTheirColour)
{
  // Players 2 and 3: cyan and yellow, colours nothing in the arena has
  GameModeSystem* mode =
      StartMatch("Arena", R"([{"name": "Cy", "id": 2, "source": 1}, {"name": "Di", "id": 3, "source": 1}])",
                 R"(, "killsMax": 1)");
  PlayerSystem* players = world.GetSystemManager()->GetSystem<PlayerSystem>();
  Frames(30);
  players->Lookup(2).entity->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(1000.0f, 3, "shot"));
  ASSERT_EQ(mode->GetWinner(), &players->Lookup(3));

  // The freeze at 3 s, then the crown grown and risen over the winner (3.75 s, 5.75 s)
  Frames(190, "Frozen.png");
  Frames(180, "Crowned.png");
  const long frozen = CountIn("Frozen.png", 0xFF, 0xF2, 0x00, 60);
  EXPECT_GT(frozen, 200) << "the winner";
  EXPECT_GT(CountIn("Crowned.png", 0xFF, 0xF2, 0x00, 60), frozen * 3 / 2)
      << "the crown and its glow, in the winner's yellow";
}

TEST_F(MatchPicture, EightCreaturesTheLastFourWearingTheirNumbers)
{
  std::string roster = "[";
  for (int id = 0; id < 8; ++id)
    roster += (id ? ", " : "") + std::string(R"({"name": "P)") + std::to_string(id) + R"(", "id": )" +
              std::to_string(id) + R"(, "source": 1})";
  StartMatch("Arena", roster + "]");
  PlayerSystem* players = world.GetSystemManager()->GetSystem<PlayerSystem>();
  Frames(20, "Eight.png");
  for (int id = 4; id < 8; ++id)
    ASSERT_NE(players->FindMark(id), nullptr) << id;
  // The two yellow creatures (players 4 and 8) and the ring and numeral of the eighth's badge
  EXPECT_GT(CountIn("Eight.png", 0xFF, 0xF2, 0x00, 60), 300);
}
} // namespace
