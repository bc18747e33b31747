#pragma once

#include <AI/Planner/Action.h>
#include <AI/Planner/WorldState.h>

#include <string>
#include <vector>

/// A search node: a state, how it was reached and its costs
struct PlanNode
{
  WorldState state;
  int g = 0;
  int h = 0;
  int f = 0;
  /// The action that produced the state; empty for the start
  std::string name;
  WorldState parent;
};

/// A* over planner states. With at most 11 sensed atoms there are at most 2048 states, so the open
/// and closed lists are plain vectors scanned in order: that order settles ties, and the search
/// needs no heap. The lists are shared by every planner and reused between searches
class GOAPAstar
{
public:
  /// Replaces `plan` with the steps of a cheapest way from `start` to `goal`, the last action
  /// first (plans run from the back). Empty when the start already satisfies the goal and when
  /// the goal cannot be reached. A step that names no action of `actions` is a fatal error
  static void Plan(const WorldState& start, const WorldState& goal, const ActionMap& actions,
                   std::vector<StepFunction>& plan);

  /// Sensed atoms (0 to 10) the goal constrains and the state gets wrong
  static int Heuristic(const WorldState& state, const WorldState& goal);

private:
  static void reconstructPlan(const PlanNode& node, const ActionMap& actions,
                              std::vector<StepFunction>& plan);

  static std::vector<PlanNode> open_;
  static std::vector<PlanNode> closed_;
};
