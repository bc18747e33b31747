/*
 * Collects entity system types registered during static initialisation, each with a name, an
 * auto-add flag, a factory and pointers to the type's class-wide id and mask. Ids are fixed once,
 * on the first query or on assignIds, by sorting the entries by name, so the ids do not depend on
 * the order in which files initialise. A type registered after that point is appended and takes
 * the next id, which leaves every earlier id unchanged. Each query goes through assignedTables, so
 * it sees final ids.
 */
#include <Velmor/Entity/Systems/SystemRegistrar.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Velmor::ECS
{
namespace
{
// One registered system type.
struct Entry
{
  std::string name;
  bool autoAdd = false;
  SystemRegistrar::Factory factory = nullptr;
  // The type's class-wide id and mask, written when ids are given
  SystemTypeID* id = nullptr;
  std::uint64_t* mask = nullptr;
};

// Built on first use: registrations run during static initialisation in any file order
struct Tables
{
  // In registration order until ids are given, then in id order
  std::vector<Entry> entries;
  // Filled only when ids are given.
  std::unordered_map<std::string, SystemTypeID> byName;
  bool assigned = false;
};

Tables& tables()
{
  // A function-local static is built on its first call, which also covers a registration that runs
  // before this file's globals exist.
  static Tables instance;
  return instance;
}

void giveId(Tables& t, std::size_t index)
{
  Entry& entry = t.entries[index];
  *entry.id = index;
  *entry.mask = std::uint64_t{1} << index;
  t.byName[entry.name] = index;
}

void assign(Tables& t)
{
  if (t.assigned)
    return;
  t.assigned = true;
  // Name order makes ids the same for every file order of registration.
  std::sort(t.entries.begin(), t.entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (std::size_t i = 0; i < t.entries.size(); ++i)
    giveId(t, i);
}

// Every query needs the final ids
Tables& assignedTables()
{
  Tables& t = tables();
  assign(t);
  return t;
}
} // namespace

void SystemRegistrar::add(const std::string& name, bool autoAdd, Factory factory, SystemTypeID* id,
                          std::uint64_t* mask)
{
  Tables& t = tables();
  for (const Entry& entry : t.entries)
  {
    // The same type registering again, identified by its id pointer, is ignored.
    if (entry.id == id)
      return;
    Assert(entry.name != name, "System name already registered: %s", name);
  }
  // Capped at MaxSystemTypes; each type takes one bit of a 64-bit mask.
  Assert(t.entries.size() < MaxSystemTypes, "Maximum number of entity system types exceeded.");
  t.entries.push_back(Entry{name, autoAdd, factory, id, mask});
  // After assignment the new entry takes the next index, leaving earlier ids unchanged.
  if (t.assigned)
    giveId(t, t.entries.size() - 1);
}

void SystemRegistrar::assignIds()
{
  assign(tables());
}

SystemTypeID SystemRegistrar::GetID(const std::string& name)
{
  Tables& t = assignedTables();
  auto found = t.byName.find(name);
  Assert(found != t.byName.end(), "Unknown system type '%s'.", name);
  return found->second;
}

const std::string& SystemRegistrar::GetName(SystemTypeID id)
{
  // at() throws std::out_of_range for an id with no entry.
  return assignedTables().entries.at(id).name;
}

bool SystemRegistrar::IsAutoAdd(SystemTypeID id)
{
  return assignedTables().entries.at(id).autoAdd;
}

EntitySystem* SystemRegistrar::Create(SystemTypeID id, World* world)
{
  return assignedTables().entries.at(id).factory(world);
}

SystemTypeID SystemRegistrar::GetTypeCount()
{
  return assignedTables().entries.size();
}
} // namespace Velmor::ECS
