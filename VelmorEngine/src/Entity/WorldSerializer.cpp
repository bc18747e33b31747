/*
 * Builds a world from a JSON file with three optional parts. Names in "systems" are added through
 * AddSystem, the "attributes" object goes to the world, and each "entities" entry becomes an
 * entity, made from its inline ".components" or from its ".type" name. Load appends the ".world"
 * extension and finishes loading afterwards.
 */
#include <Velmor/Entity/WorldSerializer.h>

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Utilities/Assert.h>

namespace Velmor::ECS
{
Json WorldSerializer::loadIdentifier(const std::string& path)
{
  std::shared_ptr<std::string> text = ContentManager::LoadText(path);
  std::string error;
  // A parse error is reported through the error string rather than thrown.
  Json json = Json::parse(*text, error);
  Assert(error.empty(), "Error parsing World JSON (%s)\n%s", path, error);
  return json;
}

void WorldSerializer::Deserialize(const std::string& path, World& world)
{
  const Json file = loadIdentifier(path);

  // A missing key reads as null, whose array_items is empty, so no systems are added.
  const Json& systems = file["systems"];
  Assert(systems.is_null() || systems.is_array(), "World systems must be an array if defined");
  for (const Json& system : systems.array_items())
    world.GetSystemManager()->AddSystem(system.string_value());

  const Json& attributes = file["attributes"];
  Assert(attributes.is_null() || attributes.is_object(), "World attributes must be an object if defined");
  world.SetAttributes(attributes);

  // Any other form of "entities" is ignored
  for (const Json& entry : file["entities"].array_items())
  {
    // An entry with inline components takes precedence over its ".type".
    if (entry[".components"].is_array())
      world.CreateEntityFromJson(entry);
    else
      world.CreateEntity(entry[".type"].string_value());
  }
}

void World::Load(const std::string& name)
{
  // Checked before reading too, so a second call touches neither the disk nor the world
  Assert(!loaded_, "World has already been loaded.");
  WorldSerializer::Deserialize(name + ".world", *this);
  // Managers get OnWorldLoaded only after every entity from the file exists.
  FinishLoading();
}
} // namespace Velmor::ECS
