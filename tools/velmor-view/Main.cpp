// velmor-view: shows a world from an assets folder without starting the game
//
//   velmor-view [--root DIR] --world NAME [--frames N] [--dt S] [--size WxH] [--camera X,Y,ZOOM]
//               [--screenshot FILE.png]

#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Systems/Utilities/WindowManager.h>
#include <Velmor/Utilities/Application.h>

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace Velmor;

namespace
{
struct Options
{
  std::string root;
  std::string world;
  int frames = 1;
  double dt = 1.0 / 60.0;
  int width = 1280;
  int height = 720;
  std::optional<Vector3> camera;
  std::string screenshot;
};

[[noreturn]] void usage(const char* problem)
{
  std::fprintf(stderr,
               "velmor-view: %s\n"
               "usage: velmor-view [--root DIR] --world NAME [--frames N] [--dt S] [--size WxH]\n"
               "                   [--camera X,Y,ZOOM] [--screenshot FILE.png]\n",
               problem);
  std::exit(2);
}

Options parse(int argc, char** argv)
{
  Options options;
  for (int i = 1; i < argc; ++i)
  {
    const std::string option = argv[i];
    if (i + 1 >= argc)
      usage(("missing value for " + option).c_str());
    const char* value = argv[++i];
    if (option == "--root")
      options.root = value;
    else if (option == "--world")
      options.world = value;
    else if (option == "--frames")
      options.frames = std::atoi(value);
    else if (option == "--dt")
      options.dt = std::atof(value);
    else if (option == "--size")
    {
      if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2)
        usage("--size takes WxH");
    }
    else if (option == "--camera")
    {
      float x = 0, y = 0, zoom = 0;
      if (std::sscanf(value, "%f,%f,%f", &x, &y, &zoom) != 3)
        usage("--camera takes X,Y,ZOOM");
      options.camera = Vector3(x, y, zoom);
    }
    else if (option == "--screenshot")
      options.screenshot = value;
    else
      usage(("unknown option " + option).c_str());
  }
  if (options.world.empty())
    usage("--world is required");
  if (options.frames < 1 || !(options.dt >= 0) || options.width < 1 || options.height < 1)
    usage("frames, size and dt must be positive");
  return options;
}

/// Steps and draws the world inside the application's frame, between its clear and its swap
struct WorldRunner : System
{
  ECS::World* world = nullptr;
  void OnUpdate() override
  {
    world->Update();
    world->Draw();
  }
};
} // namespace

int main(int argc, char** argv)
{
  Options options = parse(argc, argv);
  // The screenshot path is taken before moving into the root, so relative paths mean what the
  // caller meant
  if (!options.screenshot.empty())
    options.screenshot = std::filesystem::absolute(options.screenshot).string();
  if (options.root.empty())
  {
    char* base = SDL_GetBasePath();
    options.root = base ? base : ".";
    SDL_free(base);
  }

  Application app(argc, argv);
  // After the application, which starts out in the program's own folder
  std::error_code error;
  std::filesystem::current_path(options.root, error);
  if (error)
    usage(("cannot enter " + options.root + ": " + error.message()).c_str());
  // A fixed step: the clock advances by exactly dt per frame, whatever the real time
  double now = 0.0;
  app.SetTargetFPS(0);
  app.SetClock([&now] { return static_cast<std::uint32_t>(std::llround(now * 1000.0)); },
               [](std::uint32_t) {});
  app.AddSystem<ContentManager>();
  WindowManager* window = app.AddSystem<WindowManager>("velmor-view", options.width, options.height, 0,
                                                       SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  ECS::World world;
  world.GetEntityManager()->SetTemplateFolder("Assets/Entities/");
  world.Load("Assets/Worlds/" + options.world);
  if (options.camera)
  {
    Camera& camera = world.GetCamera();
    const Vector2 position(options.camera->x, options.camera->y);
    camera.SetPosition(position);
    camera.SetTargetPosition(position);
    camera.SetZoom(options.camera->z);
    camera.SetTargetZoom(options.camera->z);
  }
  auto* runner = app.AddSystem<WorldRunner>();
  runner->world = &world;

  for (int frame = 0; frame < options.frames && app.IsRunning(); ++frame)
  {
    now += options.dt;
    if (frame + 1 == options.frames && !options.screenshot.empty())
      window->RequestScreenshot(options.screenshot);
    app.RunFrame();
  }
  return 0;
}
