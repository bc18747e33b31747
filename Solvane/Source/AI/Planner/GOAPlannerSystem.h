#pragma once

#include <Velmor/Entity/Systems/FilterSystem.h>

/// Carries out plans: each frame, the next step of every planner's plan, dropped once it reports
/// it is finished. At most one step per entity per frame
class GOAPlannerSystem : public Velmor::ECS::FilterSystem
{
public:
  explicit GOAPlannerSystem(Velmor::ECS::World* world);

  void Process(Velmor::ECS::Entity* entity) override;
};
