// A bot's two searches, each against the plain breadth-first search a first version would use:
// one planning over eleven atoms and a dozen actions, and one path across the grid through cover
// (the breadth-first search checks every move's line against the walls as it goes). Each pair
// works on the same data and produces the same kind of result. The path search is timed twice:
// the grid's search alone, and the whole search a bot makes in a match, bodies gathered from the
// physics world and all
//
//   build/bench/bench/bench_ai

#include <AI/Bots/AIController.h>
#include <AI/Bots/AIControllerSystem.h>
#include <AI/Bots/PathGrid.h>
#include <AI/Planner/GOAPAstar.h>
#include <AI/Planner/Sensor.h>
#include <Match/ComponentOrder.h>
#include <Players/CharacterController.h>

#include "BotScenes.h"

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/BasePolygon.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Collision/Shapes/Polygon.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Headless/HeadlessHost.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using Velmor::Vector2;
using Velmor::Vector3;

namespace
{
// Atoms of the planning domain, named as a bot would read them
enum Atom
{
  Aimed,
  Hit,
  Hurt,
  Shielded,
  Crowded,
  Near,
  Close,
  InBombRange,
  Charged,
  LaserReady,
  BombsFull,
};

struct Domain
{
  ActionMap actions;
  WorldState start;
  WorldState goal;
};

Domain MakeDomain()
{
  Domain d;
  const StepFunction step = [](Velmor::ECS::Entity*) { return true; };
  auto add = [&](const char* name, int cost) -> Action&
  { return d.actions.Add(Action(name, step)).SetCost(cost); };
  add("Aim", 1).SetEffect(Aimed, true);
  add("Shoot", 2).SetPrecondition(Aimed, true).SetEffect(Hit, true);
  add("Chase", 1).SetEffect(Near, true).SetEffect(InBombRange, true);
  add("Close In", 1).SetPrecondition(Near, true).SetEffect(Close, true);
  add("Run", 2).SetEffect(InBombRange, false).SetEffect(Near, false).SetEffect(Close, false);
  add("Heal", 3).SetPrecondition(Shielded, true).SetEffect(Hurt, false);
  add("Shield", 1).SetPrecondition(Charged, true).SetEffect(Shielded, true);
  add("Charge", 2).SetEffect(Charged, true);
  add("Laser", 1).SetPrecondition(Aimed, true).SetPrecondition(LaserReady, true).SetEffect(Hit, true);
  add("Cool Down", 4).SetEffect(LaserReady, true);
  add("Restock", 2).SetPrecondition(InBombRange, false).SetEffect(BombsFull, true);
  add("Place Bombs", 1)
      .SetPrecondition(BombsFull, true)
      .SetPrecondition(InBombRange, true)
      .SetEffect(Hit, true)
      .SetEffect(BombsFull, false);
  for (int atom = 0; atom < Sensor::SensedAtoms; ++atom)
    d.start.Set(atom, atom == Hurt || atom == Crowded);
  d.goal.Set(Hit, true);
  d.goal.Set(Hurt, false);
  d.goal.Set(Shielded, true);
  d.goal.Set(InBombRange, false);
  d.goal.Set(BombsFull, true);
  return d;
}

// The fewest actions from start to goal, breadth first over the 2048 states, costs ignored
void BreadthFirstPlan(const Domain& d, std::vector<StepFunction>& plan)
{
  constexpr int States = 1 << Sensor::SensedAtoms;
  std::array<std::int16_t, States> parent;
  std::array<const Action*, States> via;
  std::array<std::uint16_t, States> queue;
  parent.fill(-1);
  plan.clear();
  const std::uint16_t start = static_cast<std::uint16_t>(d.start.values);
  int head = 0, tail = 0;
  queue[tail++] = start;
  parent[start] = static_cast<std::int16_t>(start);
  while (head < tail)
  {
    const std::uint16_t state = queue[head++];
    WorldState current;
    current.values = state;
    if (current.Satisfies(d.goal))
    {
      for (std::uint16_t s = state; s != start; s = static_cast<std::uint16_t>(parent[s]))
        plan.push_back(via[s]->GetStep());
      return;
    }
    for (const Action& action : d.actions)
    {
      if (!current.Satisfies(action.GetPreconditions()))
        continue;
      const auto next = static_cast<std::uint16_t>(current.Apply(action.GetEffects()).values & (States - 1));
      if (parent[next] >= 0)
        continue;
      parent[next] = static_cast<std::int16_t>(state);
      via[next] = &action;
      queue[tail++] = next;
    }
  }
}

void BM_PlanGOAPAstar(benchmark::State& state)
{
  const Domain d = MakeDomain();
  std::vector<StepFunction> plan;
  for (auto _ : state)
  {
    GOAPAstar::Plan(d.start, d.goal, d.actions, plan);
    benchmark::DoNotOptimize(plan.data());
  }
  state.counters["steps"] = static_cast<double>(plan.size());
}
BENCHMARK(BM_PlanGOAPAstar)->Unit(benchmark::kMicrosecond);

void BM_PlanBreadthFirst(benchmark::State& state)
{
  const Domain d = MakeDomain();
  std::vector<StepFunction> plan;
  for (auto _ : state)
  {
    BreadthFirstPlan(d, plan);
    benchmark::DoNotOptimize(plan.data());
  }
  state.counters["steps"] = static_cast<double>(plan.size());
}
BENCHMARK(BM_PlanBreadthFirst)->Unit(benchmark::kMicrosecond);

// Corner to corner through the cover, or a shorter walk across one lane
struct Trip
{
  Vector2 from;
  Vector2 to;
};
const Trip Trips[] = {{{-70.0f, -70.0f}, {70.0f, 70.0f}}, {{-60.0f, -30.0f}, {60.0f, -10.0f}}};

const std::vector<BotScenes::WallBox>& Cover()
{
  static const std::vector<BotScenes::WallBox> cover = BotScenes::CoverArena();
  return cover;
}

bool Blocked(const Vector2& from, const Vector2& to)
{
  return BotScenes::SegmentHitsAny(from, to, Cover());
}

// Breadth first over the same cells, moves and wall checks
bool BreadthFirstPath(const Vector2& from, const Vector2& to, std::vector<Vector2>& path)
{
  constexpr int Directions[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  std::array<int, PathGrid::CellCount> parent;
  std::array<int, PathGrid::CellCount> queue;
  parent.fill(-2);
  path.clear();
  const Vector2 start = PathGrid::Snap(from);
  const Vector2 goal = PathGrid::Snap(to);
  const int first = PathGrid::toArray(start.x, start.y);
  const int last = PathGrid::toArray(goal.x, goal.y);
  int head = 0, tail = 0;
  queue[tail++] = first;
  parent[first] = -1;
  while (head < tail)
  {
    const int cell = queue[head++];
    const Vector2 centre(
        (cell % PathGrid::GridSize - PathGrid::HalfSize) * PathGrid::CellSize + PathGrid::CellOffset,
        (cell / PathGrid::GridSize - PathGrid::HalfSize) * PathGrid::CellSize + PathGrid::CellOffset);
    if (cell == last)
    {
      for (int j = cell; j >= 0; j = parent[j])
        path.push_back(Vector2(
            (j % PathGrid::GridSize - PathGrid::HalfSize) * PathGrid::CellSize + PathGrid::CellOffset,
            (j / PathGrid::GridSize - PathGrid::HalfSize) * PathGrid::CellSize + PathGrid::CellOffset));
      return true;
    }
    for (const auto& direction : Directions)
    {
      const float cost = direction[0] != 0 && direction[1] != 0 ? 1.4142f : 1.0f;
      const Vector2 end =
          centre + Vector2(static_cast<float>(direction[0]), static_cast<float>(direction[1])) *
                       (PathGrid::CellSize * cost);
      if (Blocked(centre, end))
        continue;
      const Vector2 snapped = PathGrid::Snap(end);
      const int next = PathGrid::toArray(snapped.x, snapped.y);
      if (parent[next] != -2)
        continue;
      parent[next] = cell;
      queue[tail++] = next;
    }
  }
  return false;
}

PathObstacles CoverOutlines()
{
  PathObstacles walls;
  for (const BotScenes::WallBox& wall : Cover())
    walls.AddBox(wall.min, wall.max);
  return walls;
}

// A search as a bot makes it: the obstacles laid out (the walls as they were last time, so only
// compared, and nothing moving), then the search. The second argument is the clearance a creature
// of radius 4.8 asks for, or none
void BM_PathGrid(benchmark::State& state)
{
  const Trip& trip = Trips[state.range(0)];
  const float clearance = state.range(1) != 0 ? 4.8f - std::sqrt(10.0f) : 0.0f;
  const PathObstacles walls = CoverOutlines();
  const PathObstacles moving;
  PathGrid grid;
  grid.SetObstacles(walls, moving);
  std::vector<Vector2> path;
  for (auto _ : state)
  {
    grid.SetObstacles(walls, moving);
    grid.FindPath(trip.from, trip.to, path, clearance);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["points"] = static_cast<double>(path.size());
  state.counters["expanded"] = grid.GetExpandedCount();
}
BENCHMARK(BM_PathGrid)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// Measuring the walls, which a game does when they change: here every time, the grid being told
// of the cover and then of the cover with one pillar moved
void BM_PathGridWalls(benchmark::State& state)
{
  std::vector<BotScenes::WallBox> cover = Cover();
  cover.back().min.x += 1.0f;
  PathObstacles moved;
  for (const BotScenes::WallBox& wall : cover)
    moved.AddBox(wall.min, wall.max);
  const PathObstacles walls[2] = {CoverOutlines(), moved};
  const PathObstacles moving;
  PathGrid grid;
  int turn = 0;
  for (auto _ : state)
  {
    grid.SetObstacles(walls[turn], moving);
    turn = 1 - turn;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PathGridWalls)->Unit(benchmark::kMicrosecond);

void BM_PathBreadthFirst(benchmark::State& state)
{
  const Trip& trip = Trips[state.range(0)];
  std::vector<Vector2> path;
  for (auto _ : state)
  {
    BreadthFirstPath(trip.from, trip.to, path);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["points"] = static_cast<double>(path.size());
}
BENCHMARK(BM_PathBreadthFirst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The cover as a match holds it: static bodies of box colliders, a few kinematic bodies in the
// lanes (what moves and blocks: a bomb, a shield), and the bot, a creature of radius 4.8 walked by
// its character controller
class CoverMatch
{
public:
  CoverMatch()
  {
    static const bool ordered = []
    {
      SetComponentOrder();
      return true;
    }();
    (void)ordered;
    world_ = std::make_unique<Velmor::ECS::World>();
    for (const BotScenes::WallBox& wall : Cover())
      addBody(Velmor::BodyType::Static, (wall.min + wall.max) * 0.5f, box((wall.max - wall.min) * 0.5f));
    const Vector2 moving[] = {{0.0f, -55.0f},  {58.0f, -58.0f}, {-55.0f, -20.0f},
                              {10.0f, -10.0f}, {-20.0f, 30.0f}, {60.0f, 55.0f}};
    for (const Vector2& at : moving)
      addBody(Velmor::BodyType::Kinematic, at, circle(2.0f));

    bot_ = addBody(Velmor::BodyType::Dynamic, Vector2(), circle(4.8f));
    bot_->AddComponent(new CharacterController());
    controller_ = new AIController();
    bot_->AddComponent(controller_);
    system_ = world_->GetSystemManager()->GetSystem<AIControllerSystem>();
    bodies_ = world_->GetSystemManager()->GetSystem<Velmor::ECS::Simulation>()->GetBodies().size();
  }

  /// The bot stands at `from` and is sent to `to`; the system's next update finds the path
  void Send(const Vector2& from, const Vector2& to)
  {
    bot_->GetTransform()->SetPosition(Vector3(from, 0.0f));
    bot_->GetComponent<Velmor::ECS::RigidBody2D>()->UpdateBounds();
    controller_->SetMoveTarget(to);
  }
  void Search() { system_->Process(bot_); }

  const std::vector<Vector2>& GetPath() const { return controller_->GetPath(); }
  const PathGrid& GetGrid() const { return system_->GetGrid(); }
  std::size_t GetBodyCount() const { return bodies_; }

private:
  static Velmor::Collider* box(const Vector2& halfExtents)
  {
    static const Velmor::BasePolygon square({{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}});
    auto* collider = new Velmor::Collider(new Velmor::Polygon(&square, "Square"));
    collider->transform.scale = Vector3(halfExtents.x, halfExtents.y, 1.0f);
    return collider;
  }
  static Velmor::Collider* circle(float radius)
  {
    auto* collider = new Velmor::Collider(new Velmor::Ellipse());
    collider->transform.scale = Vector3(radius, radius, 1.0f);
    return collider;
  }
  Velmor::ECS::Entity* addBody(Velmor::BodyType type, const Vector2& at, Velmor::Collider* collider)
  {
    Velmor::ECS::Entity* entity = world_->CreateEntity();
    entity->GetTransform()->SetPosition(Vector3(at, 0.0f));
    auto* body = new Velmor::ECS::RigidBody2D();
    body->AddCollider(collider);
    body->SetBodyType(type);
    entity->AddComponent(body);
    body->UpdateBounds();
    return entity;
  }

  Velmor::HeadlessHost host_;
  std::unique_ptr<Velmor::ECS::World> world_;
  Velmor::ECS::Entity* bot_ = nullptr;
  AIController* controller_ = nullptr;
  AIControllerSystem* system_ = nullptr;
  std::size_t bodies_ = 0;
};

// Everything a bot's search costs in a match: the bodies gathered from the physics world and
// outlined, the walls compared with the last search's (the same, so not measured again), the
// moving bodies measured, and the search with the creature's clearance. The peer is
// BM_PathBreadthFirst over the same trips and walls
void BM_PathInMatch(benchmark::State& state)
{
  const Trip& trip = Trips[state.range(0)];
  CoverMatch match;
  for (auto _ : state)
  {
    match.Send(trip.from, trip.to);
    match.Search();
    benchmark::DoNotOptimize(match.GetPath().data());
  }
  state.counters["points"] = static_cast<double>(match.GetPath().size());
  state.counters["expanded"] = match.GetGrid().GetExpandedCount();
  state.counters["bodies"] = static_cast<double>(match.GetBodyCount());
}
BENCHMARK(BM_PathInMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
