#pragma once

#include <Velmor/Entity/Systems/FilterSystem.h>

/// Every frame, keeps each target finder's target while it lives and stays in range; otherwise
/// takes the nearest player in range at once (the first in the player system's order on ties)
class AITargetFinderSystem : public Velmor::ECS::FilterSystem
{
public:
  explicit AITargetFinderSystem(Velmor::ECS::World* world);

  void Process(Velmor::ECS::Entity* entity) override;
};
