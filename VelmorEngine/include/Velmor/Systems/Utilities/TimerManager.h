#pragma once

// The core system that owns every timer. It is the first system created, so timers advance before
// anything else in each focused frame, in whole milliseconds of the frame's delta time

#include <Velmor/Systems/System.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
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

  /// Advances by the application's delta time
  void OnUpdate() override;
  /// Advances every running timer by deltaTime seconds (truncated to whole milliseconds)
  void Update(float deltaTime);

  TimerID Create(TimeSpan duration, std::int32_t group);

  /// Group flags stop every timer of a group without touching the timers' own paused state
  void PauseGroup(std::int32_t group);
  void ResumeGroup(std::int32_t group);
  bool IsGroupPaused(std::int32_t group) const;
  /// Erases every timer of a group without callbacks (deferred to the end of a running update)
  void ClearGroup(std::int32_t group);

  /// Timers held, stopped ones included until they are erased
  std::size_t GetTimerCount() const { return timers_.size() + incoming_.size(); }

  static TimerManager* Instance;

private:
  friend class TimerID;
  friend class TimerGroup;

  struct Record
  {
    std::int32_t group = 0;
    std::int32_t repeat = 0;
    bool cancelled = false;
    bool paused = false;
    TimeSpan duration;
    TimeSpan elapsed;
    std::function<void()> repeated;
    std::function<void()> completed;
    std::function<void()> removed;
  };

  Record* find(std::int32_t id);
  void stop(std::int32_t id, bool callRemoved);
  void stop(std::int32_t id, Record& record, bool callRemoved);
  void flushRemovals();

  std::unordered_map<std::int32_t, Record> timers_;
  // Timers created during an update wait here, so the pass never sees its map rehash
  std::unordered_map<std::int32_t, Record> incoming_;
  std::int32_t nextId_ = 0;
  std::vector<std::int32_t> pausedGroups_;
  std::vector<std::int32_t> removals_;
  bool updating_ = false;
};
} // namespace Velmor
