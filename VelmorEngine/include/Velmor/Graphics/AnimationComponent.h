#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Graphics/Animation.h>

namespace Velmor
{
/// The entity's playing animation. Copies of the component share one instance
class AnimationComponent : public ECS::Component
{
public:
  AnimationComponent();

  /// Shows the animation's texture and current frame on the entity's Renderable
  void OnInitialize() override;

  Animation* current = nullptr;
};
} // namespace Velmor
