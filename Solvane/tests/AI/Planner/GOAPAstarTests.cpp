// Plans from a state to a goal: order, costs, ties, unreachable goals and the atoms that count

#include <AI/Planner/GOAPAstar.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Atom
{
  int atom;
  bool value;
};

WorldState State(std::initializer_list<Atom> atoms)
{
  WorldState state;
  for (const Atom& a : atoms)
    state.Set(a.atom, a.value);
  return state;
}

/// Actions whose steps write their names into one log, so a plan reads as the names it runs
struct Domain
{
  Action& Add(const std::string& name, std::initializer_list<Atom> needs, std::initializer_list<Atom> gives,
              int cost = 0)
  {
    Action& action = actions.Add(Action(name,
                                        [this, name](Velmor::ECS::Entity*)
                                        {
                                          log.push_back(name);
                                          return true;
                                        }));
    for (const Atom& a : needs)
      action.SetPrecondition(a.atom, a.value);
    for (const Atom& a : gives)
      action.SetEffect(a.atom, a.value);
    return action.SetCost(cost);
  }

  /// The plan's actions in storage order (the last one runs first). The plan starts with a step of
  /// a former plan, which shows up as "stale" if the search leaves it there
  std::vector<std::string> Plan(const WorldState& start, const WorldState& goal)
  {
    std::vector<StepFunction> plan = {[this](Velmor::ECS::Entity*)
                                      {
                                        log.push_back("stale");
                                        return true;
                                      }};
    GOAPAstar::Plan(start, goal, actions, plan);
    log.clear();
    for (const StepFunction& step : plan)
      step(nullptr);
    return log;
  }

  ActionMap actions;
  std::vector<std::string> log;
};

using Names = std::vector<std::string>;

/// The search written the plain way, as a reference: whole nodes with their action's name in two
/// lists, every lookup a scan. Returns the plan's action names in storage order
Names ListSearch(const WorldState& start, const WorldState& goal, const ActionMap& actions)
{
  struct Node
  {
    WorldState state;
    int g = 0;
    int f = 0;
    std::string name;
    WorldState parent;
  };
  auto find = [](const std::vector<Node>& list, const WorldState& state)
  {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].state.SameNode(state))
        return static_cast<std::ptrdiff_t>(i);
    return std::ptrdiff_t{-1};
  };
  std::vector<Node> open = {{start, 0, GOAPAstar::Heuristic(start, goal), "", {}}};
  std::vector<Node> closed;
  while (!open.empty())
  {
    std::size_t best = 0;
    for (std::size_t i = 1; i < open.size(); ++i)
      if (open[i].f < open[best].f)
        best = i;
    const Node node = open[best];
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
    if (node.state.Satisfies(goal))
    {
      Names plan;
      for (const Node* current = &node; !current->name.empty();)
      {
        plan.push_back(current->name);
        const std::ptrdiff_t parent = find(closed, current->parent);
        if (parent < 0)
          break;
        current = &closed[static_cast<std::size_t>(parent)];
      }
      return plan;
    }
    closed.push_back(node);
    for (const Action& action : actions)
    {
      if (!node.state.Satisfies(action.GetPreconditions()))
        continue;
      const WorldState next = node.state.Apply(action.GetEffects());
      const int cost = node.g + action.GetCost();
      const std::ptrdiff_t o = find(open, next);
      const std::ptrdiff_t c = find(closed, next);
      bool isOpen = o >= 0;
      bool isClosed = c >= 0;
      if (isOpen && cost < open[static_cast<std::size_t>(o)].g)
      {
        open.erase(open.begin() + o);
        isOpen = false;
      }
      if (isClosed && cost < closed[static_cast<std::size_t>(c)].g)
      {
        closed.erase(closed.begin() + c);
        isClosed = false;
      }
      if (!isOpen && !isClosed)
        open.push_back({next, cost, cost + GOAPAstar::Heuristic(next, goal), action.GetName(), node.state});
    }
  }
  return {};
}
} // namespace

TEST(WorldStateTest, RequirementsAndEffectsTouchOnlyTheAtomsTheyConstrain)
{
  const WorldState state = State({{0, true}, {1, false}, {2, true}});
  EXPECT_TRUE(state.Satisfies(WorldState()));
  EXPECT_TRUE(state.Satisfies(State({{0, true}, {1, false}})));
  EXPECT_FALSE(state.Satisfies(State({{0, true}, {1, true}})));
  // Unset atoms read false
  EXPECT_TRUE(state.Satisfies(State({{40, false}})));

  const WorldState after = state.Apply(State({{1, true}, {2, false}}));
  EXPECT_EQ(after.values, 0b011u);
  EXPECT_EQ(after.GetCare(), 0b111u);

  // One node whatever the states constrain
  EXPECT_TRUE(State({{3, false}}).SameNode(WorldState()));
  EXPECT_FALSE(State({{3, true}}).SameNode(WorldState()));

  WorldState outside;
  outside.Set(64, true);
  outside.Set(-1, true);
  EXPECT_EQ(outside.values, 0u);
  EXPECT_EQ(outside.dontCare, ~std::uint64_t{0});
}

