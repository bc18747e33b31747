/*
 * Drives each entity that has a ParticleEmitter: Begin stores the frame time in milliseconds, and
 * Process counts each enabled emitter's timer down and calls Emit. Emit creates entities by the
 * emitter's entityName, tints their Renderable and applies each effect. Burst emitters fire rate
 * particles at once whenever the timer runs out. Spread emitters split the interval into rate
 * steps and emit one particle per whole step passed. Process reads the deltaTime_ set by the
 * latest Begin.
 */
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Particles/ParticleEmitterSystem.h>

namespace Velmor
{
ParticleEmitterSystem::ParticleEmitterSystem(ECS::World* world) : FilterSystem(world, 0)
{
  filter_.All<ParticleEmitter>();
}

void ParticleEmitterSystem::Begin()
{
  // Scaled by 1000 so the value shares the millisecond unit of the timers, which are reset from
  // interval.GetMilliseconds().
  deltaTime_ = static_cast<double>(world_->GetDeltaTime()) * 1000.0;
}

void ParticleEmitterSystem::Process(ECS::Entity* entity)
{
  ParticleEmitter& emitter = *entity->GetComponent<ParticleEmitter>();
  if (!emitter.emit)
    return;

  if (emitter.intervalType == Burst)
  {
    emitter.timer -= deltaTime_;
    if (emitter.timer <= 0.0)
    {
      emitter.timer = static_cast<double>(emitter.interval.GetMilliseconds());
      Emit(emitter, emitter.rate);
    }
    return;
  }

  // Checked again here because game code may change the rate or interval after initialisation
  const std::int32_t intervalMs = emitter.interval.GetMilliseconds();
  Assert(emitter.rate > 0 && intervalMs >= emitter.rate,
         "Particle emitter of '%s': a Spread emitter needs a rate of at least 1 and an interval of at least "
         "rate milliseconds (rate %d, interval %d ms).",
         emitter.entityName, emitter.rate, intervalMs);
  // Example: an interval of 1000 ms and a rate of 4 give a step of 250 ms. The assert keeps step
  // at 1 or more, so the division on the last line never divides by zero.
  const std::int32_t step = intervalMs / emitter.rate;
  emitter.timer -= deltaTime_;
  // lastTimer holds the timer value at the last emission, so this is the time passed since then.
  const double elapsed = emitter.lastTimer - emitter.timer;
  if (elapsed < static_cast<double>(step))
    return;
  // Whole steps only: the rest of the elapsed time is dropped
  if (emitter.timer <= 0.0)
    emitter.timer = static_cast<double>(intervalMs);
  emitter.lastTimer = emitter.timer;
  // With a step of 250 ms and 600 ms elapsed, two particles are emitted. The other 100 ms is lost
  // because lastTimer takes the current timer.
  Emit(emitter, static_cast<int>(elapsed / static_cast<double>(step)));
}

void ParticleEmitterSystem::Emit(ParticleEmitter& emitter, int count)
{
  ECS::Entity* owner = emitter.GetEntity();
  if (!owner || !owner->IsActive() || owner->IsDeleting())
    return;
  for (int i = 0; i < count; ++i)
  {
    ECS::Entity* particle = world_->CreateEntity(emitter.entityName);
    if (auto* renderable = particle->GetComponent<Renderable>())
      renderable->SetTint(emitter.color);
    for (const auto& effect : emitter.effects)
      effect->Apply(particle);
  }
}
} // namespace Velmor
