#include <AI/Planner/GOAPAstar.h>

#include <AI/Planner/Sensor.h>

#include <Velmor/Utilities/Assert.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

std::vector<PlanNode> GOAPAstar::nodes_;
std::vector<GOAPAstar::OpenEntry> GOAPAstar::open_;
std::vector<std::uint32_t> GOAPAstar::closed_;

namespace
{
constexpr std::uint64_t SensedMask = (std::uint64_t{1} << Sensor::SensedAtoms) - 1;

int heuristic(std::uint64_t state, std::uint64_t goalCare, std::uint64_t goalValues)
{
  return std::popcount(goalCare & (state ^ goalValues) & SensedMask);
}

// An action as the search uses it: two masks to test its preconditions, two to apply its effects
struct Transition
{
  std::uint64_t needCare;
  std::uint64_t needValues;
  std::uint64_t keep;
  std::uint64_t set;
  int cost;
  const Action* action;
};

// Refilled from the action map at the start of each search, in the map's order
std::vector<Transition> transitions;

enum class List : std::uint8_t
{
  None,
  Open,
  Closed
};

// Which node a state has in the current search and which list holds it. Open addressing over a
// power-of-two table; a slot belongs to the search whose stamp it carries, so a new search starts
// without clearing anything
class StateIndex
{
public:
  struct Slot
  {
    std::uint64_t state = 0;
    std::uint32_t node = 0;
    std::uint32_t stamp = 0;
    List list = List::None;
  };

  void Reset()
  {
    if (slots_.empty())
      slots_.resize(1024);
    used_ = 0;
    if (++stamp_ == 0)
    {
      for (Slot& slot : slots_)
        slot.stamp = 0;
      stamp_ = 1;
    }
  }

  // The state's slot; a state the search has not met yet gets one in no list
  Slot& FindOrAdd(std::uint64_t state)
  {
    if (2 * (used_ + 1) > slots_.size())
      grow();
    Slot* slot = probe(slots_, state);
    if (slot->stamp != stamp_)
    {
      *slot = Slot{state, 0, stamp_, List::None};
      ++used_;
    }
    return *slot;
  }

  // The state's slot, or null when the search has not met it
  const Slot* Find(std::uint64_t state)
  {
    Slot* slot = probe(slots_, state);
    return slot->stamp == stamp_ ? slot : nullptr;
  }

private:
  // The state's slot, or the free one where it would go
  Slot* probe(std::vector<Slot>& slots, std::uint64_t state) const
  {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = static_cast<std::size_t>((state * 0x9E3779B97F4A7C15u) >> 32) & mask;
    while (slots[i].stamp == stamp_ && slots[i].state != state)
      i = (i + 1) & mask;
    return &slots[i];
  }

  void grow()
  {
    std::vector<Slot> larger(slots_.size() * 2);
    for (const Slot& slot : slots_)
      if (slot.stamp == stamp_)
        *probe(larger, slot.state) = slot;
    slots_.swap(larger);
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::uint32_t stamp_ = 0;
};

StateIndex lists;

// Takes the node out of the list (of places in the pool, or of open entries); the rest keep their order
template <typename Entry> void erase(std::vector<Entry>& list, std::uint32_t node)
{
  for (std::size_t i = 0; i < list.size(); ++i)
  {
    std::uint32_t place;
    if constexpr (std::is_integral_v<Entry>)
      place = list[i];
    else
      place = list[i].node;
    if (place == node)
    {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}
} // namespace

int GOAPAstar::Heuristic(const WorldState& state, const WorldState& goal)
{
  return heuristic(state.values, goal.GetCare(), goal.values);
}

void GOAPAstar::Plan(const WorldState& start, const WorldState& goal, const ActionMap& actions,
                     std::vector<StepFunction>& plan)
{
  plan.clear();
  nodes_.clear();
  open_.clear();
  closed_.clear();
  lists.Reset();

  transitions.clear();
  for (const Action& action : actions)
  {
    const WorldState& needs = action.GetPreconditions();
    const WorldState& gives = action.GetEffects();
    transitions.push_back({needs.GetCare(), needs.values & needs.GetCare(), gives.dontCare,
                           gives.values & gives.GetCare(), action.GetCost(), &action});
  }
  const std::uint64_t goalCare = goal.GetCare();
  const std::uint64_t goalValues = goal.values & goalCare;

  PlanNode first;
  first.state = start.values;
  first.h = heuristic(first.state, goalCare, goalValues);
  first.f = first.h;
  nodes_.push_back(first);
  open_.push_back({first.f, 0});
  StateIndex::Slot& startSlot = lists.FindOrAdd(first.state);
  startSlot.node = 0;
  startSlot.list = List::Open;

  while (!open_.empty())
  {
    // The first of the cheapest wins, so among equal costs the older node goes first
    std::size_t best = 0;
    for (std::size_t i = 1; i < open_.size(); ++i)
      if (open_[i].f < open_[best].f)
        best = i;
    const std::uint32_t taken = open_[best].node;
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(best));
    // A copy: the pool may grow below
    const PlanNode node = nodes_[taken];

    if ((node.state & goalCare) == goalValues)
    {
      reconstructPlan(node, actions, plan);
      return;
    }
    closed_.push_back(taken);
    lists.FindOrAdd(node.state).list = List::Closed;

    for (std::size_t a = 0; a < transitions.size(); ++a)
    {
      const Transition& transition = transitions[a];
      if ((node.state & transition.needCare) != transition.needValues)
        continue;
      const std::uint64_t next = (node.state & transition.keep) | transition.set;
      const int cost = node.g + transition.cost;

      // A state is in one list at most; a cheaper way to it takes it out to be queued again
      StateIndex::Slot& slot = lists.FindOrAdd(next);
      if (slot.list != List::None && cost < nodes_[slot.node].g)
      {
        if (slot.list == List::Open)
          erase(open_, slot.node);
        else
          erase(closed_, slot.node);
        slot.list = List::None;
      }
      if (slot.list == List::None)
      {
        PlanNode successor;
        successor.state = next;
        successor.g = cost;
        successor.h = heuristic(next, goalCare, goalValues);
        successor.f = successor.g + successor.h;
        successor.action = static_cast<std::int32_t>(a);
        successor.parent = node.state;
        slot.node = static_cast<std::uint32_t>(nodes_.size());
        slot.list = List::Open;
        nodes_.push_back(successor);
        open_.push_back({successor.f, slot.node});
      }
    }
  }
}

void GOAPAstar::reconstructPlan(const PlanNode& node, const ActionMap& actions,
                                std::vector<StepFunction>& plan)
{
  plan.clear();
  const PlanNode* current = &node;
  while (current->action != PlanNode::NoAction)
  {
    // The step comes from the map by the action's name, as the planner's own map holds it
    const std::string& name = transitions[static_cast<std::size_t>(current->action)].action->GetName();
    const Action* action = actions.Find(name);
    if (action == nullptr)
      FatalError("Action \"%s\" does not exist.", name);
    plan.push_back(action->GetStep());

    const StateIndex::Slot* parent = lists.Find(current->parent);
    if (parent == nullptr || parent->list != List::Closed)
      break;
    current = &nodes_[parent->node];
  }
}
