#pragma once

#include <Velmor/Entity/Systems/FilterSystem.h>

namespace Velmor
{
/// Advances the animation of every entity with a Renderable and an AnimationComponent, and shows
/// the new frame when it changes
class AnimationSystem : public ECS::FilterSystem
{
public:
  explicit AnimationSystem(ECS::World* world);

  void Process(ECS::Entity* entity) override;

protected:
  /// The pass, straight over the members' rows
  void ProcessMembers() override;
};
} // namespace Velmor
