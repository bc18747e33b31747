// Plans from a state to a goal: order, costs, ties, unreachable goals and the atoms that count

#include <AI/Planner/GOAPAstar.h>

#include <gtest/gtest.h>

#include <initializer_list>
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

  /// The plan's actions in storage order (the last one runs first)
  std::vector<std::string> Plan(const WorldState& start, const WorldState& goal)
  {
    std::vector<StepFunction> plan = {[](Velmor::ECS::Entity*) { return true; }};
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
  // Plan() starts from a plan of one step: it is gone afterwards
  EXPECT_EQ(domain.Plan(WorldState(), State({{0, false}, {5, true}})), Names{});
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
