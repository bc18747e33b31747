/*
 * Owns at most one EntitySystem per registered type in systems_, indexed by type id, with null for
 * types not added. The constructor creates every auto-add type without initialising it;
 * OnInitialize then initialises all of them in priority order, while AddSystem creates and
 * initialises a single system at once. GetSystems gives the order used everywhere: highest
 * priority first, ties in type-id order. The destructor removes and deletes the systems in the
 * reverse of that order.
 */
#include <Velmor/Entity/Managers/SystemManager.h>

#include <algorithm>

namespace Velmor::ECS
{
SystemManager::SystemManager(World* world)
    : WorldManager(world), EventDispatcher<SystemManagerEvent>(this),
      systems_(static_cast<std::size_t>(SystemRegistrar::GetTypeCount()), nullptr)
{
  for (SystemTypeID id = 0; id < SystemRegistrar::GetTypeCount(); ++id)
    if (SystemRegistrar::IsAutoAdd(id))
      create(id);
}

SystemManager::~SystemManager()
{
  // Reversed, so the lowest-priority system is removed and deleted first.
  std::vector<EntitySystem*> ordered = GetSystems();
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
  {
    (*it)->OnRemove();
    delete *it;
  }
}

void SystemManager::OnInitialize()
{
  for (EntitySystem* system : GetSystems())
    system->OnInitialize();
}

void SystemManager::OnWorldLoaded()
{
  EventArgs args;
  Dispatch(SM_WORLD_LOADED, &args);
}

EntitySystem* SystemManager::AddSystem(const std::string& name)
{
  return addSystem(SystemRegistrar::GetID(name));
}

EntitySystem* SystemManager::addSystem(SystemTypeID id)
{
  Assert(GetSystem(id) == nullptr, "System already added to world.");
  EntitySystem* system = create(id);
  // Systems made by the constructor skip this step; OnInitialize initialises them instead.
  system->OnInitialize();
  return system;
}

EntitySystem* SystemManager::create(SystemTypeID id)
{
  // Types may be registered after this manager was made
  if (id >= systems_.size())
    systems_.resize(id + 1, nullptr);
  EntitySystem* system = SystemRegistrar::Create(id, world_);
  system->typeId_ = id;
  // One bit per type id, e.g. id 3 gives mask 0b1000.
  system->typeMask_ = std::uint64_t{1} << id;
  systems_[id] = system;
  return system;
}

std::vector<EntitySystem*> SystemManager::GetSystems() const
{
  std::vector<EntitySystem*> ordered;
  // Scanning systems_ lists systems by type id and skips ids that were never added.
  for (EntitySystem* system : systems_)
    if (system != nullptr)
      ordered.push_back(system);
  // Stable on a list in type-id order: equal priorities keep type-id order
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const EntitySystem* a, const EntitySystem* b)
                   { return a->GetPriority() > b->GetPriority(); });
  return ordered;
}
} // namespace Velmor::ECS
