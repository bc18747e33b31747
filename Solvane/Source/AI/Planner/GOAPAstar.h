#pragma once

#include <AI/Planner/Action.h>
#include <AI/Planner/WorldState.h>

#include <cstdint>
#include <vector>

/// A search node: a state, how it was reached and its costs. Nodes are told apart by their values
/// alone (what a state leaves unconstrained never matters to the search), so a state is stored as
/// its values word and compared as one integer
struct PlanNode
{
  static constexpr std::int32_t NoAction = -1;

  std::uint64_t state = 0;
  /// Values of the state the action was taken from
  std::uint64_t parent = 0;
  int g = 0;
  int h = 0;
  int f = 0;
  /// The action that produced the state, by its place in the action map; NoAction for the start
  std::int32_t action = NoAction;
};

/// A* over planner states. With at most 11 sensed atoms there are at most 2048 states, so the open
/// list is a plain list scanned in order: that order settles ties, and the search needs no heap.
/// Nodes sit in one pool and the open and closed lists hold their positions; an index from state
/// to node answers "is this state open or closed" without scanning either list. The pool, the
/// lists and the index are shared by every planner and reused between searches, so a search
/// allocates nothing once they have grown to its size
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

  /// An open node's place in nodes_, with its f beside it for the scan
  struct OpenEntry
  {
    int f;
    std::uint32_t node;
  };

  /// Every node the current search made, whichever list holds it
  static std::vector<PlanNode> nodes_;
  /// In the order the nodes entered the list
  static std::vector<OpenEntry> open_;
  /// Places in nodes_, in the order the nodes were closed
  static std::vector<std::uint32_t> closed_;
};
