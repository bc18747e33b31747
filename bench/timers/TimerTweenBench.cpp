// Per-frame cost of live timers and tweens, against a plain loop over the same number of
// std::function calls (the floor any callback-driven design pays)

#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

using namespace Velmor;

namespace
{
constexpr float FrameSeconds = 0.006f; // The game's frame period

// Timers of 1 to 100 ms that repeat forever: about a tenth of them fire in a 6 ms frame
void BM_TimersPerFrame(benchmark::State& state)
{
  TimerManager timers;
  int fired = 0;
  for (int i = 0; i < state.range(0); ++i)
    Timer::Create(TimeSpan(1 + i % 100), TimerGroups::Gameplay).Repeat(-1).Repeated([&fired] { ++fired; });
  for (auto _ : state)
    timers.Update(FrameSeconds);
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Property tweens that each restart when done, as looping effects do
void BM_TweensPerFrame(benchmark::State& state)
{
  TweenManager tweens;
  std::vector<float> values(static_cast<std::size_t>(state.range(0)));
  std::vector<std::function<void()>> loops(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    const TweenID tween = tweens.Create(TweenGroups::Gameplay);
    float* value = &values[i];
    const TimeSpan duration(200 + static_cast<std::int32_t>(i % 800));
    loops[i] = [tween, value, duration, &loop = loops[i]]
    {
      tween.Property<float>([value](float v) { *value = v; }, 0.0f, 1.0f, duration, Ease::QuadraticInOut)
          .Call(loop);
    };
    loops[i]();
  }
  for (auto _ : state)
    tweens.Update(FrameSeconds);
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Grouped items, the form systems use: each tween runs a group of two properties
void BM_GroupedTweensPerFrame(benchmark::State& state)
{
  TweenManager tweens;
  std::vector<float> values(static_cast<std::size_t>(state.range(0)) * 2);
  for (std::size_t i = 0; i < values.size(); i += 2)
  {
    float* value = &values[i];
    tweens.Create(TweenGroups::Gameplay)
        .BeginGroup()
        .Property<float>([value](float v) { value[0] = v; }, 0.0f, 1.0f, TimeSpan(1 << 30), Ease::SineInOut)
        .Property<float>([value](float v) { value[1] = v; }, 1.0f, 0.0f, TimeSpan(1 << 30))
        .EndGroup();
  }
  for (auto _ : state)
    tweens.Update(FrameSeconds);
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: one std::function call per item, eased, no bookkeeping
void BM_PlainSetterCalls(benchmark::State& state)
{
  std::vector<float> values(static_cast<std::size_t>(state.range(0)));
  std::vector<std::function<void(float)>> setters;
  for (float& value : values)
    setters.emplace_back([&value](float v) { value = v; });
  float progress = 0.0f;
  for (auto _ : state)
  {
    progress += 0.001f;
    for (auto& setter : setters)
      setter(Ease::QuadraticInOut(progress));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// An entity's life: a group that makes a few timers and is destroyed with the entity
void BM_TimerGroupLifetime(benchmark::State& state)
{
  TimerManager timers;
  for (auto _ : state)
  {
    {
      TimerGroup group(TimerGroups::Entity);
      for (int i = 0; i < 4; ++i)
        group.Create(TimeSpan(100 * i));
    }
    timers.Update(FrameSeconds);
  }
}
} // namespace

BENCHMARK(BM_TimersPerFrame)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TweensPerFrame)->Arg(1000)->Arg(10000);
BENCHMARK(BM_GroupedTweensPerFrame)->Arg(10000);
BENCHMARK(BM_PlainSetterCalls)->Arg(10000);
BENCHMARK(BM_TimerGroupLifetime);

BENCHMARK_MAIN();
