/*
 * Registers the test components with their reflected members and registers PairSystem without
 * adding it automatically. It also defines the shared log, the lookup from a component to its type
 * name, and the event recorder that writes the entity manager's events into that log.
 */
#include "EntityTestSupport.h"

namespace EntityTesting
{
VELMOR_REGISTER_COMPONENT(Alpha).Member("count", &Alpha::count).Member("label", &Alpha::label);
VELMOR_REGISTER_COMPONENT(Beta).Member("offset", &Beta::offset).Member("speed", &Beta::speed);
VELMOR_REGISTER_COMPONENT(Gamma);
VELMOR_REGISTER_COMPONENT(Delta);

// Not auto-added: tests add it where they need it
VELMOR_REGISTER_SYSTEM(PairSystem, false);

// A function-local static exists on its first use, even when that use comes from a static
// registration or from a destructor during world teardown.
std::vector<std::string>& Log()
{
  static std::vector<std::string> log;
  return log;
}

std::string NameOf(const Component* component)
{
  // The component's type must be registered, or Reflect asserts.
  return ComponentRegistrar::Reflect(component->GetTypeID()).name;
}

// The recorder must be destroyed before its manager, because the destructor disconnects through
// the stored pointer.
EventRecorder::EventRecorder(EntityManager* manager) : manager(manager)
{
  for (EntityManagerEvent event :
       {EM_COMPONENT_ADDED, EM_COMPONENT_REMOVED, EM_ENTITY_ADDED, EM_ENTITY_REMOVED})
    manager->Connect(event, this, &EventRecorder::onEvent);
}

EventRecorder::~EventRecorder()
{
  for (EntityManagerEvent event :
       {EM_COMPONENT_ADDED, EM_COMPONENT_REMOVED, EM_ENTITY_ADDED, EM_ENTITY_REMOVED})
    manager->Disconnect(event, this, &EventRecorder::onEvent);
}

void EventRecorder::onEvent(void*, EntityEventArgs* args)
{
  // The name is picked by args->type in the order added, removed, entity-added, entity-removed.
  static const char* names[] = {"added", "removed", "entity-added", "entity-removed"};
  std::string entry = names[args->type];
  // Component events add the type name, and entity events add the unique id.
  entry += args->component != nullptr ? " " + NameOf(args->component)
                                      : " #" + std::to_string(args->entity->GetUniqueID());
  Log().push_back(entry);
}
} // namespace EntityTesting
