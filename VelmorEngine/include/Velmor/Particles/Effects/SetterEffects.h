#pragma once

// Effects that set one value of a particle at birth, and the one that ends its life

#include <Velmor/Math/Color.h>
#include <Velmor/Math/Range.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Particles/ParticleEffect.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <vector>

namespace Velmor
{
class Texture2D;

/// Tints the particle with one of `colors`, picked uniformly; nothing with an empty list
class ColorSetterEffect : public ParticleEffect
{
public:
  ColorSetterEffect();
  void Apply(ECS::Entity* particle) override;

  std::vector<Color> colors;
};

/// Gives the particle's Renderable one of `textures`, picked uniformly; nothing with an empty list
class TextureSetterEffect : public ParticleEffect
{
public:
  TextureSetterEffect();
  void Apply(ECS::Entity* particle) override;

  std::vector<Texture2D*> textures;
};

/// Deletes the particle once `lifeSpan` has passed
class LifeSpanEffect : public ParticleEffect
{
public:
  LifeSpanEffect();
  void Apply(ECS::Entity* particle) override;

  TimeSpan lifeSpan{1000};
};

/// Places the particle at a random point of the emitter's local square randomizer × randomizer
class PositionSetterEffect : public ParticleEffect
{
public:
  PositionSetterEffect();
  void Apply(ECS::Entity* particle) override;

  Range randomizer;
};

/// Scales the particle to the emitter's world scale times a random factor per axis
class ScaleSetterEffect : public ParticleEffect
{
public:
  ScaleSetterEffect();
  void Apply(ECS::Entity* particle) override;

  Range randomizer;
};

/// Places the particle at a random point of a beam; the beam's owner (a laser) sets the start and
/// vector, and reads the width and density
class BeamEffect : public ParticleEffect
{
public:
  BeamEffect();
  void Apply(ECS::Entity* particle) override;

  Range randomizer;
  float width = 0.0f;
  int density = 0;
  Vector2 beamStart;
  Vector2 beamVector;
};
} // namespace Velmor
