#pragma once

#include <Velmor/Math/Range.h>
#include <Velmor/Particles/Effects/PhaseEffects.h>

namespace Velmor
{
/// Circles the particle around the emitter's position at birth: the radius (an OrbitData) runs
/// through three random values in the two phases while the angle turns at `speed` radians per
/// second for the whole of the four timings
class OrbitEffect : public PhaseEffect
{
public:
  OrbitEffect();
  void Apply(ECS::Entity* particle) override;

  Range start;
  Range middle;
  Range end;
  float speed = 0.0f;
};
} // namespace Velmor
