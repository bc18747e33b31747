#include <Velmor/Entity/Components/ComponentRegistrar.h>

#include <array>
#include <unordered_map>

namespace Velmor::ECS
{
namespace
{
struct Constructors
{
  ComponentTypeID id = InvalidComponentType;
  ComponentRegistrar::Factory factory = nullptr;
  ComponentRegistrar::Copier copier = nullptr;
};

// Registrations run during static initialisation, in any order relative to other files, so the
// tables are built on first use
struct Tables
{
  std::array<ComponentType, MaxComponentTypes> byId;
  std::array<ComponentRegistrar::Copier, MaxComponentTypes> copiers{};
  std::unordered_map<std::string, Constructors> byName;
  int nextId = 0;
};

Tables& tables()
{
  static Tables instance;
  return instance;
}
} // namespace

ComponentTypeID ComponentRegistrar::add(const std::string& name, Factory factory, Copier copier)
{
  Tables& t = tables();
  Assert(t.nextId < MaxComponentTypes, "Maximum number of component types exceeded.");
  Assert(t.byName.find(name) == t.byName.end(), "Component name already registered: %s", name);
  const auto id = static_cast<ComponentTypeID>(t.nextId);
  t.byId[id].name = name;
  t.byId[id].mask = std::uint64_t{1} << id;
  t.copiers[id] = copier;
  t.byName[name] = Constructors{id, factory, copier};
  t.nextId += 1;
  return id;
}

void ComponentRegistrar::addMember(ComponentTypeID id, const std::string& member, ComponentMember reflected)
{
  Tables& t = tables();
  Assert(id < t.nextId, "Component type not registered.");
  auto& members = t.byId[id].members;
  Assert(members.find(member) == members.end(), "Member already registered.");
  members.emplace(member, std::move(reflected));
}

const ComponentType& ComponentRegistrar::Reflect(ComponentTypeID id)
{
  Tables& t = tables();
  Assert(id < t.nextId, "Type doesn't exist or isn't registered.");
  return t.byId[id];
}

Component* ComponentRegistrar::Instantiate(const std::string& name)
{
  Tables& t = tables();
  auto found = t.byName.find(name);
  return found == t.byName.end() ? nullptr : found->second.factory();
}

Component* ComponentRegistrar::Copy(const Component& component)
{
  Tables& t = tables();
  const ComponentTypeID id = component.GetTypeID();
  if (id >= t.nextId)
    return nullptr;
  return t.copiers[id](component);
}

bool ComponentRegistrar::GetMask(const std::string& name, std::uint64_t& mask)
{
  Tables& t = tables();
  auto found = t.byName.find(name);
  if (found == t.byName.end())
    return false;
  mask = t.byId[found->second.id].mask;
  return true;
}

bool ComponentRegistrar::GetID(const std::string& name, ComponentTypeID& id)
{
  Tables& t = tables();
  auto found = t.byName.find(name);
  if (found == t.byName.end())
    return false;
  id = found->second.id;
  return true;
}

int ComponentRegistrar::GetTypeCount()
{
  return tables().nextId;
}
} // namespace Velmor::ECS
