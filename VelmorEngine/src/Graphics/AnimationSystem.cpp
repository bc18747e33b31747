#include <Velmor/Graphics/AnimationSystem.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Graphics/AnimationComponent.h>
#include <Velmor/Graphics/Renderable.h>

namespace Velmor
{
AnimationSystem::AnimationSystem(ECS::World* world) : FilterSystem(world, 0)
{
  filter_.All<Renderable, AnimationComponent>();
}

void AnimationSystem::Process(ECS::Entity* entity)
{
  Animation* animation = entity->GetComponent<AnimationComponent>()->current;
  if (!animation)
    return;
  animation->Update();
  if (!animation->FrameHasChanged())
    return;
  Renderable* renderable = entity->GetComponent<Renderable>();
  renderable->SetTextureOffset(animation->GetTextureOffset());
  renderable->SetTextureScale(animation->GetTextureScale());
}
} // namespace Velmor
