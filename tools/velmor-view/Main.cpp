// velmor-view: shows a world from an assets folder without starting the game. solvane-view is the
// same viewer with the game's types, for worlds that name the game's systems
//
//   velmor-view [--root DIR] --world NAME [--frames N] [--dt S] [--size WxH] [--camera X,Y,ZOOM]
//               [--physics-debug[=details]] [--screenshot FILE.png]
//
// Without --camera the view is the world's attribute "view" ({ "x", "y", "zoom" }), if it has one

#include <Velmor/Application/Application.h>
#include <Velmor/Application/CrashNotice.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/Json.h>

#include <GL/glew.h>
#include <SDL.h>

#include <climits>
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
  ECS::PhysicsDebugDrawer::Mode physicsDebug = ECS::PhysicsDebugDrawer::Mode::Off;
  std::string screenshot;
};

[[noreturn]] void usage(const char* problem)
{
  std::fprintf(stderr,
               "velmor-view: %s\n"
               "usage: velmor-view [--root DIR] --world NAME [--frames N] [--dt S] [--size WxH]\n"
               "                   [--camera X,Y,ZOOM] [--physics-debug[=details]] [--screenshot FILE.png]\n",
               problem);
  std::exit(2);
}

// The whole text must be the number
bool readNumber(const char* text, int& out)
{
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < INT_MIN || value > INT_MAX)
    return false;
  out = static_cast<int>(value);
  return true;
}

bool readNumber(const char* text, double& out)
{
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

Options parse(int argc, char** argv)
{
  Options options;
  for (int i = 1; i < argc; ++i)
  {
    const std::string option = argv[i];
    // Switches first: they take no value
    if (option == "--physics-debug")
    {
      options.physicsDebug = ECS::PhysicsDebugDrawer::Mode::On;
      continue;
    }
    if (option == "--physics-debug=details")
    {
      options.physicsDebug = ECS::PhysicsDebugDrawer::Mode::Details;
      continue;
    }
    if (i + 1 >= argc)
      usage(("missing value for " + option).c_str());
    const char* value = argv[++i];
    if (option == "--root")
      options.root = value;
    else if (option == "--world")
      options.world = value;
    else if (option == "--frames")
    {
      if (!readNumber(value, options.frames))
        usage("--frames takes a whole number");
    }
    else if (option == "--dt")
    {
      if (!readNumber(value, options.dt))
        usage("--dt takes a number of seconds");
    }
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
  if (options.frames < 1 || !(options.dt >= 0.0 && options.dt <= 3600.0) || options.width < 1 ||
      options.height < 1)
    usage("frames and size must be positive and dt between 0 and 3600");
  return options;
}

/// Puts the camera at the view (x, y, zoom) with nothing left to ease
void placeCamera(Camera& camera, const Vector3& view)
{
  const Vector2 position(view.x, view.y);
  camera.SetPosition(position);
  camera.SetTargetPosition(position);
  camera.SetZoom(view.z);
  camera.SetTargetZoom(view.z);
}

/// Steps and draws the world inside the application's frame, between its clear and its swap. A
/// view given to the viewer stays put, whatever the world's own systems do with the camera (the
/// game's camera framing, in solvane-view)
struct WorldRunner : System
{
  ECS::World* world = nullptr;
  float step = 0.0f;
  std::optional<Vector3> view;
  void OnUpdate() override
  {
    world->Update(step);
    if (view)
    {
      placeCamera(world->GetCamera(), *view);
      world->GetCamera().Update(0.0f);
    }
    world->Draw();
  }
};
} // namespace

int main(int argc, char** argv)
{
  // Like the game: a failed check writes its report to the console and "ErrorLog.txt" in the root
  RegisterCrashNotice();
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
  // The game's core systems that worlds rely on, in the game's order: particles and bodies start
  // timers and tweens, and textures are uploaded into the window's context
  app.AddSystem<TimerManager>();
  app.AddSystem<TweenManager>();
  WindowManager* window = app.AddSystem<WindowManager>("velmor-view", options.width, options.height, 0,
                                                       SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  app.AddSystem<ContentManager>();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  ECS::World world;
  world.GetEntityManager()->SetTemplateFolder("Assets/Entities/");
  world.Load("Assets/Worlds/" + options.world);
  // A world may name the view that shows it, the attribute "view": { "x", "y", "zoom" }; --camera wins
  const Json& view = world.GetAttribute("view");
  if (!options.camera && view.is_object())
    options.camera =
        Vector3(static_cast<float>(view["x"].number_value()), static_cast<float>(view["y"].number_value()),
                static_cast<float>(view["zoom"].number_value()));
  if (options.camera)
    placeCamera(world.GetCamera(), *options.camera);
  if (options.physicsDebug != ECS::PhysicsDebugDrawer::Mode::Off)
  {
    auto* drawer = world.GetSystemManager()->GetSystem<ECS::PhysicsDebugDrawer>();
    Assert(drawer != nullptr, "The world has no physics debug drawer.");
    drawer->SetMode(options.physicsDebug);
  }
  // After the core systems, so timers and tweens have advanced when the world's systems run
  auto* runner = app.AddSystem<WorldRunner>();
  runner->world = &world;
  runner->step = static_cast<float>(options.dt);
  runner->view = options.camera;

  for (int frame = 0; frame < options.frames && app.IsRunning(); ++frame)
  {
    now += options.dt;
    if (frame + 1 == options.frames && !options.screenshot.empty())
      window->RequestScreenshot(options.screenshot);
    app.RunFrame();
  }
  return 0;
}
