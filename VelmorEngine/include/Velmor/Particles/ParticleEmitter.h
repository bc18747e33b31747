#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Math/Color.h>
#include <Velmor/Particles/ParticleEffect.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmor
{
/// How an emitter spaces its particles. Any value other than Burst spreads them
enum IntervalType : std::int32_t
{
  /// `rate` particles at once every interval
  Burst = 0,
  /// `rate` particles spread evenly over each interval
  Spread = 1
};

/// Makes particles: entities built from the template `entityName`, tinted with `color` and handed
/// to each effect in order. The world's ParticleEmitterSystem runs the timing
class ParticleEmitter : public ECS::Component
{
public:
  ParticleEmitter();
  /// Copies the values and clones each effect
  ParticleEmitter(const ParticleEmitter& other);
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;
  /// Lets each effect know, then destroys it
  ~ParticleEmitter() override;

  /// Gives each effect its emitter, gathers their type bits and runs their own initialisation
  void OnInitialize() override;
  /// Creates `count` particles now, whatever `emit` says (through the world's ParticleEmitterSystem)
  void Emit(int count);

  /// The first effect of type T, or null
  template <typename T> T* GetEffect() const
  {
    for (const auto& effect : effects)
      if (T* found = dynamic_cast<T*>(effect.get()))
        return found;
    return nullptr;
  }

  std::vector<std::unique_ptr<ParticleEffect>> effects;
  /// Union of the effects' type bits, filled by OnInitialize
  std::uint64_t effectTypes = 0;
  /// Template of each particle
  std::string entityName;
  /// Particles per interval
  std::int32_t rate = 1;
  TimeSpan interval{1000};
  IntervalType intervalType = Burst;
  /// Tint given to every particle
  Color color;
  bool emit = true;
  /// Counts down to the next emission, milliseconds with their fraction
  double timer = 1000.0;
  /// The timer's value at the last Spread emission
  double lastTimer = 1000.0;

private:
  static const ECS::ComponentRegistration<ParticleEmitter> registration;

  // Why an element of "effects" could not be read; reported by OnInitialize, where the particle
  // template the emitter names is known
  std::string effectError_;
};

/// The radius an OrbitEffect tweens while it circles a particle around its birth centre
class OrbitData : public ECS::Component
{
public:
  OrbitData();

  float radius = 0.0f;
};
} // namespace Velmor
