#include <Velmor/Systems/Utilities/TweenManager.h>

#include <Velmor/Utilities/Application.h>
#include <Velmor/Utilities/Assert.h>

namespace Velmor
{
TweenManager* TweenManager::Instance = nullptr;

TweenManager::TweenManager()
{
  Instance = this;
}

TweenManager::~TweenManager()
{
  // Items' captures may reach back through handles while they die: let them find nothing
  if (Instance == this)
    Instance = nullptr;
  auto tweens = std::move(tweens_);
  auto incoming = std::move(incoming_);
}

void TweenManager::OnUpdate()
{
  Update(Application::Instance ? Application::Instance->GetDeltaTime() : 0.0f);
}

void TweenManager::Update(float deltaTime)
{
  const float milliseconds = deltaTime * 1000.0f;
  const std::int32_t step = TimeSpan::FromMilliseconds(milliseconds).GetMilliseconds();

  updating_ = true;
  for (auto& [id, tween] : tweens_)
  {
    if (tween.cancelled || tween.paused || IsGroupPaused(tween.group) || tween.head == tween.items.size())
      continue;
    // Indexed, not held: the item may queue more items behind itself and grow the vector
    if (tween.items[tween.head]->Update(step))
      popFront(tween);
  }
  updating_ = false;

  tweens_.merge(incoming_);
  flushRemovals();
}

TweenID TweenManager::Create(std::int32_t group)
{
  Assert(group >= 0, "Tween group must be non-negative (got %d).", group);
  if (static_cast<std::size_t>(group) >= groupPaused_.size())
    groupPaused_.resize(static_cast<std::size_t>(group) + 1, false);
  const std::int32_t id = nextId_++;
  Record record;
  record.group = group;
  (updating_ ? incoming_ : tweens_).emplace(id, std::move(record));
  return TweenID(id);
}

void TweenManager::PauseGroup(std::int32_t group)
{
  if (group >= 0 && static_cast<std::size_t>(group) < groupPaused_.size())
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
  for (auto* tweens : {&tweens_, &incoming_})
    for (auto& [id, tween] : *tweens)
      if (tween.group == group)
        stop(id, tween, false);
  if (!updating_)
    flushRemovals();
}

void TweenManager::popFront(Record& tween)
{
  // Destroyed last: its captures' destructors may queue more items on this very tween
  auto finished = std::move(tween.items[tween.head]);
  ++tween.head;
  if (tween.head == tween.items.size())
  {
    tween.items.clear();
    tween.head = 0;
  }
  else if (tween.head >= 8 && tween.head * 2 >= tween.items.size())
  {
    // Looping sequences keep queuing at the back: drop the finished front now and then
    tween.items.erase(tween.items.begin(), tween.items.begin() + static_cast<std::ptrdiff_t>(tween.head));
    tween.head = 0;
  }
}

void TweenManager::flushRemovals()
{
  // Erasing destroys items, whose captures may stop more tweens: take the list before erasing
  while (!removals_.empty())
  {
    std::vector<std::int32_t> removals;
    removals.swap(removals_);
    for (std::int32_t id : removals)
      tweens_.erase(id);
  }
}

TweenManager::Record* TweenManager::find(std::int32_t id)
{
  if (auto found = tweens_.find(id); found != tweens_.end())
    return &found->second;
  if (incoming_.empty())
    return nullptr;
  auto found = incoming_.find(id);
  return found == incoming_.end() ? nullptr : &found->second;
}

void TweenManager::stop(std::int32_t id, bool callRemoved)
{
  if (Record* tween = find(id))
    stop(id, *tween, callRemoved);
}

void TweenManager::stop(std::int32_t id, Record& tween, bool callRemoved)
{
  if (tween.cancelled)
    return;
  tween.cancelled = true;
  removals_.push_back(id);
  if (callRemoved && tween.removed)
    std::function<void()>(tween.removed)();
}
} // namespace Velmor
