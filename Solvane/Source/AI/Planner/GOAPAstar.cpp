#include <AI/Planner/GOAPAstar.h>

#include <AI/Planner/Sensor.h>

#include <Velmor/Utilities/Assert.h>

#include <bit>
#include <cstddef>
#include <cstdint>

std::vector<PlanNode> GOAPAstar::open_;
std::vector<PlanNode> GOAPAstar::closed_;

namespace
{
constexpr std::uint64_t SensedMask = (std::uint64_t{1} << Sensor::SensedAtoms) - 1;

// Position of the node with the same values, or -1
std::ptrdiff_t findNode(const std::vector<PlanNode>& list, const WorldState& state)
{
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].state.SameNode(state))
      return static_cast<std::ptrdiff_t>(i);
  return -1;
}
} // namespace

int GOAPAstar::Heuristic(const WorldState& state, const WorldState& goal)
{
  return std::popcount(goal.GetCare() & (state.values ^ goal.values) & SensedMask);
}

void GOAPAstar::Plan(const WorldState& start, const WorldState& goal, const ActionMap& actions,
                     std::vector<StepFunction>& plan)
{
  plan.clear();
  open_.clear();
  closed_.clear();

  PlanNode first;
  first.state = start;
  first.h = Heuristic(start, goal);
  first.f = first.h;
  open_.push_back(first);

  while (!open_.empty())
  {
    // The first of the cheapest wins, so among equal costs the older node goes first
    std::size_t best = 0;
    for (std::size_t i = 1; i < open_.size(); ++i)
      if (open_[i].f < open_[best].f)
        best = i;
    PlanNode node = std::move(open_[best]);
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(best));

    if (node.state.Satisfies(goal))
    {
      reconstructPlan(node, actions, plan);
      return;
    }
    closed_.push_back(node);

    for (const Action& action : actions)
    {
      if (!node.state.Satisfies(action.GetPreconditions()))
        continue;
      const WorldState next = node.state.Apply(action.GetEffects());
      const int cost = node.g + action.GetCost();

      const std::ptrdiff_t o = findNode(open_, next);
      const std::ptrdiff_t c = findNode(closed_, next);
      bool open = o >= 0;
      bool closed = c >= 0;
      if (open && cost < open_[o].g)
      {
        open_.erase(open_.begin() + o);
        open = false;
      }
      if (closed && cost < closed_[c].g)
      {
        closed_.erase(closed_.begin() + c);
        closed = false;
      }
      if (!open && !closed)
      {
        PlanNode successor;
        successor.state = next;
        successor.g = cost;
        successor.h = Heuristic(next, goal);
        successor.f = successor.g + successor.h;
        successor.name = action.GetName();
        successor.parent = node.state;
        open_.push_back(std::move(successor));
      }
    }
  }
}

void GOAPAstar::reconstructPlan(const PlanNode& node, const ActionMap& actions,
                                std::vector<StepFunction>& plan)
{
  plan.clear();
  const PlanNode* current = &node;
  while (!current->name.empty())
  {
    const Action* action = actions.Find(current->name);
    if (action == nullptr)
      FatalError("Action \"%s\" does not exist.", current->name);
    plan.push_back(action->GetStep());

    const std::ptrdiff_t parent = findNode(closed_, current->parent);
    if (parent < 0)
      break;
    current = &closed_[static_cast<std::size_t>(parent)];
  }
}
