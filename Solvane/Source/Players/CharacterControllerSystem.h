#pragma once

#include <Velmor/Entity/Systems/FilterSystem.h>

/// Every frame, each controlled body is driven at its controller's direction × speed; what others
/// push it with (blasts, recoils, shield waves) adds to that and fades
class CharacterControllerSystem : public Velmor::ECS::FilterSystem
{
public:
  explicit CharacterControllerSystem(Velmor::ECS::World* world);

  void Process(Velmor::ECS::Entity* entity) override;

protected:
  void ProcessMembers() override;
};
