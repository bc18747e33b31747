/*
 * Registers the ParticleEmitter component with its JSON properties, the OrbitData component, the
 * emitter system, and every particle effect type with its serialised members. It also implements
 * the emitter's copy, teardown, initialisation and emission. A bad effect entry is skipped while
 * loading and its message is stored, then raised at OnInitialize together with the Spread timing
 * rule. OnInitialize also gives each effect its emitter and gathers the effects' type bits, and
 * Emit forwards to the world's ParticleEmitterSystem.
 */
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Particles/Effects/OrbitEffect.h>
#include <Velmor/Particles/Effects/PhaseEffects.h>
#include <Velmor/Particles/Effects/SetterEffects.h>
#include <Velmor/Particles/ParticleEffectRegistrar.h>
#include <Velmor/Particles/ParticleEffectSerializer.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Particles/ParticleEmitterSystem.h>

#include <cmath>

namespace Velmor
{
// Every particle type is registered here, in one list, so that linking the emitter links them
// all and the effect ids follow this order
const ECS::ComponentRegistration<ParticleEmitter> ParticleEmitter::registration =
    ECS::ComponentRegistration<ParticleEmitter>("ParticleEmitter")
        .Property(
            "effects",
            [](const ParticleEmitter& emitter)
            {
              Json::array effects;
              for (const auto& effect : emitter.effects)
                effects.push_back(ParticleEffectSerializer::Serialize(*effect));
              // Each effect writes its own ".type" and members through ParticleEffectSerializer.
              return Json(effects);
            },
            [](const Json& json, ParticleEmitter& emitter)
            {
              if (!json.is_array())
                FatalError("effects must be an array.");
              // Loading replaces any effects and any error left by an earlier load.
              emitter.effects.clear();
              emitter.effectError_.clear();
              const auto& items = json.array_items();
              for (std::size_t i = 0; i < items.size(); ++i)
              {
                std::string error;
                // Passing error keeps an unknown type from being fatal here, and the failed entry
                // is skipped.
                ParticleEffect* effect = ParticleEffectSerializer::Deserialize(items[i], &error);
                // Only the first failure is kept, with its index, for example "effect 2: Unknown
                // particle effect type 'Foo'.", and OnInitialize asserts on it.
                if (effect)
                  emitter.effects.emplace_back(effect);
                else if (emitter.effectError_.empty())
                  emitter.effectError_ = "effect " + std::to_string(i) + ": " + error;
              }
            })
        .Member("entity_name", &ParticleEmitter::entityName)
        .Member("rate", &ParticleEmitter::rate)
        .Member("interval", &ParticleEmitter::interval)
        .Property(
            "type",
            [](const ParticleEmitter& emitter) { return Json(static_cast<int>(emitter.intervalType)); },
            [](const Json& json, ParticleEmitter& emitter)
            {
              // 2 and 2.0 pass; 2.5 or a string is fatal.
              const bool integral =
                  json.is_number() && std::trunc(json.number_value()) == json.number_value();
              if (!integral)
                FatalError("Interval type must be serialized as an integer value.");
              emitter.intervalType = static_cast<IntervalType>(json.int_value());
            })
        .Member("color", &ParticleEmitter::color)
        .Member("emit", &ParticleEmitter::emit);

// OrbitData serialises only the radius, the field that OrbitEffect's tweens read and write.
VELMOR_REGISTER_COMPONENT(OrbitData).Member("radius", &OrbitData::radius);
VELMOR_REGISTER_SYSTEM(ParticleEmitterSystem, true);

VELMOR_REGISTER_PARTICLE_EFFECT(ColorSetterEffect).Member("colors", &ColorSetterEffect::colors);
VELMOR_REGISTER_PARTICLE_EFFECT(TextureSetterEffect).Member("textures", &TextureSetterEffect::textures);
// life_span is the delay before the particle's timer deletes it.
VELMOR_REGISTER_PARTICLE_EFFECT(LifeSpanEffect).Member("life_span", &LifeSpanEffect::lifeSpan);
VELMOR_REGISTER_PARTICLE_EFFECT(PositionSetterEffect).Member("randomizer", &PositionSetterEffect::randomizer);
VELMOR_REGISTER_PARTICLE_EFFECT(ScaleSetterEffect).Member("randomizer", &ScaleSetterEffect::randomizer);
VELMOR_REGISTER_PARTICLE_EFFECT(BeamEffect)
    .Member("randomizer", &BeamEffect::randomizer)
    .Member("width", &BeamEffect::width)
    .Member("density", &BeamEffect::density);
VELMOR_REGISTER_PARTICLE_EFFECT(MoveToPositionEffect)
    .Member("start", &MoveToPositionEffect::start)
    .Member("middle", &MoveToPositionEffect::middle)
    .Member("end", &MoveToPositionEffect::end)
    .Member("first_delay", &MoveToPositionEffect::firstDelay)
    .Member("first_duration", &MoveToPositionEffect::firstDuration)
    .Member("second_delay", &MoveToPositionEffect::secondDelay)
    .Member("second_duration", &MoveToPositionEffect::secondDuration);
VELMOR_REGISTER_PARTICLE_EFFECT(MoveToCircleEffect)
    .Member("start_angle", &MoveToCircleEffect::startAngle)
    .Member("middle_angle", &MoveToCircleEffect::middleAngle)
    .Member("end_angle", &MoveToCircleEffect::endAngle)
    .Member("start_radius", &MoveToCircleEffect::startRadius)
    .Member("middle_radius", &MoveToCircleEffect::middleRadius)
    .Member("end_radius", &MoveToCircleEffect::endRadius)
    .Member("first_delay", &MoveToCircleEffect::firstDelay)
    .Member("first_duration", &MoveToCircleEffect::firstDuration)
    .Member("second_delay", &MoveToCircleEffect::secondDelay)
    .Member("second_duration", &MoveToCircleEffect::secondDuration);
VELMOR_REGISTER_PARTICLE_EFFECT(MoveToScaleEffect)
    .Member("uniform_scaling", &MoveToScaleEffect::uniformScaling)
    .Member("start", &MoveToScaleEffect::start)
    .Member("middle", &MoveToScaleEffect::middle)
    .Member("end", &MoveToScaleEffect::end)
    .Member("first_delay", &MoveToScaleEffect::firstDelay)
    .Member("first_duration", &MoveToScaleEffect::firstDuration)
    .Member("second_delay", &MoveToScaleEffect::secondDelay)
    .Member("second_duration", &MoveToScaleEffect::secondDuration);
VELMOR_REGISTER_PARTICLE_EFFECT(MoveToColorEffect)
    .Member("start", &MoveToColorEffect::start)
    .Member("middle", &MoveToColorEffect::middle)
    .Member("end", &MoveToColorEffect::end)
    .Member("first_delay", &MoveToColorEffect::firstDelay)
    .Member("first_duration", &MoveToColorEffect::firstDuration)
    .Member("second_delay", &MoveToColorEffect::secondDelay)
    .Member("second_duration", &MoveToColorEffect::secondDuration);
// speed is the angular rate in radians per second that OrbitEffect feeds to its angle tween.
VELMOR_REGISTER_PARTICLE_EFFECT(OrbitEffect)
    .Member("start", &OrbitEffect::start)
    .Member("middle", &OrbitEffect::middle)
    .Member("end", &OrbitEffect::end)
    .Member("first_delay", &OrbitEffect::firstDelay)
    .Member("first_duration", &OrbitEffect::firstDuration)
    .Member("second_delay", &OrbitEffect::secondDelay)
    .Member("second_duration", &OrbitEffect::secondDuration)
    .Member("speed", &OrbitEffect::speed);

ParticleEmitter::ParticleEmitter() : Component(ECS::ComponentRegistrar::ID<ParticleEmitter>()) {}

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : Component(other), effectTypes(other.effectTypes), entityName(other.entityName), rate(other.rate),
      interval(other.interval), intervalType(other.intervalType), color(other.color), emit(other.emit),
      timer(other.timer), lastTimer(other.lastTimer), effectError_(other.effectError_)
{
  // Each effect is cloned through the registrar by its type id, so the copy gets new effect
  // objects rather than the source's pointers.
  effects.reserve(other.effects.size());
  for (const auto& effect : other.effects)
    effects.emplace_back(ParticleEffectRegistrar::Clone(*effect));
}

ParticleEmitter::~ParticleEmitter()
{
  // Every effect gets OnRemove when the emitter is destroyed, whether or not OnInitialize ran.
  for (const auto& effect : effects)
    effect->OnRemove();
}

void ParticleEmitter::OnInitialize()
{
  // A load error stored by the effects property is raised only here.
  Assert(effectError_.empty(), "Particle emitter of '%s': %s", entityName, effectError_);
  // A non-Burst emitter needs a rate of at least 1 and an interval in milliseconds of at least
  // rate. Rate 10 with a 5 ms interval fails, and rate 10 with 10 ms passes.
  if (intervalType != Burst)
    Assert(
        rate > 0 && interval.GetMilliseconds() >= rate,
        "Particle emitter of '%s': a Spread emitter needs a rate of at least 1 and an interval of at least "
        "rate milliseconds (rate %d, interval %d ms).",
        entityName, rate, interval.GetMilliseconds());
  for (const auto& effect : effects)
  {
    // Effects read the emitter back through GetEmitter when they apply, so this has to happen
    // before any particle is emitted.
    effect->SetEmitter(this);
    // Bits are only ORed in here, never cleared, on top of any the copy constructor carried over.
    effectTypes |= effect->GetTypeBit();
    effect->OnInitialize();
  }
}

void ParticleEmitter::Emit(int count)
{
  ECS::Entity* entity = GetEntity();
  Assert(entity != nullptr, "Particle emitter of '%s' emits before it is attached.", entityName);
  // Needs an attached entity and a world holding a ParticleEmitterSystem, which does the actual
  // emitting.
  auto* system = entity->GetWorld()->GetSystemManager()->GetSystem<ParticleEmitterSystem>();
  Assert(system != nullptr, "The world has no ParticleEmitterSystem.");
  system->Emit(*this, count);
}

OrbitData::OrbitData() : Component(ECS::ComponentRegistrar::ID<OrbitData>()) {}
} // namespace Velmor
