#pragma once

#include <Velmor/Utilities/Json.h>

#include <string>

namespace Velmor::ECS
{
class World;

/// Reads world files: the entity systems to add ("systems"), free-form "attributes" for the game's
/// systems, and the "entities" to create from templates or inline entries
class WorldSerializer
{
public:
  /// Adds the systems, stores the attributes and creates the entities, in that order
  static void Deserialize(const std::string& path, World& world);

private:
  static Json loadIdentifier(const std::string& path);
};
} // namespace Velmor::ECS
