// Matches drawn in a real window, their pictures saved beside the test: the four creatures in
// their team colours, each firing at the next across the proving arena ("FourCreatures.png"),
// the winner crowned in the arena ("Crowned.png"), and eight creatures, the last four with their
// numbers beside them ("Eight.png")

#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>
#include <Match/ComponentOrder.h>
#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>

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

/// One application and window for every picture: a second GL context in one process would not
/// find the first one's shaders and textures. Each test brings its world and drives the clock
class MatchPicture : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    SetComponentOrder();
    app = new Application(0, nullptr);
    app->SetTargetFPS(0);
    app->SetClock([] { return now; }, [](std::uint32_t) {});
    app->AddSystem<TimerManager>();
    app->AddSystem<TweenManager>();
    window = app->AddSystem<WindowManager>("Solvane", 1280, 720, 0, SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED);
    gamepads = app->AddSystem<GamepadManager>();
    app->AddSystem<ContentManager>();
    runner = app->AddSystem<WorldRunner>();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  static void TearDownTestSuite()
  {
    delete app;
    app = nullptr;
  }
  void TearDown() override { runner->world = nullptr; }

  /// A match on the map with these players, run by the application from now on
  GameModeSystem* Start(const std::string& map, const std::string& players, const std::string& extra = "")
  {
    world.GetEntityManager()->SetTemplateFolder("Assets/Entities/");
    std::string error;
    const Json config = Json::parse(
        R"({"map": ")" + map + R"(", "modeName": "battle", "players": )" + players + extra + "}", error);
    GameModeSystem* mode = world.GetSystemManager()->AddSystem<GameModeSystem>();
    mode->Configure(config);
    runner->world = &world;
    return mode;
  }
  /// Frames of 16 ms; the last one saved under that name beside the test when one is given
  void Frames(int count, const std::string& shot = "")
  {
    for (int frame = 0; frame < count; ++frame)
    {
      now += 16;
      if (frame == count - 1 && !shot.empty())
        window->RequestScreenshot(Path(shot));
      app->RunFrame();
    }
  }
  static std::string Path(const std::string& name)
  {
    return std::string(SDL_GetBasePath() ? SDL_GetBasePath() : "./") + name;
  }
  /// The saved picture's pixels near the colour
  static long CountIn(const std::string& name, int r, int g, int b, int tolerance)
  {
    SDL_Surface* loaded = IMG_Load(Path(name).c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded)
      return 0;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(picture->w, 1280);
    const long count = CountNear(picture, r, g, b, tolerance);
    SDL_FreeSurface(picture);
    return count;
  }

  static inline Application* app = nullptr;
  static inline WindowManager* window = nullptr;
  static inline GamepadManager* gamepads = nullptr;
  static inline WorldRunner* runner = nullptr;
  static inline std::uint32_t now = 0;
  World world;
};

TEST_F(MatchPicture, FourCreaturesInTeamColoursWithShotsInFlight)
{
  Start("Proving", R"([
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
      Start("Arena", R"([{"name": "Cy", "id": 2, "source": 1}, {"name": "Di", "id": 3, "source": 1}])",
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
  Start("Arena", roster + "]");
  PlayerSystem* players = world.GetSystemManager()->GetSystem<PlayerSystem>();
  Frames(20, "Eight.png");
  for (int id = 4; id < 8; ++id)
    ASSERT_NE(players->FindMark(id), nullptr) << id;
  // The two yellow creatures (players 4 and 8) and the ring and numeral of the eighth's badge
  EXPECT_GT(CountIn("Eight.png", 0xFF, 0xF2, 0x00, 60), 300);
}
} // namespace
