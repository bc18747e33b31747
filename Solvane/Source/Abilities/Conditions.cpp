/*
 * Keeps a process-wide table from condition id to predicate: registering an id again replaces its
 * predicate, and testing an unknown id gives false.
 */
#include <Abilities/Conditions.h>

#include <map>

namespace
{
std::map<int, Condition>& conditions()
{
  static std::map<int, Condition> table;
  return table;
}
} // namespace

void RegisterCondition(int id, Condition condition)
{
  conditions()[id] = std::move(condition);
}

bool TestCondition(int id, const Ability* ability)
{
  auto found = conditions().find(id);
  return found != conditions().end() && found->second(ability);
}
