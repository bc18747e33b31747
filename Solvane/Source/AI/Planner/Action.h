#pragma once

#include <AI/Planner/WorldState.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace Velmor::ECS
{
class Entity;
} // namespace Velmor::ECS

/// Carries out one planned action on the entity; returns true once the action is finished
using StepFunction = std::function<bool(Velmor::ECS::Entity*)>;

/// Something a bot can do: what must hold before, what holds after, and what it costs
class Action
{
public:
  Action() = default;
  Action(std::string name, StepFunction step) : name_(std::move(name)), step_(std::move(step)) {}

  Action& SetPrecondition(int atom, bool value)
  {
    preconditions_.Set(atom, value);
    return *this;
  }
  Action& SetEffect(int atom, bool value)
  {
    effects_.Set(atom, value);
    return *this;
  }
  Action& SetCost(std::int32_t cost)
  {
    cost_ = cost;
    return *this;
  }

  const std::string& GetName() const { return name_; }
  const WorldState& GetPreconditions() const { return preconditions_; }
  const WorldState& GetEffects() const { return effects_; }
  std::int32_t GetCost() const { return cost_; }
  const StepFunction& GetStep() const { return step_; }

private:
  std::string name_ = "UNDEFINED";
  WorldState preconditions_;
  WorldState effects_;
  std::int32_t cost_ = 0;
  StepFunction step_;
};

/// A planner's actions by name, walked in the order they were added: that order settles ties
/// between plans of equal cost, so it must not depend on hashing. References stay valid as
/// actions are added
class ActionMap
{
public:
  /// The action of that name, or null
  const Action* Find(const std::string& name) const
  {
    for (const Action& action : actions_)
      if (action.GetName() == name)
        return &action;
    return nullptr;
  }
  /// The caller checks the name is new
  Action& Add(Action action) { return actions_.emplace_back(std::move(action)); }

  auto begin() const { return actions_.begin(); }
  auto end() const { return actions_.end(); }
  std::size_t size() const { return actions_.size(); }

private:
  std::deque<Action> actions_;
};
