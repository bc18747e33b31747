/*
 * Implements the effects that move each particle through three random values: a start, a middle
 * and an end. The values are a position in a box or a ring, a scale, a tint, or an orbit radius
 * around the emitter. Each Apply draws all three values at once, applies the start at once, and
 * passes all three with a setter to RunPhases. Positions and scales are drawn in the emitter's
 * local space and mapped through its world transform, so the emitter must already be set, as
 * ParticleEmitter::OnInitialize does.
 */
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Particles/Effects/OrbitEffect.h>
#include <Velmor/Particles/Effects/PhaseEffects.h>
#include <Velmor/Particles/ParticleEffectRegistrar.h>
#include <Velmor/Particles/ParticleEmitter.h>

#include <cmath>
#include <memory>

namespace Velmor
{
namespace
{
ECS::Transform& emitterTransform(const ParticleEffect& effect)
{
  return *effect.GetEmitter()->GetEntity()->GetTransform();
}

// The emitter's world matrix applied to a local point
Vector2 emitterPoint(const ParticleEffect& effect, float x, float y)
{
  // w = 1, so the point is taken as a position, as in Matrix3::TransformPoint.
  const Vector3 point = emitterTransform(effect).GetWorldMatrix() * Vector3(x, y, 1.0f);
  return Vector2(point.x, point.y);
}

Vector2 randomPoint(const ParticleEffect& effect, const Range& range)
{
  const float x = range.Random();
  // x and y are drawn separately from the same range, so points fill a square. A range of -10 to
  // 10 gives a 20 x 20 box in local space.
  const float y = range.Random();
  return emitterPoint(effect, x, y);
}

Vector2 circlePoint(const ParticleEffect& effect, const Range& angle, const Range& radius)
{
  const float theta = angle.Random();
  const float r = radius.Random();
  // The angle is in radians. The radius is drawn uniformly, so points gather toward the centre
  // rather than spreading evenly over the ring's area.
  return emitterPoint(effect, r * std::cos(theta), r * std::sin(theta));
}

Color pick(const std::vector<Color>& colors)
{
  // Rand gives 0 to 32767, reduced modulo the count. An empty list gives a default-constructed
  // Color.
  return colors.empty() ? Color() : colors[static_cast<std::size_t>(Math::Rand()) % colors.size()];
}

std::function<void(const Vector2&)> positionSetter(ECS::Entity* particle)
{
  ECS::Transform* transform = particle->GetTransform();
  return [transform](const Vector2& position) { transform->SetPosition(position); };
}
} // namespace

MoveToPositionEffect::MoveToPositionEffect()
    : PhaseEffect(ParticleEffectRegistrar::ID<MoveToPositionEffect>())
{
}

void MoveToPositionEffect::Apply(ECS::Entity* particle)
{
  const Vector2 a = randomPoint(*this, start);
  const Vector2 b = randomPoint(*this, middle);
  const Vector2 c = randomPoint(*this, end);
  // The start is set before RunPhases, so the particle is at a from the moment Apply runs.
  particle->GetTransform()->SetPosition(a);
  RunPhases<Vector2>(particle, positionSetter(particle), a, b, c);
}

MoveToCircleEffect::MoveToCircleEffect() : PhaseEffect(ParticleEffectRegistrar::ID<MoveToCircleEffect>()) {}

void MoveToCircleEffect::Apply(ECS::Entity* particle)
{
  const Vector2 a = circlePoint(*this, startAngle, startRadius);
  const Vector2 b = circlePoint(*this, middleAngle, middleRadius);
  const Vector2 c = circlePoint(*this, endAngle, endRadius);
  particle->GetTransform()->SetPosition(a);
  RunPhases<Vector2>(particle, positionSetter(particle), a, b, c);
}

MoveToScaleEffect::MoveToScaleEffect() : PhaseEffect(ParticleEffectRegistrar::ID<MoveToScaleEffect>()) {}

void MoveToScaleEffect::Apply(ECS::Entity* particle)
{
  const Vector3 worldScale = emitterTransform(*this).GetWorldScale();
  auto draw = [&](const Range& range)
  {
    const float x = range.Random();
    // With uniformScaling, y repeats x and keeps the aspect ratio. The draw is then multiplied by
    // the emitter's world scale, so a draw of 0.5 on an emitter of scale 2 gives 1.
    const float y = uniformScaling ? x : range.Random();
    return worldScale * Vector3(x, y, 0.0f);
  };
  const Vector3 a = draw(start);
  const Vector3 b = draw(middle);
  const Vector3 c = draw(end);
  ECS::Transform* transform = particle->GetTransform();
  transform->SetScale(a);
  RunPhases<Vector3>(
      particle, [transform](const Vector3& scale) { transform->SetScale(scale); }, a, b, c);
}

MoveToColorEffect::MoveToColorEffect() : PhaseEffect(ParticleEffectRegistrar::ID<MoveToColorEffect>()) {}

void MoveToColorEffect::Apply(ECS::Entity* particle)
{
  auto* renderable = particle->GetComponent<Renderable>();
  // Without a Renderable, nothing is tinted and no tween starts.
  if (!renderable)
    return;
  const Color a = pick(start);
  const Color b = pick(middle);
  const Color c = pick(end);
  renderable->SetTint(a);
  RunPhases<Color>(
      particle, [renderable](const Color& tint) { renderable->SetTint(tint); }, a, b, c);
}

OrbitEffect::OrbitEffect() : PhaseEffect(ParticleEffectRegistrar::ID<OrbitEffect>()) {}

void OrbitEffect::Apply(ECS::Entity* particle)
{
  ECS::Transform& emitter = emitterTransform(*this);
  // The centre is the emitter's world position at the time of Apply, so later moves of the emitter
  // do not carry the orbit along. The radii follow only the x world scale.
  const Vector2 centre(emitter.GetWorldPosition().x, emitter.GetWorldPosition().y);
  const float scale = emitter.GetWorldScale().x;
  const float r0 = start.Random() * scale;
  const float r1 = middle.Random() * scale;
  const float r2 = end.Random() * scale;

  OrbitData* orbit = particle->GetComponent<OrbitData>();
  if (!orbit)
  {
    particle->AddComponent(new OrbitData());
    // Fetched again after adding, so orbit points at the component the entity now holds.
    orbit = particle->GetComponent<OrbitData>();
  }
  orbit->radius = r0;

  const TimeSpan total = GetTotalDuration();
  // Maps Rand's 0 to RandMax onto an angle from 0 to 2π.
  const float theta0 = static_cast<float>(Math::Rand()) / (static_cast<float>(Math::RandMax) / Math::TwoPi);
  // Both tweens place the particle from the current radius and angle, so the position is right
  // whichever of them runs last in a frame. The radius is looked up on every tick rather than kept,
  // in case game code removes the orbit
  auto angle = std::make_shared<float>(theta0);
  ECS::Transform* transform = particle->GetTransform();
  auto place = [particle, transform, centre, angle]
  {
    const auto* data = particle->GetComponent<OrbitData>();
    const float radius = data ? data->radius : 0.0f;
    transform->SetPosition(centre + Vector2(std::cos(*angle), std::sin(*angle)) * radius);
  };
  // Puts the particle at r0 and theta0 before either tween has ticked.
  place();
  RunPhases<float>(
      particle,
      [particle, place](const float& radius)
      {
        if (auto* data = particle->GetComponent<OrbitData>())
          data->radius = radius;
        place();
      },
      r0, r1, r2);
  // speed is in radians per second. Over a 2 s total at speed π, the angle runs from theta0 to
  // theta0 + 2π, one full turn at a constant rate.
  particle->GetTweens().Create().Property<float>(
      [angle, place](const float& theta)
      {
        *angle = theta;
        place();
      },
      theta0, theta0 + total.GetTotalSeconds() * speed, total, Ease::Linear);
}
} // namespace Velmor
