#pragma once

#include <Velmor/Entity/Systems/FilterSystem.h>

namespace Velmor
{
class ParticleEmitter;

/// Runs the timing of every ParticleEmitter of its world and creates their particles
class ParticleEmitterSystem : public ECS::FilterSystem
{
public:
  explicit ParticleEmitterSystem(ECS::World* world);

  /// Takes the step's delta time
  void Begin() override;
  void Process(ECS::Entity* entity) override;

  /// Creates `count` particles of the emitter: each from its template, tinted with its colour and
  /// handed to its effects in order. Nothing for an emitter whose entity is being deleted
  void Emit(ParticleEmitter& emitter, int count);

  /// The delta time of the current pass, milliseconds with their fraction (a step of 1/144 s is
  /// 6.94 ms, as long for the emitters as for the physics)
  double GetDeltaTime() const { return deltaTime_; }

private:
  double deltaTime_ = 0.0;
};
} // namespace Velmor
