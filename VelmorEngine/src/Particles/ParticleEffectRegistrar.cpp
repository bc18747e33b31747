/*
 * Keeps the table of particle effect types and creates and clones effects by name or by id. Each
 * type has a name, an id, a bit, a factory, a cloner and its reflected members. Ids are indices
 * into the table in the order of Add, so AddMember and Reflect index it directly, while Find scans
 * it by name.
 */
#include <Velmor/Particles/ParticleEffectRegistrar.h>

#include <vector>

namespace Velmor
{
namespace
{
// Built on first use, so registrations from any translation unit's static initialisation find it
std::vector<ParticleEffectType>& types()
{
  static std::vector<ParticleEffectType> registered;
  return registered;
}
} // namespace

ParticleEffectTypeID ParticleEffectRegistrar::Add(const std::string& name,
                                                  ParticleEffectType::Factory factory,
                                                  ParticleEffectType::Cloner cloner)
{
  std::vector<ParticleEffectType>& all = types();
  if (all.size() >= MaxParticleEffectTypes)
    FatalError("Maximum number of particle effect types exceeded.");
  // Names must be unique, since Find and Create take the first match.
  Assert(Find(name) == nullptr, "Particle effect type '%s' is already registered.", name);
  ParticleEffectType type;
  type.name = name;
  // The id is the index, so the first type gets 0. Its bit is 1 << id, which lets a std::uint64_t
  // mask hold a set of types; id 3, for example, gives bit 8.
  type.id = static_cast<ParticleEffectTypeID>(all.size());
  type.bit = std::uint64_t{1} << type.id;
  type.factory = factory;
  type.cloner = cloner;
  all.push_back(std::move(type));
  return all.back().id;
}

void ParticleEffectRegistrar::AddMember(ParticleEffectTypeID id, const std::string& member,
                                        ParticleEffectMember reflected)
{
  if (id >= types().size())
    FatalError("Particle effect type not registered.");
  auto& members = types()[id].members;
  if (members.find(member) != members.end())
    FatalError("Member already registered.");
  members.emplace(member, std::move(reflected));
}

const ParticleEffectType& ParticleEffectRegistrar::Reflect(ParticleEffectTypeID id)
{
  if (id >= types().size())
    FatalError("Type doesn't exist or isn't registered.");
  return types()[id];
}

const ParticleEffectType* ParticleEffectRegistrar::Find(const std::string& name)
{
  for (const ParticleEffectType& type : types())
    if (type.name == name)
      return &type;
  // A later Add can reallocate the vector and invalidate pointers returned here.
  return nullptr;
}

ParticleEffect* ParticleEffectRegistrar::Create(const std::string& name)
{
  const ParticleEffectType* type = Find(name);
  // An unknown name gives null rather than a fatal error.
  return type ? type->factory() : nullptr;
}

ParticleEffect* ParticleEffectRegistrar::Clone(const ParticleEffect& effect)
{
  return Reflect(effect.GetTypeID()).cloner(effect);
}

int ParticleEffectRegistrar::GetTypeCount()
{
  return static_cast<int>(types().size());
}
} // namespace Velmor
