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

namespace
{
void advance(AnimationComponent& component, Renderable& renderable)
{
  Animation* animation = component.current;
  if (!animation)
    return;
  animation->Update();
  if (!animation->FrameHasChanged())
    return;
  renderable.SetTextureOffset(animation->GetTextureOffset());
  renderable.SetTextureScale(animation->GetTextureScale());
}
} // namespace

void AnimationSystem::ProcessMembers()
{
  ForEachMember<AnimationComponent, Renderable>([](ECS::Entity*, AnimationComponent& component,
                                                   Renderable& renderable) { advance(component, renderable); });
}

void AnimationSystem::Process(ECS::Entity* entity)
{
  advance(*entity->GetComponent<AnimationComponent>(), *entity->GetComponent<Renderable>());
}
} // namespace Velmor
