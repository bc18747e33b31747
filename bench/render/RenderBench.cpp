// CPU time to submit one frame of N renderables (one draw call each) through the render system,
// under whatever GL the display offers (Mesa llvmpipe under Xvfb). Run with DISPLAY set; the
// shaders come from Assets/ beside the program, wherever it is started from

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/RenderSystem.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Velmor;

namespace
{
// The application moves to its program's folder when it is given the program's path
char* programPath()
{
  static std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
  return path.data();
}

struct Display
{
  char* argv[2] = {programPath(), nullptr};
  Application app{1, argv};
  Display()
  {
    app.AddSystem<ContentManager>();
    app.AddSystem<WindowManager>("bench_render", 320, 180, 0, 0, 0);
  }
};

void submit(benchmark::State& state)
{
  static Display display;
  const int count = static_cast<int>(state.range(0));
  // Eight small textures, so the sort has runs to group
  std::vector<std::unique_ptr<Texture2D>> textures;
  const std::uint8_t texel[4] = {200, 120, 40, 255};
  for (int i = 0; i < 8; ++i)
  {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    textures.push_back(std::make_unique<Texture2D>("bench"));
    textures.back()->SetGLTextureName(name);
    textures.back()->SetSize({1, 1});
  }
  glBindTexture(GL_TEXTURE_2D, 0);

  ECS::World world;
  world.GetCamera().Update(0);
  for (int i = 0; i < count; ++i)
    world.BuildEntity(
        [&](ECS::Entity* entity)
        {
          auto* transform = new ECS::Transform();
          transform->SetPosition(Vector2(float(i % 100) * 0.01f - 0.5f, float(i / 100) * 0.01f - 0.25f));
          transform->SetScale(Vector3(0.002f, 0.002f, 1));
          world.GetEntityManager()->AttachComponent(entity, transform);
          auto* renderable = new Renderable();
          ECS::ComponentRegistrar::Reflect(renderable->GetTypeID())
              .FindMember("layer")
              ->Deserialize(Json(i % 4), *renderable);
          renderable->SetTexture(textures[(i * 7) % 8].get());
          world.GetEntityManager()->AttachComponent(entity, renderable);
        });

  for (auto _ : state)
  {
    world.Draw();
    state.PauseTiming();
    // Let the GPU side catch up outside the measured time, so frames do not queue up
    glFinish();
    state.ResumeTiming();
  }
  state.counters["per_sprite"] = benchmark::Counter(
      double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(submit)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
