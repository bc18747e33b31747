// The planner component in a world: when it plans, what it senses, and how its plan is carried out

#include <AI/Planner/GOAPlanner.h>
#include <AI/Planner/GOAPlannerSystem.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
class GOAPlannerTest : public ::testing::Test
{
protected:
  void SetUp() override { savedSensors = Sensor::Table(); }
  void TearDown() override { Sensor::Table() = savedSensors; }

  GOAPlanner* AddPlanner()
  {
    Entity* entity = world.CreateEntity();
    auto* planner = new GOAPlanner();
    entity->AddComponent(planner);
    return planner;
  }

  /// Timers, then the world, as the application runs a frame
  void Frame(int milliseconds = 100)
  {
    timers.Update(static_cast<float>(milliseconds) / 1000.0f);
    world.Update(static_cast<float>(milliseconds) / 1000.0f);
  }

  /// A step that logs its name and finishes on its `runs`th call
  StepFunction Step(const std::string& name, int runs = 1)
  {
    return [this, name, runs, calls = 0](Entity*) mutable
    {
      log.push_back(name);
      return ++calls >= runs;
    };
  }

  TimerManager timers;
  World world;
  std::vector<Sensor::Predicate> savedSensors;
  std::vector<std::string> log;
};

WorldState Goal(std::initializer_list<int> trueAtoms)
{
  WorldState goal;
  for (int atom : trueAtoms)
    goal.Set(atom, true);
  return goal;
}
} // namespace

TEST_F(GOAPlannerTest, AddingAnActionTwiceIsFatal)
{
  GOAPlanner* planner = AddPlanner();
  planner->AddAction("Shoot", Step("Shoot"));
  EXPECT_VELMOR_FATAL(planner->AddAction("Shoot", Step("Shoot")),
                      "The action \"Shoot\" has already been added.");
  EXPECT_EQ(planner->GetActions().size(), 1u);
  EXPECT_EQ(Action().GetName(), "UNDEFINED");
}

TEST_F(GOAPlannerTest, PlansOneIntervalAfterAttachingThenEveryInterval)
{
  GOAPlanner* planner = AddPlanner();
  EXPECT_EQ(planner->GetReplanInterval().GetMilliseconds(), 1000);
  Frame(900);
  EXPECT_EQ(planner->GetTick(), 0);
  Frame(100);
  EXPECT_EQ(planner->GetTick(), 1);

  // A new interval waits for the timer already running
  planner->SetReplanInterval(TimeSpan::FromMilliseconds(500));
  Frame(900);
  EXPECT_EQ(planner->GetTick(), 1);
  Frame(100);
  EXPECT_EQ(planner->GetTick(), 2);
  Frame(500);
  EXPECT_EQ(planner->GetTick(), 3);

  // Without the component its timer is gone too
  planner->GetEntity()->RemoveComponent<GOAPlanner>();
  Frame(2000);
}

TEST_F(GOAPlannerTest, SensesElevenAtomsOncePerPlanning)
{
  std::vector<int> calls(13, 0);
  Sensor::Table().clear();
  for (int atom = 0; atom < 13; ++atom)
    Sensor::Table().push_back(
        [&calls, atom](Entity*)
        {
          // Flips at every call: a second call within one planning would show
          return ++calls[atom] % 2 == 1;
        });

  GOAPlanner* planner = AddPlanner();
  for (int planning = 1; planning <= 3; ++planning)
  {
    planner->Replan();
    EXPECT_EQ(planner->GetCurrentState().values, planning % 2 == 1 ? 0x7FFu : 0u);
    EXPECT_EQ(planner->GetCurrentState().GetCare(), 0x7FFu);
  }
  EXPECT_EQ(calls, (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0}));

  // A table shorter than eleven entries leaves the rest false
  Sensor::Table() = {[](Entity*) { return true; }, [](Entity*) { return true; }};
  planner->Replan();
  EXPECT_EQ(planner->GetCurrentState().values, 0b11u);
}

TEST_F(GOAPlannerTest, TheSystemRunsOneStepPerFrameFromTheBack)
{
  ASSERT_NE(world.GetSystemManager()->GetSystem<GOAPlannerSystem>(), nullptr);
  Sensor::Table() = {[](Entity*) { return false; }};

  GOAPlanner* planner = AddPlanner();
  planner->AddAction("Aim", Step("Aim", 2)).SetEffect(0, true);
  planner->AddAction("Shoot", Step("Shoot")).SetPrecondition(0, true).SetEffect(1, true).SetCost(2);
  planner->SetGoal(Goal({0, 1}));
  planner->Replan();
  ASSERT_EQ(planner->GetPlan().size(), 2u);

  // Aim needs two frames to finish, then Shoot runs; a finished plan does nothing
  for (int frame = 0; frame < 5; ++frame)
    Frame(16);
  EXPECT_EQ(log, (std::vector<std::string>{"Aim", "Aim", "Shoot"}));
  EXPECT_TRUE(planner->GetPlan().empty());

  // What the sensors report shapes the next plan
  Sensor::Table() = {[](Entity*) { return true; }};
  planner->Replan();
  log.clear();
  Frame(16);
  EXPECT_EQ(log, std::vector<std::string>{"Shoot"});
}

TEST_F(GOAPlannerTest, EachPlanningReplacesAnUnfinishedPlan)
{
  Sensor::Table() = {[](Entity*) { return false; }};
  GOAPlanner* planner = AddPlanner();
  planner->AddAction("Wait", Step("Wait", 1000)).SetEffect(0, true);
  planner->SetGoal(Goal({0}));
  planner->SetReplanInterval(TimeSpan::FromMilliseconds(100));

  Frame(1000); // First planning
  ASSERT_EQ(planner->GetPlan().size(), 1u);
  planner->GetPlan().clear();
  Frame(100);
  EXPECT_EQ(planner->GetPlan().size(), 1u);

  // An unreachable goal leaves the bot without a plan until a later planning finds one
  planner->SetGoal(Goal({5}));
  Frame(100);
  EXPECT_TRUE(planner->GetPlan().empty());
}
