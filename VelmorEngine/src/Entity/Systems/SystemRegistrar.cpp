#include <Velmor/Entity/Systems/SystemRegistrar.h>

#include <array>
#include <unordered_map>

namespace Velmor::ECS
{
namespace
{
struct Entry
{
  std::string name;
  bool autoAdd = false;
  SystemRegistrar::Factory factory = nullptr;
};

// Built on first use: registrations run during static initialisation in any file order
struct Tables
{
  std::array<Entry, MaxSystemTypes> byId;
  std::unordered_map<std::string, SystemTypeID> byName;
  SystemTypeID nextId = 0;
};

Tables& tables()
{
  static Tables instance;
  return instance;
}
} // namespace

SystemTypeID SystemRegistrar::add(const std::string& name, bool autoAdd, Factory factory)
{
  Tables& t = tables();
  Assert(t.nextId < MaxSystemTypes, "Maximum number of entity system types exceeded.");
  Assert(t.byName.find(name) == t.byName.end(), "System name already registered: %s", name);
  const SystemTypeID id = t.nextId++;
  t.byId[id] = Entry{name, autoAdd, factory};
  t.byName[name] = id;
  return id;
}

SystemTypeID SystemRegistrar::GetID(const std::string& name)
{
  Tables& t = tables();
  auto found = t.byName.find(name);
  Assert(found != t.byName.end(), "Unknown system type '%s'.", name);
  return found->second;
}

const std::string& SystemRegistrar::GetName(SystemTypeID id)
{
  return tables().byId.at(id).name;
}

bool SystemRegistrar::IsAutoAdd(SystemTypeID id)
{
  return tables().byId.at(id).autoAdd;
}

EntitySystem* SystemRegistrar::Create(SystemTypeID id, World* world)
{
  return tables().byId.at(id).factory(world);
}

SystemTypeID SystemRegistrar::GetTypeCount()
{
  return tables().nextId;
}
} // namespace Velmor::ECS
