#include <Abilities/AbilityRegistrar.h>

namespace
{
struct Entry
{
  int id;
  AbilityRegistrar::Factory factory;
};

std::map<std::string, Entry>& entries()
{
  static std::map<std::string, Entry> registered;
  return registered;
}
} // namespace

int AbilityRegistrar::add(const std::string& name, Factory factory)
{
  const int count = static_cast<int>(entries().size());
  Velmor::Assert(count < MaxAbilityTypes, "Maximum number of abilities exceeded.");
  entries()[name] = Entry{count, factory};
  return count;
}

Ability* AbilityRegistrar::Instantiate(const std::string& name, AbilityManager* manager)
{
  auto found = entries().find(name);
  Velmor::Assert(found != entries().end(), "Unknown or unregistered ability type '%s'.", name.c_str());
  return found->second.factory(manager);
}

bool AbilityRegistrar::IsRegistered(const std::string& name)
{
  return entries().count(name) != 0;
}

int AbilityRegistrar::GetTypeCount()
{
  return static_cast<int>(entries().size());
}
