#pragma once

#include <Velmor/Entity/Managers/WorldManager.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmor::ECS
{
class Entity;

enum GroupManagerEvent
{
  GM_GROUP_ADDED = 0,
  GM_GROUP_REMOVED = 1
};

struct GroupEventArgs : EventArgs
{
  Entity* entity = nullptr;
  std::string group;
};

/// Named sets of entities ("players", "debris"), each in order of joining
class GroupManager : public WorldManager, public EventDispatcher<GroupManagerEvent>
{
public:
  explicit GroupManager(World* world) : WorldManager(world), EventDispatcher<GroupManagerEvent>(this) {}

  /// Nothing when the entity is in the group already
  void AddToGroup(const std::string& group, Entity* entity);
  /// Nothing when the entity is not in the group
  void RemoveFromGroup(const std::string& group, Entity* entity);
  /// The group's members; a name nobody used gets an empty group
  std::vector<Entity*>& GetGroup(const std::string& group);
  /// The entity's groups in order of joining
  const std::vector<std::string>& GetGroups(const Entity* entity) const;
  /// Called when the entity is removed: it leaves its groups, first joined first
  void RemoveEntity(Entity* entity);

private:
  std::map<std::string, std::vector<Entity*>> groups_;
  std::unordered_map<std::uint32_t, std::vector<std::string>> entityGroups_;
};
} // namespace Velmor::ECS
