/*
 * Gives the handle-side API for timers that TimerManager owns. Timer::Create registers a timer and
 * returns a TimerID. Each TimerID method looks the timer up by id on every call, does nothing once
 * the manager or the timer is gone, and returns the same handle so calls can chain. TimerGroup
 * keeps the ids it created in a heap set, and each timer's removed callback erases its id from
 * that set.
 */
#include <Velmor/Systems/Utilities/Timer.h>

#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Utilities/Assert.h>

namespace Velmor
{
TimerID Timer::Create(TimeSpan duration, std::int32_t group)
{
  Assert(TimerManager::Instance != nullptr, "Timer manager doesn't exist.");
  return TimerManager::Instance->Create(duration, group);
}

TimerID TimerID::Repeat(std::int32_t count) const
{
  // −1 means the timer repeats until stopped.
  Assert(count >= -1, "Timer repeation count must be non-negative.");
  if (auto* timer = TimerManager::Instance ? TimerManager::Instance->find(id_) : nullptr)
    timer->repeat = count;
  return *this;
}

TimerID TimerID::Repeated(std::function<void()> callback) const
{
  if (auto* callbacks = TimerManager::Instance ? TimerManager::Instance->findCallbacks(id_) : nullptr)
    callbacks->repeated = std::move(callback);
  return *this;
}

TimerID TimerID::Completed(std::function<void()> callback) const
{
  if (auto* callbacks = TimerManager::Instance ? TimerManager::Instance->findCallbacks(id_) : nullptr)
    callbacks->completed = std::move(callback);
  return *this;
}

void TimerID::Stop() const
{
  if (TimerManager::Instance)
    TimerManager::Instance->stop(id_, true);
}

void TimerID::Pause() const
{
  if (auto* timer = TimerManager::Instance ? TimerManager::Instance->find(id_) : nullptr)
    timer->paused = true;
}

void TimerID::Resume() const
{
  if (auto* timer = TimerManager::Instance ? TimerManager::Instance->find(id_) : nullptr)
    timer->paused = false;
}

bool TimerID::IsRunning() const
{
  auto* timer = TimerManager::Instance ? TimerManager::Instance->find(id_) : nullptr;
  // Stopped timers stay in the manager until the end of its update, so they are filtered out here.
  return timer && !timer->cancelled;
}

TimerGroup& TimerGroup::operator=(TimerGroup&& other) noexcept
{
  if (this != &other)
  {
    // The timers this group still owns are stopped before it takes over the other group's set.
    Clear();
    group_ = other.group_;
    ids_ = std::move(other.ids_);
  }
  return *this;
}

TimerID TimerGroup::Create(TimeSpan duration)
{
  const TimerID id = Timer::Create(duration, group_);
  if (!ids_)
    ids_ = std::make_unique<std::unordered_set<std::int32_t>>();
  ids_->insert(id.GetID());
  // The lambda captures the set's heap address rather than this, so it stays valid when the
  // TimerGroup is moved.
  TimerManager::Instance->findCallbacks(id.GetID())->removed = [ids = ids_.get(), raw = id.GetID()]
  { ids->erase(raw); };
  return id;
}

void TimerGroup::Clear()
{
  if (!ids_ || ids_->empty())
    return;
  // The ids are moved out and the set emptied before stopping. stop is called with false, so the
  // removed callbacks that would erase from the set do not run.
  const auto ids = std::move(*ids_);
  ids_->clear();
  if (TimerManager::Instance)
    for (std::int32_t id : ids)
      TimerManager::Instance->stop(id, false);
}

void TimerGroup::Pause()
{
  if (ids_)
    for (std::int32_t id : *ids_)
      TimerID(id).Pause();
}

void TimerGroup::Resume()
{
  if (ids_)
    for (std::int32_t id : *ids_)
      TimerID(id).Resume();
}
} // namespace Velmor
