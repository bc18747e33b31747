/*
 * Turns a JSON object with a ".type" name into a new effect of that registered type, and turns an
 * effect back into such an object, through the registrar's reflected members.
 */
#include <Velmor/Particles/ParticleEffectRegistrar.h>
#include <Velmor/Particles/ParticleEffectSerializer.h>

namespace Velmor
{
ParticleEffect* ParticleEffectSerializer::Deserialize(const Json& json, std::string* error)
{
  if (!json.is_object())
    FatalError("Root must be an object.");
  const Json& typeName = json[".type"];
  const ParticleEffectType* type =
      typeName.is_string() ? ParticleEffectRegistrar::Find(typeName.string_value()) : nullptr;
  // A missing, non-string or unknown type is reported through error when error is given, and is
  // fatal otherwise.
  if (!type)
  {
    const std::string reason = typeName.is_string()
                                   ? "Unknown particle effect type '" + typeName.string_value() + "'."
                                   : std::string("Particle effect without a \".type\" name.");
    if (error)
    {
      *error = reason;
      return nullptr;
    }
    FatalError("%s", reason);
  }

  ParticleEffect* effect = type->factory();
  // Keys without a registered member, ".type" among them, are ignored. Members with no key keep
  // the factory's defaults.
  for (const auto& [key, value] : json.object_items())
  {
    auto member = type->members.find(key);
    if (member != type->members.end())
      member->second.Deserialize(value, *effect);
  }
  return effect;
}

Json ParticleEffectSerializer::Serialize(ParticleEffect& effect)
{
  const ParticleEffectType& type = ParticleEffectRegistrar::Reflect(effect.GetTypeID());
  Json::object json{{".type", type.name}};
  for (const auto& [key, member] : type.members)
    json[key] = member.Serialize(effect);
  return json;
}
} // namespace Velmor
