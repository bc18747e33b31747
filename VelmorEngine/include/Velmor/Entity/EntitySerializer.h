#pragma once

// Entity templates ("<template folder><name>.entity") and inline entities of world files. A
// template lists components and may name a ".base" template whose components it inherits; its
// own components win over inherited ones of the same type. Each template is read from disk once
// per entity manager: the cache keeps, for every template read (bases included), the complete
// list of its own and inherited components, and entities get copies of them

#include <Velmor/Entity/Components/Component.h>
#include <Velmor/Utilities/Json.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmor::ECS
{
class Entity;
class EntityManager;

class EntitySerializer
{
public:
  explicit EntitySerializer(EntityManager* manager);
  ~EntitySerializer();
  EntitySerializer(const EntitySerializer&) = delete;
  EntitySerializer& operator=(const EntitySerializer&) = delete;

  /// Attaches, without events, copies of the template's components whose types the entity lacks.
  /// An empty name attaches nothing
  void LoadTemplate(const std::string& name, Entity* entity);
  /// An inline entry: its string ".tag" tags the entity, its ".type" template is loaded, then the
  /// components of its ".components" array replace those of the same type or join them
  void LoadEntry(const Json& entry, Entity* entity);

  /// Whether the template has been read (it then never touches the disk again)
  bool IsCached(const std::string& name) const;
  std::size_t GetCachedCount() const { return cache_.size(); }

private:
  using Prototypes = std::vector<std::unique_ptr<Component>>;

  // The complete component list of a template, read with its uncached bases on first use
  const Prototypes& resolve(const std::string& name);
  // New components for a ".components" array. Without `replace`, types the entity has are
  // skipped; a null entity has none
  void deserialize(const Json& components, const Entity* entity, Prototypes& out, bool replace);
  std::string pathOf(const std::string& name) const;
  Json loadIdentifier(const std::string& path);

  EntityManager* manager_;
  // By template path; prototypes are never attached to an entity
  std::unordered_map<std::string, Prototypes> cache_;
};
} // namespace Velmor::ECS
