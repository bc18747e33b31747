/*
 * Keeps two-way membership between named groups and entities: entityGroups_ maps an entity's
 * unique id to the names of the groups it has joined, and groups_ maps a group name to its member
 * pointers. AddToGroup dispatches GM_GROUP_ADDED before either map changes, so its handlers see
 * the entity outside the group. RemoveFromGroup dispatches GM_GROUP_REMOVED while the entity is
 * still a member. RemoveEntity drops every membership, and each one gets its own removal event.
 */
#include <Velmor/Entity/Managers/GroupManager.h>

#include <Velmor/Entity/Entity.h>

#include <algorithm>

namespace Velmor::ECS
{
namespace
{
// Returned by reference from GetGroups for entities without an entry, so the reference it returns
// stays valid after the call.
const std::vector<std::string> noGroups;
}

void GroupManager::AddToGroup(const std::string& group, Entity* entity)
{
  // operator[] creates an empty list for an entity seen for the first time; a group already in the
  // list makes the call return with no event.
  std::vector<std::string>& joined = entityGroups_[entity->GetUniqueID()];
  if (std::find(joined.begin(), joined.end(), group) != joined.end())
    return;
  GroupEventArgs args;
  args.entity = entity;
  args.group = group;
  Dispatch(GM_GROUP_ADDED, &args);
  // A handler may have touched the maps: look the entry up again
  entityGroups_[entity->GetUniqueID()].push_back(group);
  groups_[group].push_back(entity);
}

void GroupManager::RemoveFromGroup(const std::string& group, Entity* entity)
{
  auto found = entityGroups_.find(entity->GetUniqueID());
  // An entity that is not in the group is ignored, so no GM_GROUP_REMOVED is sent for it.
  if (found == entityGroups_.end() ||
      std::find(found->second.begin(), found->second.end(), group) == found->second.end())
    return;
  GroupEventArgs args;
  args.entity = entity;
  args.group = group;
  Dispatch(GM_GROUP_REMOVED, &args);
  // Looked up again because a handler of the event may have changed the maps.
  found = entityGroups_.find(entity->GetUniqueID());
  if (found != entityGroups_.end())
  {
    std::erase(found->second, group);
    // An empty list is erased so GetGroups falls back to noGroups and RemoveEntity finds no entry.
    if (found->second.empty())
      entityGroups_.erase(found);
  }
  // The group's vector is kept even when it becomes empty.
  auto members = groups_.find(group);
  if (members != groups_.end())
  {
    auto position = std::find(members->second.begin(), members->second.end(), entity);
    if (position != members->second.end())
      members->second.erase(position);
  }
}

std::vector<Entity*>& GroupManager::GetGroup(const std::string& group)
{
  // operator[] creates an empty group for an unknown name; the returned vector is the one the add
  // and remove paths edit.
  return groups_[group];
}

const std::vector<std::string>& GroupManager::GetGroups(const Entity* entity) const
{
  auto found = entityGroups_.find(entity->GetUniqueID());
  return found == entityGroups_.end() ? noGroups : found->second;
}

void GroupManager::RemoveEntity(Entity* entity)
{
  auto found = entityGroups_.find(entity->GetUniqueID());
  if (found == entityGroups_.end())
    return;
  // Copied because each RemoveFromGroup edits the list being walked, and erases it after the last
  // group.
  const std::vector<std::string> joined = found->second;
  for (const std::string& group : joined)
    RemoveFromGroup(group, entity);
  // A no-op when the last removal has already dropped the entry.
  entityGroups_.erase(entity->GetUniqueID());
}
} // namespace Velmor::ECS
