#pragma once

// Small component and system types for the entity framework tests. Components record their
// initialisation and destruction, a recorder records the entity manager's events, all into one log

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Systems/FilterSystem.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/Vector2.h>

#include <string>
#include <vector>

namespace EntityTesting
{
using namespace Velmor;
using namespace Velmor::ECS;

std::vector<std::string>& Log();
std::string NameOf(const Component* component);

/// A component that logs "init <Type>" and "destroy <Type>"
template <typename Self> struct Probe : Component
{
  Probe() : Component(ComponentRegistrar::ID<Self>()) {}
  Probe(const Probe&) = default;
  ~Probe() override { Log().push_back("destroy " + NameOf(this)); }
  void OnInitialize() override { Log().push_back("init " + NameOf(this)); }
};

// Without a listed order ids follow the names, so they rise from Alpha to Gamma
struct Alpha : Probe<Alpha>
{
  int count = 0;
  std::string label;
};
struct Beta : Probe<Beta>
{
  Vector2 offset;
  float speed = 1.0f;
};
struct Gamma : Probe<Gamma>
{
};
struct Delta : Probe<Delta>
{
};

/// Logs "<event> <Type>" for component events and "<event> #<unique id>" for entity events
struct EventRecorder
{
  explicit EventRecorder(EntityManager* manager);
  ~EventRecorder();
  void onEvent(void* sender, EntityEventArgs* args);

  EntityManager* manager;
};

/// Processes every entity with Alpha and Beta; what Process does is up to the test
struct PairSystem : FilterSystem
{
  explicit PairSystem(World* world) : FilterSystem(world, 0) { filter_.All<Alpha, Beta>(); }
  void Process(Entity* entity) override
  {
    processed.push_back(entity->GetUniqueID());
    if (onProcess)
      onProcess(entity);
  }

  std::vector<std::uint32_t> processed;
  std::function<void(Entity*)> onProcess;
};
} // namespace EntityTesting
