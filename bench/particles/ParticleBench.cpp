// Particle cost per frame at a steady population: every particle lives 1 s and moves with a tween,
// so each 16 ms frame deletes and creates about 1/62 of them. The frame covers the timers, the
// tweens, the world update (deletions) and the emission (creation from the template and the
// effects); nothing is drawn. The figure to read is ns_per_particle; the four share counters split it
// into timers, tweens, world update and emission

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <ctime>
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
  // Systems the world registers (the simulation among them) read the frame time from here
  Application app(0, nullptr);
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
  // Thread CPU time, so that other processes on a busy machine do not land in the shares
  auto now = []
  {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
  };
  std::array<std::int64_t, 4> shares{};
  auto frame = [&]
  {
    const std::int64_t t0 = now();
    timers.Update(FrameMs / 1000.0f);
    const std::int64_t t1 = now();
    tweens.Update(FrameMs / 1000.0f);
    const std::int64_t t2 = now();
    world.Update(FrameMs / 1000.0f);
    const std::int64_t t3 = now();
    owed += population * FrameMs;
    emitter->Emit(owed / LifeMs);
    owed %= LifeMs;
    const std::int64_t t4 = now();
    shares[0] += t1 - t0, shares[1] += t2 - t1, shares[2] += t3 - t2, shares[3] += t4 - t3;
  };
  for (int i = 0; i < 2 * LifeMs / FrameMs; ++i)
    frame();

  shares = {};
  for (auto _ : state)
    frame();

  const double live = static_cast<double>(world.GetEntityManager()->GetActiveCount() - 1);
  state.counters["particles"] = live;
  state.counters["ns_per_particle"] = benchmark::Counter(
      live * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // CPU nanoseconds per live particle per frame spent in each part
  const char* names[] = {"ns_timers", "ns_tweens", "ns_world", "ns_emit"};
  for (std::size_t i = 0; i < shares.size(); ++i)
    state.counters[names[i]] =
        static_cast<double>(shares[i]) / (live * static_cast<double>(state.iterations()));
}
} // namespace

BENCHMARK(ParticleFrame)
    ->ArgNames({"live", "renderable"})
    ->ArgsProduct({{1000, 5000, 20000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
