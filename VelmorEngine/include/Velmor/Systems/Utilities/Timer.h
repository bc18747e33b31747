#pragma once

// Handles to timers owned by the TimerManager. A TimerID is a plain value: copies refer to the same
// timer, and every operation on an id whose timer is gone does nothing

#include <Velmor/Utilities/TimeSpan.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

namespace Velmor
{
/// Timer groups that decide what pauses together
namespace TimerGroups
{
/// Timers of single entities (their utility timer group); keep running under overlays
inline constexpr std::int32_t Entity = 0;
/// Timers of entity systems and abilities; paused while a gameplay screen lacks focus
inline constexpr std::int32_t Gameplay = 1;
/// Timers created outside any group (the application, the script bridge)
inline constexpr std::int32_t Default = -4;
} // namespace TimerGroups

class TimerID
{
public:
  /// An invalid id
  TimerID() = default;
  explicit TimerID(std::int32_t id) : id_(id) {}

  /// Fires `count` times: 0 or 1 once, n ≥ 2 n times, −1 until stopped; other negatives assert
  TimerID Repeat(std::int32_t count) const;
  /// Called at each expiry
  TimerID Repeated(std::function<void()> callback) const;
  /// Called after the last expiry, before the timer ends
  TimerID Completed(std::function<void()> callback) const;

  /// Cancels the timer (its removed callback runs); it is erased at the end of the next update
  void Stop() const;
  void Pause() const;
  void Resume() const;
  /// The timer exists and has not been stopped
  bool IsRunning() const;

  std::int32_t GetID() const { return id_; }
  bool IsValid() const { return id_ != -1; }
  friend bool operator==(const TimerID&, const TimerID&) = default;

private:
  std::int32_t id_ = -1;
};

struct Timer
{
  /// A timer of the given group that expires after `duration`; a negative duration asserts
  static TimerID Create(TimeSpan duration, std::int32_t group = TimerGroups::Default);
};

/// The timers one owner created in one group; clearing (and destroying) the group cancels them
/// without callbacks. Cheap until its first timer: owners can keep one each. Movable, not copyable
class TimerGroup
{
public:
  explicit TimerGroup(std::int32_t group = TimerGroups::Entity) : group_(group) {}
  ~TimerGroup() { Clear(); }
  TimerGroup(TimerGroup&& other) noexcept = default;
  TimerGroup& operator=(TimerGroup&& other) noexcept;
  TimerGroup(const TimerGroup&) = delete;
  TimerGroup& operator=(const TimerGroup&) = delete;

  /// A timer in this group, forgotten by the group once it is stopped or completes
  TimerID Create(TimeSpan duration);
  /// Cancels every timer of this group without callbacks
  void Clear();
  /// Pauses or resumes every timer of this group (the manager's group flag is separate)
  void Pause();
  void Resume();

  std::int32_t GetGroup() const { return group_; }
  /// Timers created here that have not ended yet
  std::size_t GetCount() const { return ids_ ? ids_->size() : 0; }

private:
  std::int32_t group_;
  // On the heap so the timers' removed callbacks keep a stable address when the group moves
  std::unique_ptr<std::unordered_set<std::int32_t>> ids_;
};
} // namespace Velmor
