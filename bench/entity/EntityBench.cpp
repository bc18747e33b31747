// Entity framework costs: one pass of a two-component filter system, and the whole life of an
// entity with four components (create, activate, delete, remove). The plain loop over an array of
// the same data is the peer the pass is compared with

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/Systems/FilterSystem.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/Vector2.h>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
struct Position : Component
{
  Position() : Component(ComponentRegistrar::ID<Position>()) {}
  Vector2 value;
};
struct Velocity : Component
{
  Velocity() : Component(ComponentRegistrar::ID<Velocity>()) {}
  Vector2 value{1.0f, 0.5f};
};
struct Health : Component
{
  Health() : Component(ComponentRegistrar::ID<Health>()) {}
  float value = 100.0f;
};
struct Team : Component
{
  Team() : Component(ComponentRegistrar::ID<Team>()) {}
  int value = 0;
};
VELMOR_REGISTER_COMPONENT(Position);
VELMOR_REGISTER_COMPONENT(Velocity);
VELMOR_REGISTER_COMPONENT(Health);
VELMOR_REGISTER_COMPONENT(Team);

constexpr float Step = 1.0f / 144.0f;

struct MoveSystem : FilterSystem
{
  explicit MoveSystem(World* world) : FilterSystem(world, 0) { filter_.All<Position, Velocity>(); }
  void Process(Entity* entity) override
  {
    entity->GetComponent<Position>()->value += entity->GetComponent<Velocity>()->value * Step;
  }
  void Pass() { RunPass(); }
};
VELMOR_REGISTER_SYSTEM(MoveSystem, false);

// The same system walking its members itself: one virtual call per pass
struct BatchedMoveSystem : FilterSystem
{
  explicit BatchedMoveSystem(World* world) : FilterSystem(world, 0) { filter_.All<Position, Velocity>(); }
  void Process(Entity*) override {}
  void ProcessMembers() override
  {
    ForEachMember<Position, Velocity>([](Entity*, Position& position, const Velocity& velocity)
                                      { position.value += velocity.value * Step; });
  }
  void Pass() { RunPass(); }
};
VELMOR_REGISTER_SYSTEM(BatchedMoveSystem, false);

Entity* makeEntity(World& world, bool allFour)
{
  return world.BuildEntity(
      [allFour](Entity* entity)
      {
        EntityManager* manager = entity->GetEntityManager();
        manager->AttachComponent(entity, new Position());
        manager->AttachComponent(entity, new Velocity());
        if (allFour)
        {
          manager->AttachComponent(entity, new Health());
          manager->AttachComponent(entity, new Team());
        }
      });
}

void perEntity(benchmark::State& state, std::int64_t entities)
{
  state.SetItemsProcessed(state.iterations() * entities);
  state.counters["per_entity"] =
      benchmark::Counter(static_cast<double>(entities),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

// The auto-added systems (physics among them) step by the application's frame time
static Application& application()
{
  static Application app(0, nullptr);
  return app;
}

// One pass of the system over every member, as its SM_UPDATE handler runs it
template <typename System> static void systemPass(benchmark::State& state)
{
  application();
  const auto count = state.range(0);
  World world;
  auto* system = world.GetSystemManager()->AddSystem<System>();
  for (std::int64_t i = 0; i < count; ++i)
    makeEntity(world, false);
  for (auto _ : state)
    system->Pass();
  perEntity(state, count);
}

// Process called for each member, which looks its components up
static void BM_FilterSystemPass(benchmark::State& state)
{
  systemPass<MoveSystem>(state);
}
BENCHMARK(BM_FilterSystemPass)->Arg(1000)->Arg(10000);

// ForEachMember: the components come with the member list
static void BM_FilterSystemPassBatched(benchmark::State& state)
{
  systemPass<BatchedMoveSystem>(state);
}
BENCHMARK(BM_FilterSystemPassBatched)->Arg(1000)->Arg(10000);

// The peer: the same arithmetic over a packed array
static void BM_PlainArrayPass(benchmark::State& state)
{
  const auto count = state.range(0);
  std::vector<Vector2> positions(static_cast<std::size_t>(count));
  const std::vector<Vector2> velocities(static_cast<std::size_t>(count), Vector2(1.0f, 0.5f));
  for (auto _ : state)
  {
    for (std::size_t i = 0; i < positions.size(); ++i)
      positions[i] += velocities[i] * Step;
    benchmark::DoNotOptimize(positions.data());
    benchmark::ClobberMemory();
  }
  perEntity(state, count);
}
BENCHMARK(BM_PlainArrayPass)->Arg(1000)->Arg(10000);

// Create and activate a batch of entities with four components (a Transform comes with each),
// delete them all, and let the next update remove them; the filter system sees every change
static void BM_CreateAndRemove(benchmark::State& state)
{
  application();
  const auto count = state.range(0);
  World world;
  world.GetSystemManager()->AddSystem<MoveSystem>();
  std::vector<Entity*> batch(static_cast<std::size_t>(count));
  for (auto _ : state)
  {
    for (auto& entity : batch)
      entity = makeEntity(world, true);
    for (Entity* entity : batch)
      entity->Delete();
    world.Update(0.0f);
  }
  perEntity(state, count);
}
BENCHMARK(BM_CreateAndRemove)->Arg(100)->Arg(10000);

BENCHMARK_MAIN();
