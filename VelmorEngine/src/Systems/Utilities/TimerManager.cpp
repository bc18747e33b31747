#include <Velmor/Systems/Utilities/TimerManager.h>

#include <Velmor/Utilities/Application.h>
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
  auto timers = std::move(timers_);
  auto incoming = std::move(incoming_);
}

void TimerManager::OnUpdate()
{
  Update(Application::Instance ? Application::Instance->GetDeltaTime() : 0.0f);
}

void TimerManager::Update(float deltaTime)
{
  const float milliseconds = deltaTime * 1000.0f;
  const TimeSpan step = TimeSpan::FromMilliseconds(milliseconds);

  updating_ = true;
  for (auto& [id, timer] : timers_)
  {
    if (timer.cancelled || timer.paused || IsGroupPaused(timer.group))
      continue;
    timer.elapsed += step;
    if (timer.elapsed < timer.duration)
      continue;

    // Callbacks run from copies: one may replace its own callback through its handle
    if (timer.repeated)
      std::function<void()>(timer.repeated)();
    timer.elapsed = TimeSpan::Zero;
    if (timer.repeat == -1)
      continue;
    if (timer.repeat-- >= 2)
      continue;
    // Completes even when the repeated callback stopped it
    if (timer.completed)
      std::function<void()>(timer.completed)();
    stop(id, timer, true);
  }
  updating_ = false;

  timers_.merge(incoming_);
  flushRemovals();
}

TimerID TimerManager::Create(TimeSpan duration, std::int32_t group)
{
  Assert(duration >= TimeSpan::Zero, "Timer duration must be non-negative.");
  const std::int32_t id = nextId_++;
  Record record;
  record.group = group;
  record.duration = duration;
  (updating_ ? incoming_ : timers_).emplace(id, std::move(record));
  return TimerID(id);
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
  for (auto* timers : {&timers_, &incoming_})
    for (auto& [id, timer] : *timers)
      if (timer.group == group)
        stop(id, timer, false);
  if (!updating_)
    flushRemovals();
}

void TimerManager::flushRemovals()
{
  // Erasing destroys callbacks, whose captures may stop more timers: take the list before erasing
  while (!removals_.empty())
  {
    std::vector<std::int32_t> removals;
    removals.swap(removals_);
    for (std::int32_t id : removals)
      timers_.erase(id);
  }
}

TimerManager::Record* TimerManager::find(std::int32_t id)
{
  if (auto found = timers_.find(id); found != timers_.end())
    return &found->second;
  if (incoming_.empty())
    return nullptr;
  auto found = incoming_.find(id);
  return found == incoming_.end() ? nullptr : &found->second;
}

void TimerManager::stop(std::int32_t id, bool callRemoved)
{
  if (Record* timer = find(id))
    stop(id, *timer, callRemoved);
}

void TimerManager::stop(std::int32_t id, Record& timer, bool callRemoved)
{
  if (timer.cancelled)
    return;
  timer.cancelled = true;
  removals_.push_back(id);
  if (callRemoved && timer.removed)
    std::function<void()>(timer.removed)();
}
} // namespace Velmor
