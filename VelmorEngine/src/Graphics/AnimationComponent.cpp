#include <Velmor/Graphics/AnimationComponent.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Graphics/AnimationSystem.h>
#include <Velmor/Graphics/Renderable.h>

namespace Velmor
{
// The system is registered here: this file is linked wherever the component is used
VELMOR_REGISTER_SYSTEM(AnimationSystem, true);
VELMOR_REGISTER_COMPONENT(AnimationComponent).Member("current", &AnimationComponent::current);

AnimationComponent::AnimationComponent() : Component(ECS::ComponentRegistrar::ID<AnimationComponent>()) {}

void AnimationComponent::OnInitialize()
{
  if (!current)
    return;
  Renderable* renderable = GetEntity()->GetComponent<Renderable>();
  if (!renderable)
    return;
  renderable->SetTexture(current->GetTexture());
  renderable->SetTextureOffset(current->GetTextureOffset());
  renderable->SetTextureScale(current->GetTextureScale());
}
} // namespace Velmor
