#pragma once

#include <Velmor/Entity/Managers/WorldManager.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Velmor::ECS
{
class Entity;

enum TagManagerEvent
{
  TM_TAG_ADDED = 0,
  TM_TAG_REMOVED = 1
};

struct TagEventArgs : EventArgs
{
  std::string tag;
  Entity* entity = nullptr;
};

/// Names single entities ("player-1", "camera-target"). A tag names one entity at a time: giving
/// it to another entity takes it over
class TagManager : public WorldManager, public EventDispatcher<TagManagerEvent>
{
public:
  explicit TagManager(World* world) : WorldManager(world), EventDispatcher<TagManagerEvent>(this) {}

  /// Gives the entity the tag, taking it from any other holder. An entity has one tag: its
  /// previous one no longer names it
  void SetTag(const std::string& tag, Entity* entity);
  /// The entity the tag names, or null
  Entity* GetEntity(const std::string& tag) const;
  /// The entity's tag, or empty text
  const std::string& GetTag(const Entity* entity) const;
  /// Called when the entity is removed: its tag entries go (TM_TAG_REMOVED)
  void RemoveEntity(Entity* entity);

private:
  void dispatch(TagManagerEvent type, const std::string& tag, Entity* entity);

  std::unordered_map<std::string, Entity*> tags_;
  std::unordered_map<std::uint32_t, std::string> entityTags_;
};
} // namespace Velmor::ECS
