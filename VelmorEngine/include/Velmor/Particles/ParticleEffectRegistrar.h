#pragma once

// Particle effect types are registered by name during static initialisation, like components; the
// order of registration gives the ids (0 to 63). One statement in the effect's .cpp:
//
//   VELMOR_REGISTER_PARTICLE_EFFECT(LifeSpanEffect).Member("life_span", &LifeSpanEffect::lifeSpan);

#include <Velmor/Particles/ParticleEffect.h>
#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/Json.h>
#include <Velmor/Utilities/JsonSerializer.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

namespace Velmor
{
/// One reflected member of an effect type
struct ParticleEffectMember
{
  /// Given an effect of the type, the address of the member
  std::function<void*(ParticleEffect*)> accessor;
  std::function<Json(const void*)> serializer;
  std::function<void(const Json&, void*)> deserializer;

  Json Serialize(ParticleEffect& effect) const { return serializer(accessor(&effect)); }
  void Deserialize(const Json& json, ParticleEffect& effect) const { deserializer(json, accessor(&effect)); }
};

/// What the registrar knows about one effect type
struct ParticleEffectType
{
  using Factory = ParticleEffect* (*)();
  using Cloner = ParticleEffect* (*)(const ParticleEffect&);

  std::string name;
  ParticleEffectTypeID id = InvalidParticleEffectType;
  std::uint64_t bit = 0;
  /// By JSON key, sorted
  std::map<std::string, ParticleEffectMember> members;
  Factory factory = nullptr;
  Cloner cloner = nullptr;
};

/// Class-wide id of T; constant-initialised, so it reads "unregistered" until Register
template <typename T> struct ParticleEffectTypeInfo
{
  static inline ParticleEffectTypeID id = InvalidParticleEffectType;
};

class ParticleEffectRegistrar
{
public:
  /// Gives T the next id under `name`; registering T again does nothing. A 65th type is fatal
  template <typename T> static void Register(const std::string& name)
  {
    static_assert(std::is_base_of_v<ParticleEffect, T>, "effect types derive from ParticleEffect");
    static_assert(std::is_default_constructible_v<T>, "effect types need a default constructor");
    static_assert(std::is_copy_constructible_v<T>, "effect types need a copy constructor");
    if (ParticleEffectTypeInfo<T>::id != InvalidParticleEffectType)
      return;
    ParticleEffectTypeInfo<T>::id = Add(name, &create<T>, &clone<T>);
  }

  /// Adds a reflected member to a registered type; a repeated name is fatal
  template <typename T>
  static void RegisterMember(const std::string& member, std::function<void*(ParticleEffect*)> accessor,
                             std::function<Json(const void*)> serializer,
                             std::function<void(const Json&, void*)> deserializer)
  {
    AddMember(ParticleEffectTypeInfo<T>::id, member,
              ParticleEffectMember{std::move(accessor), std::move(serializer), std::move(deserializer)});
  }

  /// T's id; an unregistered T is fatal
  template <typename T> static ParticleEffectTypeID ID()
  {
    if (ParticleEffectTypeInfo<T>::id == InvalidParticleEffectType)
      FatalError("Particle effect type not registered.");
    return ParticleEffectTypeInfo<T>::id;
  }

  /// The record of a registered id; any other id is fatal
  static const ParticleEffectType& Reflect(ParticleEffectTypeID id);
  /// The record registered under the name, or null
  static const ParticleEffectType* Find(const std::string& name);
  /// A new default effect of that type (the caller owns it), or null for an unknown name
  static ParticleEffect* Create(const std::string& name);
  /// A new effect of the same type with the same values (the caller owns it)
  static ParticleEffect* Clone(const ParticleEffect& effect);
  /// Number of registered types (the next id)
  static int GetTypeCount();

  /// The raw registration behind Register; exposed so the type limit can be checked
  static ParticleEffectTypeID Add(const std::string& name, ParticleEffectType::Factory factory,
                                  ParticleEffectType::Cloner cloner);
  /// The raw member registration behind RegisterMember
  static void AddMember(ParticleEffectTypeID id, const std::string& member, ParticleEffectMember reflected);

private:
  template <typename T> static ParticleEffect* create() { return new T(); }
  template <typename T> static ParticleEffect* clone(const ParticleEffect& effect)
  {
    return new T(static_cast<const T&>(effect));
  }
};

/// Registers T at construction; Member adds reflected members and chains
template <typename T> class ParticleEffectRegistration
{
public:
  explicit ParticleEffectRegistration(const std::string& name) { ParticleEffectRegistrar::Register<T>(name); }

  /// A data member in its JsonSerializer form; it may belong to a base class of T
  template <typename M, typename C>
  requires std::is_base_of_v<C, T> ParticleEffectRegistration& Member(const std::string& name, M C::*member)
  {
    ParticleEffectRegistrar::RegisterMember<T>(
        name, [member](ParticleEffect* effect) -> void* { return &(static_cast<T*>(effect)->*member); },
        [](const void* value) -> Json { return JsonSerializer<M>::Serialize(*static_cast<const M*>(value)); },
        [](const Json& json, void* value) { JsonSerializer<M>::Deserialize(json, *static_cast<M*>(value)); });
    return *this;
  }
};
} // namespace Velmor

#define VELMOR_PARTICLE_CONCAT_(a, b) a##b
#define VELMOR_PARTICLE_CONCAT(a, b) VELMOR_PARTICLE_CONCAT_(a, b)

/// Registers the effect type under its own name at static initialisation; chain .Member(...)
#define VELMOR_REGISTER_PARTICLE_EFFECT(Type)                                                                \
  [[maybe_unused]] static const auto VELMOR_PARTICLE_CONCAT(velmorParticleEffectRegistration_, __LINE__) =   \
      ::Velmor::ParticleEffectRegistration<Type>(#Type)
