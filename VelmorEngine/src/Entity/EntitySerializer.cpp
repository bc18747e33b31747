/*
 * Loads entity templates from ".entity" JSON files and caches each as a complete list of prototype
 * components, with its ".base" chain already merged in. Templates and JSON entries are applied to
 * entities by copying these prototypes. LoadEntry first applies the named template, then replaces
 * components with those the entry lists.
 */
#include <Velmor/Entity/EntitySerializer.h>

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Entity/Components/ComponentSerializer.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>

namespace Velmor::ECS
{
EntitySerializer::EntitySerializer(EntityManager* manager) : manager_(manager) {}

EntitySerializer::~EntitySerializer() = default;

std::string EntitySerializer::pathOf(const std::string& name) const
{
  // Plain concatenation: folder "data/" and name "crate" give "data/crate.entity", so the folder
  // must end in its separator.
  return manager_->GetTemplateFolder() + name + ".entity";
}

bool EntitySerializer::IsCached(const std::string& name) const
{
  // The cache is keyed by the file path, not the name.
  return cache_.count(pathOf(name)) != 0;
}

Json EntitySerializer::loadIdentifier(const std::string& path)
{
  std::shared_ptr<std::string> text = ContentManager::LoadText(path);
  std::string error;
  Json json = Json::parse(*text, error);
  Assert(error.empty(), "Error parsing Entity JSON (%s)\n%s", path, error);
  return json;
}

void EntitySerializer::deserialize(const Json& components, const Entity* entity, Prototypes& out,
                                   bool replace)
{
  for (const Json& element : components.array_items())
  {
    const Json& type = element[".type"];
    Assert(type.is_string(), "Invalid or missing component type.");
    const std::string& name = type.string_value();
    ComponentTypeID id = InvalidComponentType;
    Assert(ComponentRegistrar::GetID(name, id), "Unknown component type: %s", name);
    // Without replace, types the entity already has are skipped.
    if (!replace && entity && entity->GetComponent(id))
      continue;
    std::unique_ptr<Component> component(ComponentRegistrar::Instantiate(name));
    ComponentSerializer::Deserialize(element, *component);
    out.push_back(std::move(component));
  }
}

const EntitySerializer::Prototypes& EntitySerializer::resolve(const std::string& name)
{
  // Walk the ".base" chain down to the first template already cached (or the end), reading each
  // file once
  struct Link
  {
    std::string name;
    std::string path;
    Prototypes own;
  };
  std::vector<Link> chain;
  const Prototypes* inherited = nullptr;
  // A missing or empty ".base" ends the chain.
  for (std::string current = name; !current.empty();)
  {
    const std::string path = pathOf(current);
    if (auto cached = cache_.find(path); cached != cache_.end())
    {
      inherited = &cached->second;
      break;
    }
    for (const Link& link : chain)
    {
      if (link.path != path)
        continue;
      std::string names;
      for (const Link& step : chain)
        names += step.name + " -> ";
      // A path already in the chain means the bases loop; the assert lists the chain that led back
      // to it.
      Assert(false, "Entity template base chain loops: %s", names + current);
    }

    const Json file = loadIdentifier(path);
    Link link{current, path, {}};
    // Each file's own components are read without merging, so a type may appear more than once
    // here.
    deserialize(file[".components"], nullptr, link.own, false);
    current = file[".base"].string_value();
    chain.push_back(std::move(link));
  }

  // Complete each template from its base up: own components first (a later one of a type
  // replaces an earlier one), then copies of the inherited ones of types it does not list
  for (auto link = chain.rbegin(); link != chain.rend(); ++link)
  {
    Prototypes complete;
    std::uint64_t mask = 0;
    for (std::unique_ptr<Component>& component : link->own)
    {
      // The mask shows whether a same-typed component is already there; the later one replaces it.
      if ((mask & component->GetTypeMask()) != 0)
        std::erase_if(complete,
                      [&](const auto& earlier) { return earlier->GetTypeID() == component->GetTypeID(); });
      mask |= component->GetTypeMask();
      complete.push_back(std::move(component));
    }
    if (inherited)
    {
      for (const std::unique_ptr<Component>& component : *inherited)
      {
        // Inherited components are copied only for types this template does not list.
        if ((mask & component->GetTypeMask()) == 0)
          complete.emplace_back(ComponentRegistrar::Copy(*component));
      }
    }
    // Each completed template is cached and becomes the inherited list of the next one down. For
    // example, with A based on B and B on a cached C, B is completed from C first, then A from B.
    inherited = &(cache_[link->path] = std::move(complete));
  }
  // After the loop this is the requested template's own complete list.
  return *inherited;
}

void EntitySerializer::LoadTemplate(const std::string& name, Entity* entity)
{
  if (name.empty())
    return;
  for (const std::unique_ptr<Component>& prototype : resolve(name))
  {
    // Components the entity already has take precedence over the template.
    if (entity->GetComponent(prototype->GetTypeID()))
      continue;
    std::unique_ptr<Component> copy(ComponentRegistrar::Copy(*prototype));
    // AttachComponent only stores the component; it neither initialises it nor raises an event.
    // The manager owns it from here, so the unique_ptr lets go.
    manager_->AttachComponent(entity, copy.get());
    copy.release();
  }
}

void EntitySerializer::LoadEntry(const Json& entry, Entity* entity)
{
  if (entry[".tag"].is_string())
    entity->SetTag(entry[".tag"].string_value());
  LoadTemplate(entry[".type"].string_value(), entity);

  Prototypes components;
  // With replace set, every listed component is kept. Any same-typed component from the template
  // is removed silently and replaced.
  deserialize(entry[".components"], entity, components, true);
  for (std::unique_ptr<Component>& component : components)
  {
    manager_->RemoveComponent(entity, component->GetTypeID(), true);
    manager_->AttachComponent(entity, component.get());
    component.release();
  }
}

EntitySerializer& EntityManager::GetSerializer()
{
  // Created on first use.
  if (!serializer_)
    serializer_ = std::make_shared<EntitySerializer>(this);
  return *serializer_;
}

Entity* World::CreateEntity(const std::string& templateName)
{
  return BuildEntity([&](Entity* entity)
                     { entityManager_->GetSerializer().LoadTemplate(templateName, entity); });
}

Entity* World::CreateEntityFromJson(const Json& entry)
{
  return BuildEntity([&](Entity* entity) { entityManager_->GetSerializer().LoadEntry(entry, entity); });
}
} // namespace Velmor::ECS
