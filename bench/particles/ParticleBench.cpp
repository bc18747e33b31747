// Particle cost per frame at a steady population: every particle lives 1 s and moves with a tween,
// so each 16 ms frame deletes and creates about 1/62 of them. The frame covers the timers, the
// tweens, the world update (deletions) and the emission (creation from the template and the
// effects); nothing is drawn. The figure to read is ns_per_particle

#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
constexpr int FrameMs = 16;
constexpr int LifeMs = 1000;

void ParticleFrame(benchmark::State& state)
{
  const int population = static_cast<int>(state.range(0));
  // The second argument leaves the Renderable out, to tell the render system's share from the rest
  const bool renderable = state.range(1) != 0;
  TimerManager timers;
  TweenManager tweens;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmor-particle-bench";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Mote.entity") << (renderable ? R"({ ".components": [{ ".type": "Transform" },
                                                     { ".type": "Renderable", "layer": 3 }] })"
                                                       : R"({ ".components": [{ ".type": "Transform" }] })");

  std::string error;
  World world;
  world.GetEntityManager()->SetTemplateFolder(folder.string() + "/");
  Entity* entity = world.CreateEntityFromJson(Json::parse(R"({ ".components": [{ ".type": "ParticleEmitter",
      "entity_name": "Mote", "emit": false, "effects": [
        { ".type": "LifeSpanEffect", "life_span": 1000 },
        { ".type": "MoveToPositionEffect", "start": { "min": -1, "max": 1 }, "middle": { "min": -3, "max": 3 },
          "end": { "min": -5, "max": 5 }, "first_duration": 500, "second_duration": 500 }] }] })",
                                                          error));
  auto* emitter = entity->GetComponent<ParticleEmitter>();

  // Births spread evenly over the frames of one life span, carried over in 1/1000 steps
  int owed = 0;
  auto frame = [&]
  {
    timers.Update(FrameMs / 1000.0f);
    tweens.Update(FrameMs / 1000.0f);
    world.Update();
    owed += population * FrameMs;
    emitter->Emit(owed / LifeMs);
    owed %= LifeMs;
  };
  for (int i = 0; i < 2 * LifeMs / FrameMs; ++i)
    frame();

  for (auto _ : state)
    frame();

  const double live = static_cast<double>(world.GetEntityManager()->GetActiveCount() - 1);
  state.counters["particles"] = live;
  state.counters["ns_per_particle"] = benchmark::Counter(
      live * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(ParticleFrame)
    ->ArgNames({"live", "renderable"})
    ->ArgsProduct({{1000, 5000, 20000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
