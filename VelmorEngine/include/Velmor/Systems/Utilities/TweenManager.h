#pragma once

// The core system that owns every tween; created second, so tweens advance right after timers, by
// the same step of the frame's clock. Tweens are advanced in the order they were created; one
// created during an update first advances in the next

#include <Velmor/Systems/System.h>
#include <Velmor/Systems/Utilities/Tween.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Velmor
{
class TweenManager : public System
{
public:
  TweenManager();
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// Advances by the application's step
  void OnStep() override;
  /// Advances the front item of every running tween by deltaTime seconds
  void Update(float deltaTime);

  /// An empty tween; groups are non-negative
  TweenID Create(std::int32_t group);

  /// Group flags stop every tween of a group, including tweens created while it is paused
  void PauseGroup(std::int32_t group);
  void ResumeGroup(std::int32_t group);
  bool IsGroupPaused(std::int32_t group) const;
  /// Erases every tween of a group without callbacks (deferred to the end of a running update)
  void ClearGroup(std::int32_t group);

  /// Tweens held, stopped ones included until they are erased
  std::size_t GetTweenCount() const { return entries_.size(); }

  static TweenManager* Instance;

private:
  friend class TweenID;
  friend class TweenGroup;

  // What the frame's pass reads, packed: the queue itself sits apart and is touched only when its
  // front item finishes or items are queued
  struct Entry
  {
    std::int32_t id = 0;
    std::int32_t group = 0;
    std::uint32_t slot = 0; // Index of its queue
    bool cancelled = false;
    bool paused = false;
    // The queue's front item, null when the queue is empty
    TweenItem* front = nullptr;
  };

  struct Queue
  {
    // Items before `head` have finished and are already destroyed
    std::vector<std::unique_ptr<TweenItem>> items;
    std::size_t head = 0;
    std::function<void()> removed;
  };

  /// The entry of a tween not yet erased, or null
  Entry* find(std::int32_t id);
  /// Queues an item on a tween not yet erased; the item is dropped when there is none
  TweenItem* push(std::int32_t id, std::unique_ptr<TweenItem> item);
  void stop(std::int32_t id, bool callRemoved);
  void stop(std::size_t index, bool callRemoved);
  void popFront(std::size_t index);
  void flushRemovals();

  // Ids only grow and entries are appended, so this stays sorted by id: handles find their entry
  // by binary search, and erasing keeps the creation order
  std::vector<Entry> entries_;
  // Queue slots keep their place for a tween's whole life; freed ones are reused
  std::vector<Queue> queues_;
  std::vector<std::uint32_t> freeSlots_;
  std::int32_t nextId_ = 0;
  std::vector<bool> groupPaused_;
  // Stopped tweens waiting to be erased
  std::size_t pendingRemovals_ = 0;
  bool updating_ = false;
};
} // namespace Velmor
