#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Utilities/EventDispatcher.h>

/// A place for sparkles in an arena's world file ("SparkleFXSystem"): it hears the world load and
/// does nothing yet, so worlds may list it
class SparkleFXSystem : public Velmor::ECS::EntitySystem
{
public:
  explicit SparkleFXSystem(Velmor::ECS::World* world);

  void OnInitialize() override;
  void OnRemove() override;

private:
  void onWorldLoaded(void* sender, Velmor::EventArgs* args);
};
