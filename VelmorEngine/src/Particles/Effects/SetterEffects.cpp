/*
 * Implements particle effects that set one property in a single Apply with no tween. They cover a
 * random tint or texture from a list, a lifetime after which the particle deletes itself, a random
 * position or scale relative to the emitter, and a random point along a beam. The position and
 * scale setters read the emitter's transform, so the emitter must be set first.
 */
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Particles/Effects/SetterEffects.h>
#include <Velmor/Particles/ParticleEffectRegistrar.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Systems/Utilities/Timer.h>

namespace Velmor
{
namespace
{
ECS::Transform& emitterTransform(const ParticleEffect& effect)
{
  return *effect.GetEmitter()->GetEntity()->GetTransform();
}
} // namespace

ColorSetterEffect::ColorSetterEffect() : ParticleEffect(ParticleEffectRegistrar::ID<ColorSetterEffect>()) {}

void ColorSetterEffect::Apply(ECS::Entity* particle)
{
  auto* renderable = particle->GetComponent<Renderable>();
  // An empty list or a particle without a Renderable leaves the tint unchanged. The texture setter
  // below follows the same rule.
  if (colors.empty() || !renderable)
    return;
  renderable->SetTint(colors[static_cast<std::size_t>(Math::Rand()) % colors.size()]);
}

TextureSetterEffect::TextureSetterEffect()
    : ParticleEffect(ParticleEffectRegistrar::ID<TextureSetterEffect>())
{
}

void TextureSetterEffect::Apply(ECS::Entity* particle)
{
  auto* renderable = particle->GetComponent<Renderable>();
  if (textures.empty() || !renderable)
    return;
  renderable->SetTexture(textures[static_cast<std::size_t>(Math::Rand()) % textures.size()]);
}

LifeSpanEffect::LifeSpanEffect() : ParticleEffect(ParticleEffectRegistrar::ID<LifeSpanEffect>()) {}

void LifeSpanEffect::Apply(ECS::Entity* particle)
{
  // The timer belongs to the particle, so it never outlives it
  particle->GetTimers().Create(lifeSpan).Completed([particle] { particle->Delete(); });
}

PositionSetterEffect::PositionSetterEffect()
    : ParticleEffect(ParticleEffectRegistrar::ID<PositionSetterEffect>())
{
}

void PositionSetterEffect::Apply(ECS::Entity* particle)
{
  const float x = randomizer.Random();
  const float y = randomizer.Random();
  // Local x and y come from the same range and are mapped through the emitter's world matrix as a
  // position.
  const Vector3 position = emitterTransform(*this).GetWorldMatrix() * Vector3(x, y, 1.0f);
  particle->GetTransform()->SetPosition(Vector2(position.x, position.y));
}

ScaleSetterEffect::ScaleSetterEffect() : ParticleEffect(ParticleEffectRegistrar::ID<ScaleSetterEffect>()) {}

void ScaleSetterEffect::Apply(ECS::Entity* particle)
{
  const float x = randomizer.Random();
  const float y = randomizer.Random();
  // Unlike MoveToScaleEffect, x and y are always drawn separately, so the scale need not be
  // uniform. z becomes 0.
  particle->GetTransform()->SetScale(emitterTransform(*this).GetWorldScale() * Vector3(x, y, 0.0f));
}

BeamEffect::BeamEffect() : ParticleEffect(ParticleEffectRegistrar::ID<BeamEffect>()) {}

void BeamEffect::Apply(ECS::Entity* particle)
{
  // beamStart and beamVector are used as they are, without the emitter transform. A draw of 0.5
  // lands halfway along beamVector.
  particle->GetTransform()->SetPosition(beamStart + beamVector * randomizer.Random());
}
} // namespace Velmor
