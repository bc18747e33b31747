#pragma once

// The core system that owns every timer. It is the first system created, so timers advance before
// anything else in each step of a focused frame, by exactly the step's time: the world's physics
// and its timers keep one clock. Timers are advanced in the order they were created; one created
// during an update first advances in the next

#include <Velmor/Systems/System.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Velmor
{
class TimerManager : public System
{
public:
  TimerManager();
  ~TimerManager() override;
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  /// Advances by the application's step
  void OnStep() override;
  /// Advances every running timer by deltaTime seconds
  void Update(float deltaTime);

  TimerID Create(TimeSpan duration, std::int32_t group);

  /// Group flags stop every timer of a group without touching the timers' own paused state
  void PauseGroup(std::int32_t group);
  void ResumeGroup(std::int32_t group);
  bool IsGroupPaused(std::int32_t group) const;
  /// Erases every timer of a group without callbacks (deferred to the end of a running update)
  void ClearGroup(std::int32_t group);

  /// Timers held, stopped ones included until they are erased
  std::size_t GetTimerCount() const { return entries_.size(); }

  static TimerManager* Instance;

private:
  friend class TimerID;
  friend class TimerGroup;

  // What the frame's pass reads, packed: the callbacks sit apart and are touched only on expiry
  struct Entry
  {
    std::int32_t id = 0;
    std::int32_t group = 0;
    std::int32_t repeat = 0;
    std::uint32_t slot = 0; // Index of its callbacks
    TimeSpan duration;
    // Milliseconds with their fraction: a step of 1/144 s counts 6.94 ms, not 6
    double elapsed = 0.0;
    bool cancelled = false;
    bool paused = false;
  };

  struct Callbacks
  {
    std::function<void()> repeated;
    std::function<void()> completed;
    std::function<void()> removed;
  };

  /// The entry of a timer not yet erased, or null
  Entry* find(std::int32_t id);
  Callbacks* findCallbacks(std::int32_t id);
  void stop(std::int32_t id, bool callRemoved);
  void stop(std::size_t index, bool callRemoved);
  void flushRemovals();

  // Ids only grow and entries are appended, so this stays sorted by id: handles find their entry
  // by binary search, and erasing keeps the creation order
  std::vector<Entry> entries_;
  // Callback slots keep their place for a timer's whole life; freed ones are reused
  std::vector<Callbacks> callbacks_;
  std::vector<std::uint32_t> freeSlots_;
  std::int32_t nextId_ = 0;
  std::vector<std::int32_t> pausedGroups_;
  // Stopped timers waiting to be erased
  std::size_t pendingRemovals_ = 0;
  bool updating_ = false;
};
} // namespace Velmor
