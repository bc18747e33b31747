#pragma once

#include <cstdint>

namespace Velmor::ECS
{
class Entity;
} // namespace Velmor::ECS

namespace Velmor
{
class ParticleEmitter;

/// Registered id of a particle effect type (0 to 63)
using ParticleEffectTypeID = std::uint8_t;
inline constexpr ParticleEffectTypeID InvalidParticleEffectType = 0xFF;
inline constexpr int MaxParticleEffectTypes = 64;

/// One step of a particle's birth: an emitter hands every new particle to each of its effects in
/// order, and each effect acts once (sets a value, or starts the timers and tweens that animate
/// and finally delete the particle). A concrete type passes its registered id to this constructor:
///   ColorSetterEffect() : ParticleEffect(ParticleEffectRegistrar::ID<ColorSetterEffect>()) {}
class ParticleEffect
{
public:
  virtual ~ParticleEffect() = default;
  /// Called once the owning emitter is set, when the emitter is initialised
  virtual void OnInitialize() {}
  /// Called when the owning emitter is destroyed, before the effect is
  virtual void OnRemove() {}
  /// Acts on a newly created particle
  virtual void Apply(ECS::Entity* particle) = 0;

  ParticleEmitter* GetEmitter() const { return emitter_; }
  void SetEmitter(ParticleEmitter* emitter) { emitter_ = emitter; }
  ParticleEffectTypeID GetTypeID() const { return typeId_; }
  std::uint64_t GetTypeBit() const { return typeBit_; }

protected:
  explicit ParticleEffect(ParticleEffectTypeID typeId)
      : typeId_(typeId), typeBit_(typeId < MaxParticleEffectTypes ? std::uint64_t{1} << typeId : 0)
  {
  }
  ParticleEffect(const ParticleEffect&) = default;
  ParticleEffect& operator=(const ParticleEffect&) = default;

private:
  ParticleEmitter* emitter_ = nullptr;
  ParticleEffectTypeID typeId_;
  std::uint64_t typeBit_;
};
} // namespace Velmor
