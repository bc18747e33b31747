#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>
#include <deque>
#include <map>

namespace Velmor
{
class RenderEffect;

namespace ECS
{
class Entity;
struct EntityEventArgs;
} // namespace ECS

/// The renderables of one layer, one sequence per effect type, each ordered by texture GL name
struct RenderLayer
{
  std::deque<Renderable*> sequences[RenderEffectTypeCount];
};

/// Draws the world's renderables layer by layer (ascending), effect by effect, with equal textures
/// together. A renderable joins when its entity is announced or, on a live entity, when it is
/// attached; it leaves when it is detached or its entity's deletion is requested
class RenderSystem : public ECS::EntitySystem
{
public:
  explicit RenderSystem(ECS::World* world) : EntitySystem(world, -1000) {}

  void OnInitialize() override;
  void OnRemove() override;

  /// Draws every layer; the world's SM_DRAW calls it. Nothing without render effects
  void Draw();

  /// The render effect of each type, made when first asked for
  using EffectSource = RenderEffect* (*)(RenderEffectType type);
  /// Where every render system takes its effects from: the window installs the OpenGL effects
  /// (GLRenderEffect::Get) while its context exists; without them nothing is drawn
  static void SetEffectSource(EffectSource source);

  /// Moves the renderable from its sequence on `oldLayer` to the matching one on `newLayer`;
  /// nothing when it is not drawn yet
  void MoveLayer(Renderable* renderable, std::int32_t oldLayer, std::int32_t newLayer);
  /// Sorts the renderable's sequence again after its texture changed
  void Resort(Renderable* renderable);

  const std::map<std::int32_t, RenderLayer>& GetLayers() const { return layers_; }

private:
  void onEntityAdded(void* sender, ECS::EntityEventArgs* args);
  void onEntityRemoved(void* sender, ECS::EntityEventArgs* args);
  void onComponentAdded(void* sender, ECS::EntityEventArgs* args);
  void onComponentRemoved(void* sender, ECS::EntityEventArgs* args);
  void onDraw(void* sender, EventArgs* args);

  void insert(Renderable* renderable, std::int32_t layer);
  bool remove(Renderable* renderable, std::int32_t layer);

  std::map<std::int32_t, RenderLayer> layers_;
};
} // namespace Velmor
