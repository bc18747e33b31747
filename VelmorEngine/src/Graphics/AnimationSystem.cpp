/*
 * Advances the current animation of every entity that has both a Renderable and an
 * AnimationComponent. When the frame changes, it copies the animation's texture offset and scale
 * onto the Renderable. ProcessMembers reads the row's cached component pointers through
 * ForEachMember, while Process looks both components up on the entity.
 */
#include <Velmor/Graphics/AnimationSystem.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/AnimationComponent.h>
#include <Velmor/Graphics/Renderable.h>

namespace Velmor
{
AnimationSystem::AnimationSystem(ECS::World* world) : FilterSystem(world, 0)
{
  // Both types are all-of, so each member row caches pointers to both.
  filter_.All<Renderable, AnimationComponent>();
}

namespace
{
void advance(AnimationComponent& component, Renderable& renderable, float deltaTime)
{
  Animation* animation = component.current;
  if (!animation)
    return;
  animation->Update(deltaTime);
  // The Renderable is touched only on the update that changes the frame.
  if (!animation->FrameHasChanged())
    return;
  renderable.SetTextureOffset(animation->GetTextureOffset());
  renderable.SetTextureScale(animation->GetTextureScale());
}
} // namespace

void AnimationSystem::ProcessMembers()
{
  // Read once for the whole pass.
  const float deltaTime = world_->GetDeltaTime();
  ForEachMember<AnimationComponent, Renderable>(
      [deltaTime](ECS::Entity*, AnimationComponent& component, Renderable& renderable)
      { advance(component, renderable, deltaTime); });
}

void AnimationSystem::Process(ECS::Entity* entity)
{
  // Both components exist for every member, since the filter requires both.
  advance(*entity->GetComponent<AnimationComponent>(), *entity->GetComponent<Renderable>(),
          world_->GetDeltaTime());
}
} // namespace Velmor
