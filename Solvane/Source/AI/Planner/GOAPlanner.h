#pragma once

#include <AI/Planner/Action.h>
#include <AI/Planner/Sensor.h>
#include <AI/Planner/WorldState.h>

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <array>
#include <string>
#include <vector>

/// A bot's mind: a goal and the actions that may reach it. On a timer it senses its entity, plans
/// from what it sensed to the goal and keeps the plan; GOAPlannerSystem carries the plan out one
/// step per frame. Registered as "GOAPlanner"; configured in code, with no members in files
class GOAPlanner : public Velmor::ECS::Component
{
public:
  /// One atom's last reading: sensors run at most once per planning
  struct SensorCacheEntry
  {
    int lastTick = 0;
    bool value = false;
  };

  GOAPlanner();
  /// The copy plans on a timer of its own once it is attached
  GOAPlanner(const GOAPlanner& other);
  GOAPlanner& operator=(const GOAPlanner&) = delete;
  /// Stops the planning timer
  ~GOAPlanner() override;

  /// Starts planning: the first plan comes one replan interval from now
  void OnInitialize() override;

  /// Adds an action to set up in a chain: AddAction("Shoot", step).SetPrecondition(0, true)...
  /// A name already added is a fatal error
  Action& AddAction(const std::string& name, StepFunction step);
  void SetGoal(const WorldState& goal) { goal_ = goal; }
  /// Takes effect from the next planning on
  void SetReplanInterval(Velmor::TimeSpan interval) { replanInterval_ = interval; }

  /// Senses, then replaces the plan with one from the sensed state to the goal
  void Replan();

  const WorldState& GetCurrentState() const { return currentState_; }
  const WorldState& GetGoal() const { return goal_; }
  Velmor::TimeSpan GetReplanInterval() const { return replanInterval_; }
  const ActionMap& GetActions() const { return actions_; }
  /// The step to run next is the last element
  std::vector<StepFunction>& GetPlan() { return plan_; }
  int GetTick() const { return tick_; }

  static const Velmor::ECS::ComponentRegistration<GOAPlanner> registration;

private:
  void sense();
  void schedule();

  WorldState currentState_;
  WorldState goal_;
  std::array<SensorCacheEntry, Sensor::SensedAtoms> sensorCache_{};
  Velmor::ECS::Entity* owner_ = nullptr;
  int tick_ = 0;
  Velmor::TimeSpan replanInterval_ = Velmor::TimeSpan::FromMilliseconds(1000);
  ActionMap actions_;
  std::vector<StepFunction> plan_;
  Velmor::TimerID timer_;
};
