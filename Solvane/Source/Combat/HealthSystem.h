#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>

/// Present in every world so health components have a home; the work happens in ApplyDamage
class HealthSystem : public Velmor::ECS::EntitySystem
{
public:
  explicit HealthSystem(Velmor::ECS::World* world) : EntitySystem(world, 0) {}
};
