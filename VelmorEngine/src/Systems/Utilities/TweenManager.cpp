#include <Velmor/Systems/Utilities/TweenManager.h>

#include "SlotReuse.h"

#include <Velmor/Systems/SystemContainer.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>

namespace Velmor
{
TweenManager* TweenManager::Instance = nullptr;

namespace
{
constexpr std::size_t PrefetchDistance = 8;
}

TweenManager::TweenManager()
{
  Instance = this;
}

TweenManager::~TweenManager()
{
  // Items' captures may reach back through handles while they die: let them find nothing
  if (Instance == this)
    Instance = nullptr;
  entries_.clear();
  auto queues = std::move(queues_);
}

void TweenManager::OnStep()
{
  Update(GetContainer() ? GetContainer()->GetDeltaTime() : 0.0f);
}

void TweenManager::Update(float deltaTime)
{
  const double step = static_cast<double>(deltaTime) * 1000.0;

  updating_ = true;
  // Tweens created by items are appended past this end and wait for the next update. Nothing is
  // erased during the pass, so indices hold; references do not, as items may append
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i)
  {
    // Items live on the heap, one cache miss each: start fetching a few tweens ahead
    if (i + PrefetchDistance < count)
      __builtin_prefetch(entries_[i + PrefetchDistance].front);
    const Entry& tween = entries_[i];
    if (tween.cancelled || tween.paused || tween.front == nullptr || IsGroupPaused(tween.group))
      continue;
    // The item itself stays put while it runs, even if it queues more items behind itself
    if (tween.front->Update(step))
      popFront(i);
  }
  updating_ = false;

  flushRemovals();
}

TweenID TweenManager::Create(std::int32_t group)
{
  Assert(group >= 0, "Tween group must be non-negative (got %d).", group);
  if (static_cast<std::size_t>(group) >= groupPaused_.size())
    groupPaused_.resize(static_cast<std::size_t>(group) + 1, false);
  const std::uint32_t slot = TakeSlot(queues_, freeSlots_);
  Entry& tween = entries_.emplace_back();
  tween.id = nextId_++;
  tween.group = group;
  tween.slot = slot;
  return TweenID(tween.id);
}

void TweenManager::PauseGroup(std::int32_t group)
{
  // The flag belongs to the group, not to its current tweens: tweens created while it is paused
  // wait too (an overlay may open before the match made its first tween of the group)
  if (group < 0)
    return;
  if (static_cast<std::size_t>(group) >= groupPaused_.size())
    groupPaused_.resize(static_cast<std::size_t>(group) + 1, false);
  groupPaused_[static_cast<std::size_t>(group)] = true;
}

void TweenManager::ResumeGroup(std::int32_t group)
{
  if (group >= 0 && static_cast<std::size_t>(group) < groupPaused_.size())
    groupPaused_[static_cast<std::size_t>(group)] = false;
}

bool TweenManager::IsGroupPaused(std::int32_t group) const
{
  return group >= 0 && static_cast<std::size_t>(group) < groupPaused_.size() &&
         groupPaused_[static_cast<std::size_t>(group)];
}

void TweenManager::ClearGroup(std::int32_t group)
{
  // Stopping without callbacks runs no code of ours: the entries stay put while this walks them
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].group == group)
      stop(i, false);
  if (!updating_)
    flushRemovals();
}

TweenItem* TweenManager::push(std::int32_t id, std::unique_ptr<TweenItem> item)
{
  Entry* tween = find(id);
  if (!tween)
    return nullptr;
  Queue& queue = queues_[tween->slot];
  TweenItem* raw = item.get();
  queue.items.push_back(std::move(item));
  if (!tween->front)
    tween->front = queue.items[queue.head].get();
  return raw;
}

void TweenManager::popFront(std::size_t index)
{
  std::unique_ptr<TweenItem> finished;
  {
    Entry& tween = entries_[index];
    Queue& queue = queues_[tween.slot];
    finished = std::move(queue.items[queue.head]);
    ++queue.head;
    if (queue.head == queue.items.size())
    {
      queue.items.clear();
      queue.head = 0;
    }
    else if (queue.head >= 8 && queue.head * 2 >= queue.items.size())
    {
      // Looping sequences keep queuing at the back: drop the finished front now and then
      queue.items.erase(queue.items.begin(), queue.items.begin() + static_cast<std::ptrdiff_t>(queue.head));
      queue.head = 0;
    }
    tween.front = queue.head < queue.items.size() ? queue.items[queue.head].get() : nullptr;
  }
  // Destroyed last: its captures' destructors may queue more items on this very tween
  finished.reset();
}

void TweenManager::flushRemovals()
{
  // Destroying items and callbacks runs their captures' destructors, which may stop or create
  // tweens: the entries are compacted first, the items die after, and any stops they make go
  // round again. Freed queues keep their capacity for the next tween in the slot
  while (pendingRemovals_ > 0)
  {
    pendingRemovals_ = 0;
    std::vector<std::unique_ptr<TweenItem>> dyingItems;
    std::vector<std::function<void()>> dyingCallbacks;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
    {
      const Entry& tween = entries_[i];
      if (!tween.cancelled)
      {
        if (kept != i)
          entries_[kept] = tween;
        ++kept;
        continue;
      }
      Queue& queue = queues_[tween.slot];
      for (std::size_t item = queue.head; item < queue.items.size(); ++item)
        dyingItems.push_back(std::move(queue.items[item]));
      queue.items.clear();
      queue.head = 0;
      if (queue.removed)
      {
        dyingCallbacks.push_back(std::move(queue.removed));
        queue.removed = nullptr;
      }
      freeSlots_.push_back(tween.slot);
    }
    entries_.resize(kept);
    dyingItems.clear();
    dyingCallbacks.clear();
  }
}

TweenManager::Entry* TweenManager::find(std::int32_t id)
{
  if (entries_.empty() || id < entries_.front().id)
    return nullptr;
  // Handles are mostly used right after creation
  if (entries_.back().id == id)
    return &entries_.back();
  auto found = std::lower_bound(entries_.begin(), entries_.end(), id,
                                [](const Entry& entry, std::int32_t value) { return entry.id < value; });
  return found != entries_.end() && found->id == id ? &*found : nullptr;
}

void TweenManager::stop(std::int32_t id, bool callRemoved)
{
  if (Entry* tween = find(id))
    stop(static_cast<std::size_t>(tween - entries_.data()), callRemoved);
}

void TweenManager::stop(std::size_t index, bool callRemoved)
{
  Entry& tween = entries_[index];
  if (tween.cancelled)
    return;
  tween.cancelled = true;
  ++pendingRemovals_;
  if (callRemoved && queues_[tween.slot].removed)
    std::function<void()>(queues_[tween.slot].removed)();
}
} // namespace Velmor
