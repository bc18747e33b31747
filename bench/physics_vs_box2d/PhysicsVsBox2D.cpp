// Our Simulation against Box2D 2.4 on the same scene, in the same run: N circles of radius 0.5
// bouncing in a closed box of static walls, no gravity, restitution 1, friction 0, 60 Hz steps.
// Ours solves with its 15 iterations, Box2D with 15 velocity and 3 position iterations. After the
// usual table it prints one line per N for scripts:
//   N=<n> ours_ms=<mean> box2d_ms=<mean> ratio=<ours/box2d>

#include "PhysicsScenes.h"

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/Simulation.h>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Velmor;

namespace
{
constexpr float StepTime = 1.0f / 60.0f;
// Steps before timing, so that the gas has spread out as it will during the run
constexpr int WarmUpSteps = 120;
const int Counts[] = {100, 500, 1000, 2000};

void StepOurs(benchmark::State& state)
{
  const PhysicsScenes::CircleBox scene = PhysicsScenes::MakeCircleBox(static_cast<int>(state.range(0)), 1);
  ECS::World world;
  PhysicsScenes::Populate(world, scene);
  ECS::Simulation* simulation = world.GetSystemManager()->GetSystem<ECS::Simulation>();
  for (int i = 0; i < WarmUpSteps; ++i)
    simulation->Step(StepTime);
  for (auto _ : state)
    simulation->Step(StepTime);
  state.counters["manifolds"] = static_cast<double>(simulation->GetManifolds().size());
}

void StepBox2D(benchmark::State& state)
{
  const PhysicsScenes::CircleBox scene = PhysicsScenes::MakeCircleBox(static_cast<int>(state.range(0)), 1);
  b2World world(b2Vec2(0.0f, 0.0f));
  for (int i = 0; i < 4; ++i)
  {
    Vector2 centre, half;
    PhysicsScenes::GetWall(scene, i, centre, half);
    b2BodyDef definition;
    definition.type = b2_staticBody;
    definition.position.Set(centre.x, centre.y);
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.friction = 0.0f;
    fixture.restitution = 1.0f;
    world.CreateBody(&definition)->CreateFixture(&fixture);
  }
  for (std::size_t i = 0; i < scene.positions.size(); ++i)
  {
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    definition.position.Set(scene.positions[i].x, scene.positions[i].y);
    definition.linearVelocity.Set(scene.velocities[i].x, scene.velocities[i].y);
    b2CircleShape circle;
    circle.m_radius = scene.radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f;
    fixture.friction = 0.0f;
    fixture.restitution = 1.0f;
    world.CreateBody(&definition)->CreateFixture(&fixture);
  }
  for (int i = 0; i < WarmUpSteps; ++i)
    world.Step(StepTime, 15, 3);
  for (auto _ : state)
    world.Step(StepTime, 15, 3);
  state.counters["contacts"] = static_cast<double>(world.GetContactCount());
}

// Keeps the mean CPU time per step of every run next to printing the usual table. CPU time, not
// wall time: on a shared machine the wall clock also counts the other processes' turns
class Collector : public benchmark::ConsoleReporter
{
public:
  Collector() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
      {
        // "ours/500/min_time:1.000" is kept as "ours/500"
        const std::string name = run.benchmark_name();
        milliseconds[name.substr(0, name.find('/', name.find('/') + 1))] = run.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> milliseconds;
};
} // namespace

int main(int argc, char** argv)
{
  // Interleaved, so that both engines see the same state of a noisy machine
  for (int count : Counts)
  {
    benchmark::RegisterBenchmark("ours", StepOurs)->Arg(count)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("box2d", StepBox2D)->Arg(count)->Unit(benchmark::kMillisecond)->MinTime(1.0);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  for (int count : Counts)
  {
    const std::string suffix = "/" + std::to_string(count);
    auto ours = collector.milliseconds.find("ours" + suffix);
    auto box2d = collector.milliseconds.find("box2d" + suffix);
    if (ours == collector.milliseconds.end() || box2d == collector.milliseconds.end())
      continue;
    std::printf("N=%d ours_ms=%.4f box2d_ms=%.4f ratio=%.3f\n", count, ours->second, box2d->second,
                ours->second / box2d->second);
  }
  benchmark::Shutdown();
  return 0;
}
