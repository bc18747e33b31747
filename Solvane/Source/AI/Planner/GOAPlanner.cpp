/*
 * Runs a planner component's cycle. Once attached it keeps its entity and arms a timer on that
 * entity's timer group; each time the timer completes it senses, replans and arms the timer again,
 * so planning repeats at the replan interval. Sensing reads each sensed atom through the sensor
 * table into a fresh state, and the shared A* search then replaces the plan.
 */
#include <AI/Planner/GOAPlanner.h>

#include <AI/Planner/GOAPAstar.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Utilities/Assert.h>

const Velmor::ECS::ComponentRegistration<GOAPlanner> GOAPlanner::registration =
    Velmor::ECS::ComponentRegistration<GOAPlanner>("GOAPlanner");

GOAPlanner::GOAPlanner() : Component(Velmor::ECS::ComponentRegistrar::ID<GOAPlanner>()) {}

GOAPlanner::GOAPlanner(const GOAPlanner& other)
    : Component(other), currentState_(other.currentState_), goal_(other.goal_),
      sensorCache_(other.sensorCache_), tick_(other.tick_), replanInterval_(other.replanInterval_),
      actions_(other.actions_), plan_(other.plan_)
{
  // The owner and the timer belong to the original until the copy is attached
}

GOAPlanner::~GOAPlanner()
{
  // The entity's timer group ends the timer with the entity, but not when only this component goes
  timer_.Stop();
}

void GOAPlanner::OnInitialize()
{
  owner_ = GetEntity();
  // owner_ must be set before schedule, which reaches the timers through it.
  schedule();
}

Action& GOAPlanner::AddAction(const std::string& name, StepFunction step)
{
  if (actions_.Find(name) != nullptr)
    FatalError("The action \"%s\" has already been added.", name);
  return actions_.Add(Action(name, std::move(step)));
}

void GOAPlanner::Replan()
{
  // Raising the tick first makes every cache entry stale: entries start at tick 0, so the first
  // Replan (tick 1) evaluates all 11 sensors.
  ++tick_;
  sense();
  GOAPAstar::Plan(currentState_, goal_, actions_, plan_);
}

void GOAPlanner::sense()
{
  // A default state leaves every atom unconstrained; Set then marks only the sensed atoms as
  // constrained.
  currentState_ = WorldState();
  for (int atom = 0; atom < Sensor::SensedAtoms; ++atom)
  {
    SensorCacheEntry& entry = sensorCache_[atom];
    if (entry.lastTick < tick_)
    {
      entry.value = Sensor::Evaluate(atom, owner_);
      entry.lastTick = tick_;
    }
    currentState_.Set(atom, entry.value);
  }
}

void GOAPlanner::schedule()
{
  // Replaces timer_ with a new timer. The handler replans and then calls schedule again, which
  // reads replanInterval_ anew, so a changed interval applies from the next round. The lambda
  // captures this, which is why the destructor stops the timer.
  timer_ = owner_->GetTimers()
               .Create(replanInterval_)
               .Completed(
                   [this]
                   {
                     Replan();
                     schedule();
                   });
}
