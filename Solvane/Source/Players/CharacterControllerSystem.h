#pragma once

#include <Velmor/Entity/Systems/FilterSystem.h>

/// Every frame, each controlled body's velocity becomes its controller's direction × speed
class CharacterControllerSystem : public Velmor::ECS::FilterSystem
{
public:
  explicit CharacterControllerSystem(Velmor::ECS::World* world);

  void Process(Velmor::ECS::Entity* entity) override;

protected:
  void ProcessMembers() override;
};
