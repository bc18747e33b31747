#include <Velmor/Graphics/RenderSystem.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/RenderEffect.h>

#include <algorithm>

namespace Velmor
{
VELMOR_REGISTER_SYSTEM(RenderSystem, true);

namespace
{
// Entities without a texture sort as GL name 0: never drawn, so where they sit does not show, and
// the order stays a strict weak ordering for the searches and sorts
unsigned textureName(const ECS::Entity* entity)
{
  return entity->GetComponent<Renderable>()->GetTextureName();
}

bool byTexture(const ECS::Entity* a, const ECS::Entity* b)
{
  return textureName(a) < textureName(b);
}
} // namespace

void RenderSystem::OnInitialize()
{
  world_->GetEntityManager()->Connect(ECS::EM_ENTITY_ADDED, this, &RenderSystem::onEntityAdded);
  world_->GetEntityManager()->Connect(ECS::EM_ENTITY_REMOVED, this, &RenderSystem::onEntityRemoved);
  world_->GetSystemManager()->Connect(ECS::SM_DRAW, this, &RenderSystem::onDraw);
}

void RenderSystem::OnRemove()
{
  world_->GetEntityManager()->Disconnect(ECS::EM_ENTITY_ADDED, this, &RenderSystem::onEntityAdded);
  world_->GetEntityManager()->Disconnect(ECS::EM_ENTITY_REMOVED, this, &RenderSystem::onEntityRemoved);
  world_->GetSystemManager()->Disconnect(ECS::SM_DRAW, this, &RenderSystem::onDraw);
}

void RenderSystem::onEntityAdded(void*, ECS::EntityEventArgs* args)
{
  if (Renderable* renderable = args->entity->GetComponent<Renderable>())
    insert(args->entity, renderable->GetLayer());
}

void RenderSystem::onEntityRemoved(void*, ECS::EntityEventArgs* args)
{
  if (Renderable* renderable = args->entity->GetComponent<Renderable>())
    remove(args->entity, renderable->GetLayer());
}

void RenderSystem::onDraw(void*, EventArgs*)
{
  Draw();
}

void RenderSystem::insert(ECS::Entity* entity, std::int32_t layer)
{
  auto& sequence = layers_[layer].sequences[entity->GetComponent<Renderable>()->GetEffect()];
  sequence.insert(std::upper_bound(sequence.begin(), sequence.end(), entity, byTexture), entity);
}

bool RenderSystem::remove(ECS::Entity* entity, std::int32_t layer)
{
  auto found = layers_.find(layer);
  if (found == layers_.end())
    return false;
  auto& sequence = found->second.sequences[entity->GetComponent<Renderable>()->GetEffect()];
  auto [first, last] = std::equal_range(sequence.begin(), sequence.end(), entity, byTexture);
  auto position = std::find(first, last, entity);
  if (position == last)
    return false;
  sequence.erase(position);
  return true;
}

void RenderSystem::MoveLayer(ECS::Entity* entity, std::int32_t oldLayer, std::int32_t newLayer)
{
  // An entity the world has not announced yet joins on its own layer when it is announced
  if (remove(entity, oldLayer))
    insert(entity, newLayer);
}

void RenderSystem::Resort(ECS::Entity* entity)
{
  Renderable* renderable = entity->GetComponent<Renderable>();
  auto found = layers_.find(renderable->GetLayer());
  if (found == layers_.end())
    return;
  auto& sequence = found->second.sequences[renderable->GetEffect()];
  std::sort(sequence.begin(), sequence.end(), byTexture);
}

void RenderSystem::Draw()
{
  for (auto& [layer, entries] : layers_)
  {
    for (int type = 0; type < RenderEffectTypeCount; ++type)
    {
      RenderEffect* effect = RenderEffect::Get(static_cast<RenderEffectType>(type));
      effect->Begin(world_);
      for (ECS::Entity* entity : entries.sequences[type])
        effect->Render(entity->GetComponent<Renderable>());
      effect->End();
    }
  }
}
} // namespace Velmor
