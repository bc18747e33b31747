/*
 * Keeps the process-wide registry of ability types: a factory for each name and the name at each
 * id. A name on AbilityTypeOrder takes its place on that list as its id; any other takes the next
 * id from the list's length up to MaxAbilityTypes. The tables sit in a function-local static, so
 * registration from other static initializers finds them built.
 */
#include <Abilities/AbilityRegistrar.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace
{
struct Tables
{
  std::map<std::string, AbilityRegistrar::Factory> byName;
  // The name registered at each id; empty where none is
  std::array<std::string, MaxAbilityTypes> names;
  // The next id for a type off the list
  int nextId = static_cast<int>(AbilityTypeOrder().size());
};

Tables& tables()
{
  static Tables instance;
  return instance;
}

// The name's place on the list, or -1
int listedId(const std::string& name)
{
  const std::span<const std::string_view> order = AbilityTypeOrder();
  const auto found = std::find(order.begin(), order.end(), name);
  return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}
} // namespace

int AbilityRegistrar::add(const std::string& name, Factory factory, int id)
{
  Tables& t = tables();
  // A caller that already holds an id is registering again. The name at that id must match, and
  // nothing changes.
  if (id >= 0)
  {
    const std::string& registered = t.names[static_cast<std::size_t>(id)];
    Velmor::Assert(registered == name, "Ability type '%s' registered again as '%s'.", registered, name);
    return id;
  }
  Velmor::Assert(t.byName.find(name) == t.byName.end(), "Ability name '%s' already registered.", name);
  // With three names on the list, the first unlisted type gets id 3 and the next gets 4.
  id = listedId(name);
  if (id < 0)
  {
    Velmor::Assert(t.nextId < MaxAbilityTypes, "Maximum number of abilities exceeded.");
    id = t.nextId++;
  }
  t.byName.emplace(name, factory);
  t.names[static_cast<std::size_t>(id)] = name;
  return id;
}

Ability* AbilityRegistrar::Instantiate(const std::string& name, AbilityManager* manager)
{
  auto found = tables().byName.find(name);
  Velmor::Assert(found != tables().byName.end(), "Unknown or unregistered ability type '%s'.", name);
  return found->second(manager);
}

bool AbilityRegistrar::IsRegistered(const std::string& name)
{
  return tables().byName.count(name) != 0;
}

int AbilityRegistrar::GetTypeCount()
{
  // Counts the listed ids whether or not they were registered.
  return tables().nextId;
}
