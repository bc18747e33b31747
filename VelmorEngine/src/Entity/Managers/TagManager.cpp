/*
 * Gives each entity at most one tag and each tag at most one entity, through tags_ (tag to entity)
 * and entityTags_ (unique id to tag). SetTag moves an entity off its old tag, sending
 * TM_TAG_REMOVED for it, then sends TM_TAG_ADDED for the new one. A tag taken from another entity
 * is overwritten in tags_ with no event, and the earlier holder keeps its entityTags_ entry, which
 * is why removal checks the holder.
 */
#include <Velmor/Entity/Managers/TagManager.h>

#include <Velmor/Entity/Entity.h>

namespace Velmor::ECS
{
namespace
{
// Returned for untagged entities so GetTag can hand out a reference.
const std::string noTag;
}

void TagManager::SetTag(const std::string& tag, Entity* entity)
{
  auto previous = entityTags_.find(entity->GetUniqueID());
  // Setting the same tag again skips the removal but still sends TM_TAG_ADDED.
  if (previous != entityTags_.end() && previous->second != tag)
  {
    // Otherwise the old tag would keep naming this record after it is removed and recycled
    const std::string old = previous->second;
    auto holder = tags_.find(old);
    if (holder != tags_.end() && holder->second == entity)
      tags_.erase(holder);
    entityTags_.erase(previous);
    dispatch(TM_TAG_REMOVED, old, entity);
  }
  tags_[tag] = entity;
  entityTags_[entity->GetUniqueID()] = tag;
  dispatch(TM_TAG_ADDED, tag, entity);
}

Entity* TagManager::GetEntity(const std::string& tag) const
{
  auto found = tags_.find(tag);
  return found == tags_.end() ? nullptr : found->second;
}

const std::string& TagManager::GetTag(const Entity* entity) const
{
  auto found = entityTags_.find(entity->GetUniqueID());
  return found == entityTags_.end() ? noTag : found->second;
}

void TagManager::RemoveEntity(Entity* entity)
{
  auto found = entityTags_.find(entity->GetUniqueID());
  if (found == entityTags_.end())
    return;
  const std::string tag = found->second;
  // Sent before the entry goes, so handlers can still read the tag through GetTag.
  dispatch(TM_TAG_REMOVED, tag, entity);
  entityTags_.erase(entity->GetUniqueID());
  // The tag may have been given to another entity since: it keeps it
  auto holder = tags_.find(tag);
  if (holder != tags_.end() && holder->second == entity)
    tags_.erase(holder);
}

// Builds the event arguments shared by both tag events.
void TagManager::dispatch(TagManagerEvent type, const std::string& tag, Entity* entity)
{
  TagEventArgs args;
  args.tag = tag;
  args.entity = entity;
  Dispatch(type, &args);
}
} // namespace Velmor::ECS
