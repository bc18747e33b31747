#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Math/Color.h>
#include <Velmor/Math/Vector2.h>

#include <cstdint>

namespace Velmor
{
enum RenderEffectType : std::int32_t
{
  Default = 0,
  Blur = 1,
  Wave = 2
};
inline constexpr int RenderEffectTypeCount = 3;

/// One textured quad of an entity: its layer, tint, effect and the part of the texture shown
class Renderable : public ECS::Component
{
public:
  Renderable();

  /// Fatal for an effect type outside 0..2
  void OnInitialize() override;

  /// Moves the entity to the new layer in its world's render system
  void SetLayer(std::int32_t layer);
  /// Re-sorts the renderable's sequence unless it is the texture it has
  void SetTexture(Texture2D* texture);
  void SetTint(const Color& tint) { tint_ = tint; }
  void SetVisible(bool visible) { visible_ = visible; }
  void SetTextureOffset(const Vector2& offset);
  void SetTextureScale(const Vector2& scale);

  bool IsVisible() const { return visible_; }
  std::int32_t GetLayer() const { return layer_; }
  Texture2D* GetTexture() const { return texture_; }
  /// The texture's GL name, 0 without a texture (the render system's sort key)
  unsigned GetTextureName() const { return texture_ ? texture_->GetGLTextureName() : 0; }
  const Color& GetTint() const { return tint_; }
  RenderEffectType GetEffect() const { return effect_; }
  const Vector2& GetTextureOffset() const { return textureOffset_; }
  const Vector2& GetTextureEnd() const { return textureEnd_; }
  const Vector2& GetTextureScale() const { return textureScale_; }

private:
  friend class RenderSystem;
  static const ECS::ComponentRegistration<Renderable> registration;

  bool visible_ = true;
  std::int32_t layer_ = 0;
  Texture2D* texture_ = nullptr;
  Color tint_;
  RenderEffectType effect_ = Default;
  Vector2 textureOffset_{0.0f, 0.0f};
  Vector2 textureEnd_{1.0f, 1.0f};
  Vector2 textureScale_{1.0f, 1.0f};
  // In one of its render system's sequences. A copy is a new renderable, drawn once it is attached
  struct DrawnFlag
  {
    bool on = false;
    DrawnFlag() = default;
    DrawnFlag(const DrawnFlag&) {}
    DrawnFlag& operator=(const DrawnFlag&) { return *this; }
    operator bool() const { return on; }
    DrawnFlag& operator=(bool value)
    {
      on = value;
      return *this;
    }
  } drawn_;
};
} // namespace Velmor
