#include <Velmor/Systems/Utilities/TimerManager.h>

#include "Due.h"
#include "SlotReuse.h"

#include <Velmor/Systems/SystemContainer.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>

namespace Velmor
{
TimerManager* TimerManager::Instance = nullptr;

TimerManager::TimerManager()
{
  Instance = this;
}

TimerManager::~TimerManager()
{
  // Callbacks' captures may reach back through handles while they die: let them find nothing
  if (Instance == this)
    Instance = nullptr;
  entries_.clear();
  auto callbacks = std::move(callbacks_);
}

void TimerManager::OnStep()
{
  Update(GetContainer() ? GetContainer()->GetDeltaTime() : 0.0f);
}

void TimerManager::Update(float deltaTime)
{
  const double step = static_cast<double>(deltaTime) * 1000.0;

  updating_ = true;
  // Timers created by callbacks are appended past this end and wait for the next update. Nothing
  // is erased during the pass, so indices hold; references do not, as callbacks may append
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i)
  {
    Entry& timer = entries_[i];
    if (timer.cancelled || timer.paused || (!pausedGroups_.empty() && IsGroupPaused(timer.group)))
      continue;
    timer.elapsed += step;
    if (!IsDue(timer.elapsed, timer.duration))
      continue;

    const std::uint32_t slot = timer.slot;
    // Callbacks run from copies: one may replace its own callback through its handle
    if (callbacks_[slot].repeated)
      std::function<void()>(callbacks_[slot].repeated)();
    Entry& expired = entries_[i];
    expired.elapsed = 0.0;
    if (expired.repeat == -1)
      continue;
    if (expired.repeat-- >= 2)
      continue;
    // Completes even when the repeated callback stopped it
    if (callbacks_[slot].completed)
      std::function<void()>(callbacks_[slot].completed)();
    stop(i, true);
  }
  updating_ = false;

  flushRemovals();
}

TimerID TimerManager::Create(TimeSpan duration, std::int32_t group)
{
  Assert(duration >= TimeSpan::Zero, "Timer duration must be non-negative.");
  const std::uint32_t slot = TakeSlot(callbacks_, freeSlots_);
  Entry& timer = entries_.emplace_back();
  timer.id = nextId_++;
  timer.group = group;
  timer.slot = slot;
  timer.duration = duration;
  return TimerID(timer.id);
}

void TimerManager::PauseGroup(std::int32_t group)
{
  if (!IsGroupPaused(group))
    pausedGroups_.push_back(group);
}

void TimerManager::ResumeGroup(std::int32_t group)
{
  std::erase(pausedGroups_, group);
}

bool TimerManager::IsGroupPaused(std::int32_t group) const
{
  // Rarely more than one or two groups are paused: a scan beats a hash lookup per timer
  return std::find(pausedGroups_.begin(), pausedGroups_.end(), group) != pausedGroups_.end();
}

void TimerManager::ClearGroup(std::int32_t group)
{
  // Stopping without callbacks runs no code of ours: the entries stay put while this walks them
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].group == group)
      stop(i, false);
  if (!updating_)
    flushRemovals();
}

void TimerManager::flushRemovals()
{
  // Dropping callbacks runs their captures' destructors, which may stop or create timers: the
  // entries are compacted first, the callbacks die after, and any stops they make go round again
  while (pendingRemovals_ > 0)
  {
    pendingRemovals_ = 0;
    std::vector<Callbacks> dying;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
    {
      const Entry& timer = entries_[i];
      if (!timer.cancelled)
      {
        if (kept != i)
          entries_[kept] = timer;
        ++kept;
        continue;
      }
      Callbacks& callbacks = callbacks_[timer.slot];
      if (callbacks.repeated || callbacks.completed || callbacks.removed)
      {
        dying.push_back(std::move(callbacks));
        callbacks = Callbacks();
      }
      freeSlots_.push_back(timer.slot);
    }
    entries_.resize(kept);
    dying.clear();
  }
}

TimerManager::Entry* TimerManager::find(std::int32_t id)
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

TimerManager::Callbacks* TimerManager::findCallbacks(std::int32_t id)
{
  Entry* timer = find(id);
  return timer ? &callbacks_[timer->slot] : nullptr;
}

void TimerManager::stop(std::int32_t id, bool callRemoved)
{
  if (Entry* timer = find(id))
    stop(static_cast<std::size_t>(timer - entries_.data()), callRemoved);
}

void TimerManager::stop(std::size_t index, bool callRemoved)
{
  Entry& timer = entries_[index];
  if (timer.cancelled)
    return;
  timer.cancelled = true;
  ++pendingRemovals_;
  if (callRemoved && callbacks_[timer.slot].removed)
    std::function<void()>(callbacks_[timer.slot].removed)();
}
} // namespace Velmor
