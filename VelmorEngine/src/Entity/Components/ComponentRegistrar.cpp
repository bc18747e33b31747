/*
 * Keeps every registered component type: its name, factory, copier, reflected members and the
 * class-wide id and mask it writes to. Registration only fills the tables. Ids are given all at
 * once on the first lookup or assign call: names from SetOrder take 0, 1, 2… in list order, then
 * unlisted registered types follow sorted by name. For example, with order {"Transform", "Sprite"}
 * and registered Sprite, Body and Audio, Transform keeps 0 reserved, Sprite gets 1, Audio 2 and
 * Body 3. Types registered after that take their reserved id or the next free one.
 */
#include <Velmor/Entity/Components/ComponentRegistrar.h>

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace Velmor::ECS
{
namespace
{
struct Entry
{
  ComponentType type;
  ComponentRegistrar::Factory factory = nullptr;
  ComponentRegistrar::Copier copier = nullptr;
  // The registered type's class-wide id and mask, written when the id is given
  ComponentTypeID* id = nullptr;
  std::uint64_t* mask = nullptr;
};

// Registrations run during static initialisation, in any order relative to other files, so the
// tables are built on first use
struct Tables
{
  // A deque, so the types handed out by Reflect stay where they are when more types register
  std::deque<Entry> entries;
  std::unordered_map<std::string, int> byName;
  std::vector<std::string> order;
  bool assigned = false;
  // Entry of each id; -1 for an id not in use or listed without a type
  std::array<int, MaxComponentTypes> byId;
  // Listed names that had no type when the ids were given, with the id kept for them
  std::unordered_map<std::string, ComponentTypeID> reserved;
  int nextId = 0;

  Tables() { byId.fill(-1); }
};

Tables& tables()
{
  static Tables instance;
  return instance;
}

// Ids the listed names and the registered types need together
std::size_t idsNeeded(const Tables& t, const std::vector<std::string>& order)
{
  const std::unordered_set<std::string> listed(order.begin(), order.end());
  // Each listed name needs an id whether or not it is registered yet; each registered type absent
  // from the list needs one more.
  std::size_t count = order.size();
  for (const Entry& entry : t.entries)
    if (listed.find(entry.type.name) == listed.end())
      ++count;
  return count;
}

void give(Tables& t, int entryIndex, ComponentTypeID id)
{
  Entry& entry = t.entries[static_cast<std::size_t>(entryIndex)];
  // The mask is a single bit, so an id must stay below 64 to fit the uint64_t.
  entry.type.mask = std::uint64_t{1} << id;
  *entry.id = id;
  *entry.mask = entry.type.mask;
  // Reflect and Copy find the entry from the id through this table.
  t.byId[id] = entryIndex;
}

void assignAll(Tables& t)
{
  Assert(idsNeeded(t, t.order) <= MaxComponentTypes, "Maximum number of component types exceeded.");
  t.assigned = true;
  ComponentTypeID next = 0;
  std::unordered_set<std::string> listed;
  for (const std::string& name : t.order)
  {
    listed.insert(name);
    auto found = t.byName.find(name);
    if (found != t.byName.end())
      give(t, found->second, next);
    else
      t.reserved.emplace(name, next);
    // The counter advances for reserved names too, so an unregistered listed name still holds its
    // place.
    ++next;
  }
  std::vector<int> rest;
  for (std::size_t i = 0; i < t.entries.size(); ++i)
    if (listed.find(t.entries[i].type.name) == listed.end())
      rest.push_back(static_cast<int>(i));
  // Sorting by name makes the ids independent of the order in which static registrations ran.
  std::sort(rest.begin(), rest.end(),
            [&t](int a, int b)
            {
              return t.entries[static_cast<std::size_t>(a)].type.name <
                     t.entries[static_cast<std::size_t>(b)].type.name;
            });
  for (int entryIndex : rest)
    give(t, entryIndex, next++);
  // Later registrations without a reserved id continue from here.
  t.nextId = next;
}

Tables& assigned()
{
  Tables& t = tables();
  if (!t.assigned)
    assignAll(t);
  return t;
}
} // namespace

int ComponentRegistrar::add(const std::string& name, Factory factory, Copier copier, ComponentTypeID* id,
                            std::uint64_t* mask)
{
  Tables& t = tables();
  Assert(t.byName.find(name) == t.byName.end(), "Component name already registered: %s", name);
  auto reserved = t.reserved.find(name);
  // Once ids are given, a reserved name reuses its id and any other name needs nextId to have room
  // left. Before that, a listed name is already counted, and a new name must leave the total below
  // the maximum.
  if (t.assigned)
    Assert(reserved != t.reserved.end() || t.nextId < MaxComponentTypes,
           "Maximum number of component types exceeded.");
  else
    Assert(std::find(t.order.begin(), t.order.end(), name) != t.order.end() ||
               idsNeeded(t, t.order) < MaxComponentTypes,
           "Maximum number of component types exceeded.");
  const int entryIndex = static_cast<int>(t.entries.size());
  // References into the deque stay valid when more entries are added.
  Entry& entry = t.entries.emplace_back();
  entry.type.name = name;
  entry.factory = factory;
  entry.copier = copier;
  entry.id = id;
  entry.mask = mask;
  t.byName[name] = entryIndex;
  // A type registered after the ids were given takes its listed id, or the next one
  if (t.assigned)
  {
    if (reserved != t.reserved.end())
    {
      give(t, entryIndex, reserved->second);
      t.reserved.erase(reserved);
    }
    else
      give(t, entryIndex, static_cast<ComponentTypeID>(t.nextId++));
  }
  // The returned index is what assign and addMember take.
  return entryIndex;
}

void ComponentRegistrar::SetOrder(const std::vector<std::string>& names)
{
  Tables& t = tables();
  Assert(!t.assigned, "Component ids are already assigned.");
  std::unordered_set<std::string> seen;
  for (const std::string& name : names)
    Assert(seen.insert(name).second, "Component type listed twice: %s", name);
  Assert(idsNeeded(t, names) <= MaxComponentTypes, "Maximum number of component types exceeded.");
  t.order = names;
}

void ComponentRegistrar::assign(int entry)
{
  Tables& t = tables();
  Assert(entry >= 0 && static_cast<std::size_t>(entry) < t.entries.size(), "Component type not registered.");
  if (!t.assigned)
    assignAll(t);
}

void ComponentRegistrar::addMember(int entry, const std::string& member, ComponentMember reflected)
{
  Tables& t = tables();
  Assert(entry >= 0 && static_cast<std::size_t>(entry) < t.entries.size(), "Component type not registered.");
  // Members may be added before ids are given; they live on the type that Reflect returns.
  auto& members = t.entries[static_cast<std::size_t>(entry)].type.members;
  Assert(members.find(member) == members.end(), "Member already registered.");
  members.emplace(member, std::move(reflected));
}

const ComponentType& ComponentRegistrar::Reflect(ComponentTypeID id)
{
  Tables& t = assigned();
  // Ids at or above the maximum, and ids reserved for names that never registered, fail here.
  Assert(id < MaxComponentTypes && t.byId[id] >= 0, "Type doesn't exist or isn't registered.");
  return t.entries[static_cast<std::size_t>(t.byId[id])].type;
}

Component* ComponentRegistrar::Instantiate(const std::string& name)
{
  Tables& t = assigned();
  auto found = t.byName.find(name);
  // An unknown name yields nullptr instead of failing.
  return found == t.byName.end() ? nullptr : t.entries[static_cast<std::size_t>(found->second)].factory();
}

Component* ComponentRegistrar::Copy(const Component& component)
{
  Tables& t = assigned();
  const ComponentTypeID id = component.GetTypeID();
  // An unregistered or out-of-range id yields nullptr.
  if (id >= MaxComponentTypes || t.byId[id] < 0)
    return nullptr;
  return t.entries[static_cast<std::size_t>(t.byId[id])].copier(component);
}

bool ComponentRegistrar::GetMask(const std::string& name, std::uint64_t& mask)
{
  Tables& t = assigned();
  auto found = t.byName.find(name);
  if (found == t.byName.end())
    return false;
  mask = t.entries[static_cast<std::size_t>(found->second)].type.mask;
  return true;
}

bool ComponentRegistrar::GetID(const std::string& name, ComponentTypeID& id)
{
  Tables& t = assigned();
  auto found = t.byName.find(name);
  if (found == t.byName.end())
    return false;
  // The id is read through the type's own id variable, which give wrote.
  id = *t.entries[static_cast<std::size_t>(found->second)].id;
  return true;
}

int ComponentRegistrar::GetTypeCount()
{
  // The count includes ids reserved for listed names that have not registered.
  return assigned().nextId;
}
} // namespace Velmor::ECS
