// The four creatures in their team colours, each firing at the next across the proving arena,
// drawn in a real window and saved as "FourCreatures.png" beside the test

#include <App/ComponentOrder.h>
#include <Match/GameModeSystem.h>
#include <Players/PlayerSystem.h>

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
/// Steps and draws the world inside the application's frame, between its clear and its swap
struct WorldRunner : System
{
  World* world = nullptr;
  void OnUpdate() override
  {
    world->Update(0.016f);
    world->Draw();
  }
};

/// Pixels within a tolerance of the colour on every channel
long CountNear(SDL_Surface* picture, int r, int g, int b, int tolerance)
{
  long count = 0;
  const auto* pixels = static_cast<const Uint8*>(picture->pixels);
  for (int y = 0; y < picture->h; ++y)
    for (int x = 0; x < picture->w; ++x)
    {
      const Uint8* p = pixels + y * picture->pitch + x * 4;
      if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
          std::abs(p[2] - b) <= tolerance)
        ++count;
    }
  return count;
}

TEST(MatchPicture, FourCreaturesInTeamColoursWithShotsInFlight)
{
  SetComponentOrder();
  const std::string path = (std::string(SDL_GetBasePath() ? SDL_GetBasePath() : "./") + "FourCreatures.png");
  std::uint32_t now = 0;
  Application app(0, nullptr);
  app.SetTargetFPS(0);
  app.SetClock([&now] { return now; }, [](std::uint32_t) {});
  app.AddSystem<TimerManager>();
  app.AddSystem<TweenManager>();
  WindowManager* window =
      app.AddSystem<WindowManager>("Solvane", 1280, 720, 0, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  GamepadManager* gamepads = app.AddSystem<GamepadManager>();
  app.AddSystem<ContentManager>();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  World world;
  world.GetEntityManager()->SetTemplateFolder("Assets/Entities/");
  std::string error;
  const Json config = Json::parse(R"({"map": "Proving", "modeName": "battle", "players": [
      {"name": "Ana", "id": 0, "source": 1}, {"name": "Bo", "id": 1, "source": 1},
      {"name": "Cy", "id": 2, "source": 1}, {"name": "Di", "id": 3, "source": 1}]})",
                                  error);
  auto* mode = world.GetSystemManager()->AddSystem<GameModeSystem>();
  mode->Configure(config);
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
  auto runner = app.AddSystem<WorldRunner>();
  runner->world = &world;
  for (int frame = 0; frame < 45; ++frame)
  {
    for (int id = 0; id < 4; ++id)
    {
      const Vector3 from = players->Lookup(id).entity->GetTransform()->GetWorldPosition();
      const Vector3 to = players->Lookup(next[id]).entity->GetTransform()->GetWorldPosition();
      const Vector2 towards(to.x - from.x, to.y - from.y);
      pads[id].SetStickRight(towards / towards.Length());
    }
    now += 16;
    if (frame == 44)
      window->RequestScreenshot(path);
    app.RunFrame();
  }

  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(picture->w, 1280);
  // The team colours of players 1 to 3 tint their creatures, their shots and the trails
  EXPECT_GT(CountNear(picture, 0x00, 0xE4, 0xFF, 60), 200) << "cyan";
  EXPECT_GT(CountNear(picture, 0xFF, 0xF2, 0x00, 60), 200) << "yellow";
  EXPECT_GT(CountNear(picture, 0xA1, 0xFF, 0x73, 60), 200) << "light green";
  // Twelve shots are out, none has reached anyone yet
  int shots = 0;
  for (Entity* entity : world.GetEntities(Filter().All<Renderable>()))
    shots += entity->GetGroups().empty() && entity->GetComponent<RigidBody2D>() &&
             entity->GetComponent<RigidBody2D>()->GetBodyType() == BodyType::Dynamic &&
             entity->GetTransform()->scale.x < 2.0f;
  EXPECT_GE(shots, 8);
  SDL_FreeSurface(picture);
}
} // namespace
