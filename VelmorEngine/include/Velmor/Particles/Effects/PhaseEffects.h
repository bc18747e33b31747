#pragma once

// Effects that animate a particle in two phases, one after the other: wait the first delay, tween
// from the start value to the middle one over the first duration, wait the second delay, tween from
// the middle value to the end one over the second duration (linear easing, the particle's tweens)

#include <Velmor/Entity/Entity.h>
#include <Velmor/Math/Color.h>
#include <Velmor/Math/Range.h>
#include <Velmor/Particles/ParticleEffect.h>
#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <functional>
#include <vector>

namespace Velmor
{
/// The four timings shared by the phased effects
class PhaseEffect : public ParticleEffect
{
public:
  TimeSpan firstDelay;
  TimeSpan firstDuration;
  TimeSpan secondDelay;
  TimeSpan secondDuration;

  /// The four timings added up
  TimeSpan GetTotalDuration() const { return firstDelay + firstDuration + secondDelay + secondDuration; }

protected:
  using ParticleEffect::ParticleEffect;

  /// Queues the two phases start → middle → end on the particle's tweens
  template <Detail::TweenValue T>
  void RunPhases(ECS::Entity* particle, std::function<void(const T&)> setter, const T& start, const T& middle,
                 const T& end) const;
};

/// Moves the particle through three random points of the emitter's local square
class MoveToPositionEffect : public PhaseEffect
{
public:
  MoveToPositionEffect();
  void Apply(ECS::Entity* particle) override;

  Range start;
  Range middle;
  Range end;
};

/// Moves the particle through three random points given by angle and radius around the emitter
class MoveToCircleEffect : public PhaseEffect
{
public:
  MoveToCircleEffect();
  void Apply(ECS::Entity* particle) override;

  Range startAngle;
  Range middleAngle;
  Range endAngle;
  Range startRadius;
  Range middleRadius;
  Range endRadius;
};

/// Scales the particle through three random scales relative to the emitter's world scale
class MoveToScaleEffect : public PhaseEffect
{
public:
  MoveToScaleEffect();
  void Apply(ECS::Entity* particle) override;

  /// One draw for both axes instead of one each
  bool uniformScaling = false;
  Range start;
  Range middle;
  Range end;
};

/// Tints the particle through three colours, each picked from its list (white for an empty list)
class MoveToColorEffect : public PhaseEffect
{
public:
  MoveToColorEffect();
  void Apply(ECS::Entity* particle) override;

  std::vector<Color> start;
  std::vector<Color> middle;
  std::vector<Color> end;
};

template <Detail::TweenValue T>
void PhaseEffect::RunPhases(ECS::Entity* particle, std::function<void(const T&)> setter, const T& start,
                            const T& middle, const T& end) const
{
  // A queued delay takes at least one frame even when empty, so empty delays are left out
  TweenID tween = particle->GetTweens().Create();
  if (firstDelay > TimeSpan::Zero)
    tween.Delay(firstDelay);
  tween.template Property<T>(setter, start, middle, firstDuration, Ease::Linear);
  if (secondDelay > TimeSpan::Zero)
    tween.Delay(secondDelay);
  tween.template Property<T>(std::move(setter), middle, end, secondDuration, Ease::Linear);
}
} // namespace Velmor
