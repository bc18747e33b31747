#pragma once

// Tests that draw a match in a real window under the test display and save pictures beside
// themselves. The whole program shares one application and so one GL context: the engine makes its
// render effects once, in the first context, and a second context would draw with dead ones

#include "GameTestSupport.h"

#include <Velmor/Systems/System.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace GameTesting
{
/// Steps and draws the world inside the application's frame, between its clear and its swap
struct WorldRunner : System
{
  World* world = nullptr;
  void OnUpdate() override
  {
    if (!world)
      return;
    world->Update(0.016f);
    world->Draw();
  }
};

class PictureTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    if (app)
      return;
    UseGameComponentOrder();
    // Kept to the end of the program (see above)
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
  void TearDown() override { runner->world = nullptr; }

  /// A match on the map with these players (a JSON array) and any extra keys (", \"key\": value"),
  /// run by the application from now on
  GameModeSystem* StartMatch(const std::string& map, const std::string& players,
                             const std::string& extra = "")
  {
    world.GetEntityManager()->SetTemplateFolder("Assets/Entities/");
    std::string error;
    const Json config = Json::parse(
        R"({"map": ")" + map + R"(", "modeName": "battle", "players": )" + players + extra + "}", error);
    EXPECT_TRUE(error.empty()) << error;
    GameModeSystem* mode = world.GetSystemManager()->AddSystem<GameModeSystem>();
    mode->Configure(config);
    runner->world = &world;
    return mode;
  }

  /// Frames of 16 ms; the last one saved as the named picture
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
  /// Pixels of the saved picture within the tolerance of the colour
  static long CountIn(const std::string& name, int r, int g, int b, int tolerance)
  {
    SDL_Surface* loaded = IMG_Load(Path(name).c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded)
      return 0;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    long count = 0;
    const auto* pixels = static_cast<const Uint8*>(picture->pixels);
    for (int y = 0; y < picture->h; ++y)
      for (int x = 0; x < picture->w; ++x)
      {
        const Uint8* p = pixels + y * picture->pitch + x * 4;
        count += std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                 std::abs(p[2] - b) <= tolerance;
      }
    SDL_FreeSurface(picture);
    return count;
  }
  static Vector2 At(Entity* entity) { return WorldXY(entity); }

  static inline Application* app = nullptr;
  static inline WindowManager* window = nullptr;
  static inline GamepadManager* gamepads = nullptr;
  static inline WorldRunner* runner = nullptr;
  static inline std::uint32_t now = 0;
  World world;
};
} // namespace GameTesting
