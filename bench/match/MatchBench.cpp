// CPU per simulated frame of a two-player match in the arena (the runner's duel: one player aims
// and holds fire at the other), against its peer in the same run: the physics step alone of the
// same match's bodies. Both report the median and the 99th percentile of single frames
//
//   build/bench/bench/bench_match

#include <Match/ComponentOrder.h>
#include <Runner/HeadlessMatch.h>

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Utilities/Json.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string readFile(const std::string& path)
{
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

double threadSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A duel past its countdown and a few seconds into play, so shots are in flight
std::unique_ptr<HeadlessMatch> duel()
{
  static const bool prepared = []
  {
    std::filesystem::current_path(SOLVANE_DIR);
    SetComponentOrder();
    return true;
  }();
  (void)prepared;
  const std::string fixtures = SOLVANE_RUNNER_FIXTURES;
  std::string error;
  auto match = std::make_unique<HeadlessMatch>(
      MatchConfig::Parse(Velmor::Json::parse(readFile(fixtures + "/duel.json"), error)),
      PadScript::Parse(readFile(fixtures + "/duel-input.json"), error));
  while (match->GetFrames() < 144 * 5)
    match->Step();
  return match;
}

void report(benchmark::State& state, std::vector<double>& frames)
{
  if (frames.empty())
    return;
  std::sort(frames.begin(), frames.end());
  state.counters["median_ms"] = frames[frames.size() / 2] * 1000.0;
  state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)] * 1000.0;
}

void BM_DuelFrame(benchmark::State& state)
{
  std::unique_ptr<HeadlessMatch> match = duel();
  std::vector<double> frames;
  for (auto _ : state)
  {
    if (match->IsOver())
    {
      state.PauseTiming();
      // One match at a time: the engine's core systems are one per process
      match.reset();
      match = duel();
      state.ResumeTiming();
    }
    const double started = threadSeconds();
    match->Step();
    frames.push_back(threadSeconds() - started);
  }
  report(state, frames);
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The peer: the same match's bodies stepped by the physics alone
void BM_DuelPhysicsStep(benchmark::State& state)
{
  std::unique_ptr<HeadlessMatch> match = duel();
  auto* simulation = match->GetWorld().GetSystemManager()->GetSystem<Velmor::ECS::Simulation>();
  std::vector<double> frames;
  for (auto _ : state)
  {
    const double started = threadSeconds();
    simulation->Step(1.0f / 144.0f);
    frames.push_back(threadSeconds() - started);
  }
  report(state, frames);
}
BENCHMARK(BM_DuelPhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
} // namespace

BENCHMARK_MAIN();
