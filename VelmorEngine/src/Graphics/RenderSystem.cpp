/*
 * Keeps the world's Renderables grouped by layer and effect, with each group's sequence sorted by
 * texture GL name. Entity-manager events add and remove them, and the draw event renders them. A
 * renderable's drawn_ flag marks that it sits in a sequence, which prevents double insertion and
 * lets removal end early. Renderable setters call MoveLayer and Resort to keep a sequence's
 * position and order correct. Draw uses the effect source set through SetEffectSource and does
 * nothing until one is set.
 */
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
// Renderables without a texture sort as GL name 0: never drawn, so where they sit does not show, and
// the order stays a strict weak ordering for the searches and sorts
bool byTexture(const Renderable* a, const Renderable* b)
{
  return a->GetTextureName() < b->GetTextureName();
}

Renderable* asRenderable(ECS::Component* component)
{
  // Compares the type ID rather than using a runtime cast, and returns null for every other
  // component type.
  return component->GetTypeID() == ECS::ComponentTypeInfo<Renderable>::id
             ? static_cast<Renderable*>(component)
             : nullptr;
}
} // namespace

void RenderSystem::OnInitialize()
{
  ECS::EntityManager* entities = world_->GetEntityManager();
  entities->Connect(ECS::EM_ENTITY_ADDED, this, &RenderSystem::onEntityAdded);
  entities->Connect(ECS::EM_ENTITY_REMOVED, this, &RenderSystem::onEntityRemoved);
  entities->Connect(ECS::EM_COMPONENT_ADDED, this, &RenderSystem::onComponentAdded);
  entities->Connect(ECS::EM_COMPONENT_REMOVED, this, &RenderSystem::onComponentRemoved);
  world_->GetSystemManager()->Connect(ECS::SM_DRAW, this, &RenderSystem::onDraw);
}

void RenderSystem::OnRemove()
{
  ECS::EntityManager* entities = world_->GetEntityManager();
  entities->Disconnect(ECS::EM_ENTITY_ADDED, this, &RenderSystem::onEntityAdded);
  entities->Disconnect(ECS::EM_ENTITY_REMOVED, this, &RenderSystem::onEntityRemoved);
  entities->Disconnect(ECS::EM_COMPONENT_ADDED, this, &RenderSystem::onComponentAdded);
  entities->Disconnect(ECS::EM_COMPONENT_REMOVED, this, &RenderSystem::onComponentRemoved);
  world_->GetSystemManager()->Disconnect(ECS::SM_DRAW, this, &RenderSystem::onDraw);
  // Clearing drawn_ lets these renderables be inserted again by a render system connected later.
  for (auto& [layer, entries] : layers_)
    for (auto& sequence : entries.sequences)
      for (Renderable* renderable : sequence)
        renderable->drawn_ = false;
}

void RenderSystem::onEntityAdded(void*, ECS::EntityEventArgs* args)
{
  // The drawn_ check prevents a second insertion when the component-added event has already
  // inserted it.
  if (Renderable* renderable = args->entity->GetComponent<Renderable>(); renderable && !renderable->drawn_)
    insert(renderable, renderable->GetLayer());
}

void RenderSystem::onEntityRemoved(void*, ECS::EntityEventArgs* args)
{
  // remove returns early for renderables that were never inserted.
  if (Renderable* renderable = args->entity->GetComponent<Renderable>())
    remove(renderable, renderable->GetLayer());
}

void RenderSystem::onComponentAdded(void*, ECS::EntityEventArgs* args)
{
  // Whether the entity is being built or live: drawn from now on. The announcement that follows a
  // build finds it drawn already
  Renderable* renderable = asRenderable(args->component);
  // A component added while its entity is being deleted is not inserted.
  if (renderable != nullptr && !renderable->drawn_ && !args->entity->IsDeleting())
    insert(renderable, renderable->GetLayer());
}

void RenderSystem::onComponentRemoved(void*, ECS::EntityEventArgs* args)
{
  if (Renderable* renderable = asRenderable(args->component))
    remove(renderable, renderable->GetLayer());
}

void RenderSystem::onDraw(void*, EventArgs*)
{
  Draw();
}

void RenderSystem::insert(Renderable* renderable, std::int32_t layer)
{
  auto& sequence = layers_[layer].sequences[renderable->GetEffect()];
  // upper_bound keeps the order and places the new renderable after others with the same texture,
  // so equal textures stay in insertion order.
  sequence.insert(std::upper_bound(sequence.begin(), sequence.end(), renderable, byTexture), renderable);
  renderable->drawn_ = true;
}

bool RenderSystem::remove(Renderable* renderable, std::int32_t layer)
{
  // A false result means nothing was removed, and MoveLayer relies on it.
  if (!renderable->drawn_)
    return false;
  auto found = layers_.find(layer);
  if (found == layers_.end())
    return false;
  auto& sequence = found->second.sequences[renderable->GetEffect()];
  // The search is narrowed to renderables with the same texture name, then the exact pointer is
  // found within that range.
  auto [first, last] = std::equal_range(sequence.begin(), sequence.end(), renderable, byTexture);
  auto position = std::find(first, last, renderable);
  if (position == last)
    return false;
  sequence.erase(position);
  renderable->drawn_ = false;
  return true;
}

void RenderSystem::MoveLayer(Renderable* renderable, std::int32_t oldLayer, std::int32_t newLayer)
{
  // A renderable that is not drawn yet joins on its own layer when its entity is announced
  if (remove(renderable, oldLayer))
    insert(renderable, newLayer);
}

void RenderSystem::Resort(Renderable* renderable)
{
  if (!renderable->drawn_)
    return;
  auto found = layers_.find(renderable->GetLayer());
  if (found == layers_.end())
    return;
  auto& sequence = found->second.sequences[renderable->GetEffect()];
  // The whole sequence is sorted again after a texture change, restoring the order that
  // equal_range in remove depends on.
  std::sort(sequence.begin(), sequence.end(), byTexture);
}

namespace
{
RenderSystem::EffectSource effectSource = nullptr;
} // namespace

void RenderSystem::SetEffectSource(EffectSource source)
{
  effectSource = source;
}

void RenderSystem::Draw()
{
  if (effectSource == nullptr)
    return;
  for (auto& [layer, entries] : layers_)
  {
    for (int type = 0; type < RenderEffectTypeCount; ++type)
    {
      // Every effect gets its Begin and End for every layer, even when that effect's sequence is
      // empty.
      RenderEffect* effect = effectSource(static_cast<RenderEffectType>(type));
      effect->Begin(world_);
      for (Renderable* renderable : entries.sequences[type])
        effect->Render(renderable);
      effect->End();
    }
  }
}
} // namespace Velmor