TEST(GOAPAstarTest, FindsTheCheapestOrderOfActions)
{
  struct Case
  {
    const char* name;
    WorldState start;
    WorldState goal;
    Names plan;
  };
  Domain domain;
  domain.Add("Aim", {}, {{0, true}});
  domain.Add("Shoot", {{0, true}}, {{1, true}}, 2);
  domain.Add("Reload", {}, {{2, true}}, 1);
  domain.Add("Blast", {{2, true}}, {{1, true}, {2, false}}, 5);
  const Case cases[] = {
      {"a goal that holds needs nothing", State({{0, true}}), State({{0, true}}), {}},
      {"Aim runs first, so it is stored last", WorldState(), State({{0, true}, {1, true}}), {"Shoot", "Aim"}},
      {"a goal half met", State({{0, true}}), State({{0, true}, {1, true}}), {"Shoot"}},
      {"the cheaper of two routes", WorldState(), State({{1, true}}), {"Shoot", "Aim"}},
      {"effects may clear atoms", State({{2, true}}), State({{1, true}, {2, false}, {0, false}}), {"Blast"}},
      {"nothing makes atom 3", WorldState(), State({{3, true}}), {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(domain.Plan(c.start, c.goal), c.plan) << c.name;
}

TEST(GOAPAstarTest, EqualCostsGoToTheActionAddedFirst)
{
  // Each reaches the goal at cost 1 through a state of its own, so both nodes wait in the open
  // list with equal f: the one that entered first is taken
  for (const auto& [first, second] : {std::pair{"Left", "Right"}, std::pair{"Right", "Left"}})
  {
    Domain domain;
    domain.Add(first, {}, {{0, true}, {3, true}}, 1);
    domain.Add(second, {}, {{0, true}, {4, true}}, 1);
    EXPECT_EQ(domain.Plan(WorldState(), State({{0, true}})), Names{first});
  }
}

TEST(GOAPAstarTest, AnUnreachableGoalEmptiesThePreviousPlan)
{
  Domain domain;
  domain.Add("Aim", {}, {{0, true}});
  // Plan() starts from a plan of one stale step: it is gone afterwards
  EXPECT_EQ(domain.Plan(WorldState(), State({{0, false}, {5, true}})), Names{});

  // Thirteen atoms anyone may set: all 8192 of their states are searched before giving up, and
  // the next search starts clean
  Domain free;
  for (int atom = 0; atom < 13; ++atom)
    free.Add("Set " + std::to_string(atom), {}, {{atom, true}}, 1);
  EXPECT_EQ(free.Plan(WorldState(), State({{13, true}})), Names{});
  EXPECT_EQ(free.Plan(WorldState(), State({{12, true}, {2, true}})), (Names{"Set 12", "Set 2"}));
}

TEST(GOAPAstarTest, OnlySensedAtomsCountTowardsTheHeuristic)
{
  struct Case
  {
    const char* name;
    WorldState state;
    WorldState goal;
    int h;
  };
  const Case cases[] = {
      {"all met", State({{0, true}}), State({{0, true}}), 0},
      {"unconstrained atoms are free", State({{0, true}, {1, true}}), State({{2, false}}), 0},
      {"each wrong atom counts", WorldState(), State({{0, true}, {4, true}, {10, true}}), 3},
      {"atom 10 is the last that counts", State({{10, true}}), State({{10, false}, {11, true}, {40, true}}),
       1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GOAPAstar::Heuristic(c.state, c.goal), c.h) << c.name;

  // Atoms past 10 still bind the goal; only the estimate ignores them
  Domain domain;
  domain.Add("Eleven", {}, {{11, true}});
  EXPECT_EQ(domain.Plan(WorldState(), State({{11, true}})), Names{"Eleven"});
}

TEST(GOAPAstarTest, AgreesWithThePlainListSearchOnRandomDomains)
{
  // Random actions over atoms 0 to 12, free ones among them changing several atoms at once, so the
  // estimate often overshoots and nodes leave the closed list again; ties are frequent. Goals are
  // taken from where a random walk ends, so most can be reached. Planning each domain twice shows
  // that nothing of one search leaks into the next
  std::mt19937 random(20240611u);
  auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
  const int costs[] = {0, 0, 1, 2, 5, 9};
  int planned = 0;
  for (int round = 0; round < 1000; ++round)
  {
    Domain domain;
    for (int a = 0, count = 6 + pick(10); a < count; ++a)
    {
      Action& action = domain.Add("A" + std::to_string(a), {}, {}, costs[pick(6)]);
      for (int n = pick(3); n > 0; --n)
        action.SetPrecondition(pick(13), pick(2) == 1);
      for (int n = 1 + pick(4); n > 0; --n)
        action.SetEffect(pick(13), pick(2) == 1);
    }
    WorldState start;
    for (int atom = 0; atom < 13; ++atom)
      start.Set(atom, pick(2) == 1);
    // The goal: where a walk of applicable actions ends, on the atoms it changed
    WorldState end = start;
    for (int step = 0; step < 8; ++step)
    {
      const Action& action = domain.actions.begin()[pick(static_cast<int>(domain.actions.size()))];
      if (end.Satisfies(action.GetPreconditions()))
        end = end.Apply(action.GetEffects());
    }
    WorldState goal;
    for (int atom = 0; atom < 13; ++atom)
      if (end.Get(atom) != start.Get(atom))
        goal.Set(atom, end.Get(atom));

    const Names expected = ListSearch(start, goal, domain.actions);
    EXPECT_EQ(domain.Plan(start, goal), expected) << "round " << round;
    EXPECT_EQ(domain.Plan(start, goal), expected) << "round " << round << ", again";
    planned += expected.empty() ? 0 : 1;
  }
  // Most goals need a plan, so the comparison is about more than empty plans
  EXPECT_GT(planned, 500);
}
