#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>
#include <deque>
#include <map>

namespace Velmor
{
namespace ECS
{
class Entity;
struct EntityEventArgs;
} // namespace ECS

/// The entities of one layer, one sequence per effect type, each ordered by texture GL name
struct RenderLayer
{
  std::deque<ECS::Entity*> sequences[RenderEffectTypeCount];
};

/// Draws the world's renderables layer by layer (ascending), effect by effect, with equal textures
/// together. An entity joins when the world announces it; a Renderable attached later is not drawn
class RenderSystem : public ECS::EntitySystem
{
public:
  explicit RenderSystem(ECS::World* world) : EntitySystem(world, -1000) {}

  void OnInitialize() override;
  void OnRemove() override;

  /// Draws every layer; the world's SM_DRAW calls it
  void Draw();

  /// Moves the entity from its sequence on `oldLayer` to the matching one on `newLayer`; nothing
  /// when the entity was not on the old layer
  void MoveLayer(ECS::Entity* entity, std::int32_t oldLayer, std::int32_t newLayer);
  /// Sorts the entity's sequence again after its texture changed
  void Resort(ECS::Entity* entity);

  const std::map<std::int32_t, RenderLayer>& GetLayers() const { return layers_; }

private:
  void onEntityAdded(void* sender, ECS::EntityEventArgs* args);
  void onEntityRemoved(void* sender, ECS::EntityEventArgs* args);
  void onDraw(void* sender, EventArgs* args);

  void insert(ECS::Entity* entity, std::int32_t layer);
  bool remove(ECS::Entity* entity, std::int32_t layer);

  std::map<std::int32_t, RenderLayer> layers_;
};
} // namespace Velmor
