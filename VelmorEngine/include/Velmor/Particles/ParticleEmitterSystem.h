#pragma once

#include <Velmor/Entity/Systems/FilterSystem.h>
#include <Velmor/Utilities/TimeSpan.h>

namespace Velmor
{
class ParticleEmitter;

/// Runs the timing of every ParticleEmitter of its world and creates their particles
class ParticleEmitterSystem : public ECS::FilterSystem
{
public:
  explicit ParticleEmitterSystem(ECS::World* world);

  /// Takes the frame's delta time
  void Begin() override;
  void Process(ECS::Entity* entity) override;

  /// Creates `count` particles of the emitter: each from its template, tinted with its colour and
  /// handed to its effects in order. Nothing for an emitter whose entity is being deleted
  void Emit(ParticleEmitter& emitter, int count);

  /// The delta time of the current pass
  TimeSpan GetDeltaTime() const { return deltaTime_; }

private:
  TimeSpan deltaTime_;
};
} // namespace Velmor
