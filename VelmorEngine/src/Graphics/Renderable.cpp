/*
 * Implements the Renderable component, whose setters keep the world's RenderSystem sequences in
 * step. The registration exposes layer, texture, tint and effect by name for serialization. A
 * layer change moves the renderable between layer buckets, and a texture change re-sorts its
 * sequence by texture.
 */
#include <Velmor/Graphics/Renderable.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/RenderSystem.h>

namespace Velmor
{
const ECS::ComponentRegistration<Renderable> Renderable::registration =
    ECS::ComponentRegistration<Renderable>("Renderable")
        .Member("layer", &Renderable::layer_)
        .Member("texture", &Renderable::texture_)
        .Member("tint", &Renderable::tint_)
        .Member("effect", &Renderable::effect_);

Renderable::Renderable() : Component(ECS::ComponentRegistrar::ID<Renderable>()) {}

namespace
{
RenderSystem* renderSystemOf(const Renderable* renderable)
{
  ECS::Entity* entity = renderable->GetEntity();
  // A renderable not yet attached to an entity in a world has no system to tell, so its setters
  // only store the value.
  if (!entity || !entity->GetWorld())
    return nullptr;
  return entity->GetWorld()->GetSystemManager()->GetSystem<RenderSystem>();
}
} // namespace

void Renderable::OnInitialize()
{
  // Only effects from Default through Wave are accepted, and any other value is fatal when the
  // component initializes.
  if (effect_ < Default || effect_ > Wave)
    FatalError("Unknown render effect type (%i).", static_cast<int>(effect_));
}

void Renderable::SetLayer(std::int32_t layer)
{
  if (layer == layer_)
    return;
  // The old layer is kept because remove must look in the bucket where the renderable currently
  // sits.
  const std::int32_t oldLayer = layer_;
  layer_ = layer;
  if (RenderSystem* system = renderSystemOf(this))
    system->MoveLayer(this, oldLayer, layer_);
}

void Renderable::SetTexture(Texture2D* texture)
{
  if (texture == texture_)
    return;
  texture_ = texture;
  if (RenderSystem* system = renderSystemOf(this))
    system->Resort(this);
}

void Renderable::SetTextureOffset(const Vector2& offset)
{
  textureOffset_ = offset;
  // The end of the texture frame is cached as offset plus scale. For example, an offset of (0.5,
  // 0) with a scale of (0.5, 1) gives (1, 1).
  textureEnd_ = Vector2(textureOffset_.x + textureScale_.x, textureOffset_.y + textureScale_.y);
}

void Renderable::SetTextureScale(const Vector2& scale)
{
  textureScale_ = scale;
  textureEnd_ = Vector2(textureOffset_.x + textureScale_.x, textureOffset_.y + textureScale_.y);
}
} // namespace Velmor
