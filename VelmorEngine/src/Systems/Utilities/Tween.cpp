/*
 * Implements the steps a tween runs one after another (timed property updates, one-shot calls,
 * delays, and groups whose items run side by side) and the handles that reach them through
 * TweenManager::Instance. A TweenID holds only an id: each call looks the tween up again and
 * quietly does nothing, or returns null, when the manager or tween is gone. BeginGroup is the
 * exception and asserts instead. Items are queued per tween with push, and the manager updates
 * only the front item each step, popping it when Update returns true. TweenGroup records the ids
 * it created, and each tween's removed callback erases its id when stop runs it.
 */
#include <Velmor/Systems/Utilities/Tween.h>

#include "Due.h"

#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Utilities/Assert.h>

namespace Velmor
{
std::optional<float> TimedTween::GetFraction() const
{
  // A zero or negative duration counts as already complete, so the fraction is 1 instead of the
  // result of dividing by zero.
  if (duration_ <= TimeSpan::Zero)
    return 1.0f;
  // The fraction is not clamped. For example, 250 ms elapsed of a 1000 ms duration gives 0.25, and
  // overshooting past the end gives more than 1.
  return static_cast<float>(elapsed_ / static_cast<double>(duration_.GetMilliseconds()));
}

bool TimedTween::advance(double milliseconds)
{
  // Elapsed time accumulates across calls, and IsDue compares the total against the duration.
  elapsed_ += milliseconds;
  return IsDue(elapsed_, duration_);
}

bool TweenProperty::Update(double milliseconds)
{
  const bool finished = advance(milliseconds);
  // A zero duration has no progress to report but the end (elapsed ÷ 0 would hand the setter ∞ or NaN)
  if (duration_ > TimeSpan::Zero)
    setter_(static_cast<float>(elapsed_ / static_cast<double>(duration_.GetMilliseconds())));
  // On the finishing step the setter is called a second time with exactly 1, so the property lands
  // on its end value even after an overshoot.
  if (finished)
    setter_(1.0f);
  return finished;
}

bool TweenCall::Update(double)
{
  // An empty function still finishes, and returning true lets the manager pop the call in the same
  // update.
  if (function_)
    function_();
  return true;
}

TweenGrouped& TweenGrouped::Delay(TimeSpan duration)
{
  return Add(std::make_unique<TweenDelay>(duration));
}

TweenGrouped& TweenGrouped::Call(std::function<void()> function)
{
  return Add(std::make_unique<TweenCall>(std::move(function)));
}

// Returns the group so calls can be chained; EndGroup then goes back to the owning tween's handle.
TweenGrouped& TweenGrouped::Add(std::unique_ptr<TweenItem> item)
{
  items_.push_back(std::move(item));
  return *this;
}

TweenID TweenGrouped::EndGroup() const
{
  return TweenID(owner_);
}

bool TweenGrouped::Update(double milliseconds)
{
  // Every item gets the same step. After an erase the index stays put, because the next item has
  // shifted into slot i.
  for (std::size_t i = 0; i < items_.size();)
  {
    if (items_[i]->Update(milliseconds))
    {
      // The finished item is moved out first, so it is destroyed at the end of this block, after
      // the vector no longer holds it.
      auto finished = std::move(items_[i]);
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    else
      ++i;
  }
  // The group reports done only once every item it held has finished.
  return items_.empty();
}

std::optional<float> TweenGrouped::GetFraction() const
{
  // Reports the fraction of the first item, in queue order, that has one.
  for (const auto& item : items_)
    if (auto fraction = item->GetFraction())
      return fraction;
  return std::nullopt;
}

TweenID TweenID::Delay(TimeSpan duration) const
{
  return Add(std::make_unique<TweenDelay>(duration));
}

TweenID TweenID::Call(std::function<void()> function) const
{
  return Add(std::make_unique<TweenCall>(std::move(function)));
}

TweenID TweenID::Add(std::unique_ptr<TweenItem> item) const
{
  // With no manager, or an id that push no longer finds, the item is simply discarded.
  if (TweenManager::Instance)
    TweenManager::Instance->push(id_, std::move(item));
  return *this;
}

TweenGrouped& TweenID::BeginGroup() const
{
  auto* tween = TweenManager::Instance ? TweenManager::Instance->find(id_) : nullptr;
  Assert(tween != nullptr, "Cannot create group on invalid or deleted tween.");
  auto group = std::make_unique<TweenGrouped>(id_);
  // The reference points at the heap object, which stays where it is when the unique_ptr moves
  // into the queue. It is valid only until the manager pops and destroys the group.
  TweenGrouped& result = *group;
  TweenManager::Instance->push(id_, std::move(group));
  return result;
}

void TweenID::Stop() const
{
  if (TweenManager::Instance)
    TweenManager::Instance->stop(id_, true);
}

void TweenID::Pause() const
{
  if (auto* tween = TweenManager::Instance ? TweenManager::Instance->find(id_) : nullptr)
    tween->paused = true;
}

void TweenID::Resume() const
{
  if (auto* tween = TweenManager::Instance ? TweenManager::Instance->find(id_) : nullptr)
    tween->paused = false;
}

bool TweenID::IsRunning() const
{
  auto* tween = TweenManager::Instance ? TweenManager::Instance->find(id_) : nullptr;
  // Stopped tweens stay in the manager's entries until flushRemovals runs, so the cancelled flag
  // is what marks them as no longer running.
  return tween && !tween->cancelled;
}

TweenItem* TweenID::GetCurrent() const
{
  auto* tween = TweenManager::Instance ? TweenManager::Instance->find(id_) : nullptr;
  return tween && !tween->cancelled ? tween->front : nullptr;
}

std::optional<float> TweenID::GetFraction() const
{
  const TweenItem* current = GetCurrent();
  return current ? current->GetFraction() : std::nullopt;
}

TweenGroup& TweenGroup::operator=(TweenGroup&& other) noexcept
{
  if (this != &other)
  {
    // Stops the tweens this group created before adopting the other group's set.
    Clear();
    group_ = other.group_;
    ids_ = std::move(other.ids_);
  }
  return *this;
}

TweenID TweenGroup::Create()
{
  Assert(TweenManager::Instance != nullptr, "Tween manager doesn't exist.");
  const TweenID id = TweenManager::Instance->Create(group_);
  if (!ids_)
    ids_ = std::make_unique<std::unordered_set<std::int32_t>>();
  ids_->insert(id.GetID());
  TweenManager& manager = *TweenManager::Instance;
  // The callback keeps a raw pointer to the heap set, so it still reaches the same set after this
  // TweenGroup is moved.
  manager.queues_[manager.find(id.GetID())->slot].removed = [ids = ids_.get(), raw = id.GetID()]
  { ids->erase(raw); };
  return id;
}

void TweenGroup::Clear()
{
  if (!ids_ || ids_->empty())
    return;
  // The ids are taken into a local set and the member is emptied, then stopped with false. No
  // removed callback runs, and flushRemovals destroys the callbacks without calling them.
  const auto ids = std::move(*ids_);
  ids_->clear();
  if (TweenManager::Instance)
    for (std::int32_t id : ids)
      TweenManager::Instance->stop(id, false);
}
} // namespace Velmor
