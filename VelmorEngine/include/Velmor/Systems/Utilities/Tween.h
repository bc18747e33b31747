#pragma once

// Tweens are queues of items owned by the TweenManager: each frame a tween advances only its front
// item, so a sequence runs item after item, one step per frame; a group's items run side by side.
// A TweenID is a plain value: operations on an id whose tween is gone do nothing

#include <Velmor/Math/Color.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Math/Vector3.h>
#include <Velmor/Systems/Utilities/Ease.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace Velmor
{
/// Tween groups that decide what pauses together
namespace TweenGroups
{
/// Tweens of single entities (their utility tween group)
inline constexpr std::int32_t Entity = 0;
/// Tweens of entity systems and abilities; paused while a gameplay screen lacks focus
inline constexpr std::int32_t Gameplay = 7;
} // namespace TweenGroups

class TweenID;

/// One step of a tween's queue
class TweenItem
{
public:
  virtual ~TweenItem() = default;
  /// Advances by a step of the given milliseconds; true once the item has finished
  virtual bool Update(double milliseconds) = 0;
  /// Elapsed over duration of a timed item (of a group: its first timed item); none otherwise
  virtual std::optional<float> GetFraction() const { return std::nullopt; }
};

/// An item that lasts a duration
class TimedTween : public TweenItem
{
public:
  explicit TimedTween(TimeSpan duration) : duration_(duration) {}
  /// Elapsed over duration; 1 for a zero duration
  std::optional<float> GetFraction() const override;
  TimeSpan GetDuration() const { return duration_; }
  /// Milliseconds run so far, with their fraction
  double GetElapsed() const { return elapsed_; }

protected:
  /// Adds the step; true once the duration is reached
  bool advance(double milliseconds);

  TimeSpan duration_;
  double elapsed_ = 0.0;
};

class TweenDelay : public TimedTween
{
public:
  using TimedTween::TimedTween;
  bool Update(double milliseconds) override { return advance(milliseconds); }
};

/// Feeds elapsed over duration to a setter each step, then exactly 1 at the end
class TweenProperty : public TimedTween
{
public:
  TweenProperty(std::function<void(float)> setter, TimeSpan duration)
      : TimedTween(duration), setter_(std::move(setter))
  {
  }
  bool Update(double milliseconds) override;

private:
  std::function<void(float)> setter_;
};

class TweenCall : public TweenItem
{
public:
  explicit TweenCall(std::function<void()> function) : function_(std::move(function)) {}
  bool Update(double) override;

private:
  std::function<void()> function_;
};

namespace Detail
{
template <typename T>
concept TweenValue =
    std::same_as<T, float> || std::same_as<T, Vector2> || std::same_as<T, Vector3> || std::same_as<T, Color>;

inline float TweenLerp(float from, float to, float t)
{
  return from + (to - from) * t;
}
inline Vector2 TweenLerp(const Vector2& from, const Vector2& to, float t)
{
  return from + (to - from) * t;
}
inline Vector3 TweenLerp(const Vector3& from, const Vector3& to, float t)
{
  return from + (to - from) * t;
}
inline Color TweenLerp(const Color& from, const Color& to, float t)
{
  return Color::Lerp(from, to, t);
}

template <TweenValue T>
std::unique_ptr<TweenItem> MakeProperty(std::function<void(const T&)> setter, const T& from, const T& to,
                                        TimeSpan duration, Ease::Function ease)
{
  return std::make_unique<TweenProperty>([setter = std::move(setter), from, to, ease](float progress)
                                         { setter(TweenLerp(from, to, ease(progress))); },
                                         duration);
}
} // namespace Detail

/// Items that run in parallel within one step of their tween's queue. Built by TweenID::BeginGroup;
/// the reference stays valid while the group is queued
class TweenGrouped : public TweenItem
{
public:
  explicit TweenGrouped(std::int32_t owner) : owner_(owner) {}

  /// setter(Lerp(from, to, ease(progress))) for float, Vector2, Vector3 and Color (clamped)
  template <Detail::TweenValue T>
  TweenGrouped& Property(std::type_identity_t<std::function<void(const T&)>> setter, const T& from,
                         const T& to, TimeSpan duration, Ease::Function ease = Ease::Linear)
  {
    return Add(Detail::MakeProperty<T>(std::move(setter), from, to, duration, ease));
  }
  TweenGrouped& Delay(TimeSpan duration);
  TweenGrouped& Call(std::function<void()> function);
  TweenGrouped& Add(std::unique_ptr<TweenItem> item);
  /// The owning tween, to go on chaining its queue
  TweenID EndGroup() const;

  /// Updates every item in order and drops the finished ones; finished when none remain
  bool Update(double milliseconds) override;
  std::optional<float> GetFraction() const override;

private:
  std::int32_t owner_;
  std::vector<std::unique_ptr<TweenItem>> items_;
};

class TweenID
{
public:
  /// An invalid id
  TweenID() = default;
  explicit TweenID(std::int32_t id) : id_(id) {}

  /// Queues setter(Lerp(from, to, ease(progress))) over `duration`, for float, Vector2, Vector3
  /// and Color (clamped)
  template <Detail::TweenValue T>
  TweenID Property(std::type_identity_t<std::function<void(const T&)>> setter, const T& from, const T& to,
                   TimeSpan duration, Ease::Function ease = Ease::Linear) const
  {
    return Add(Detail::MakeProperty<T>(std::move(setter), from, to, duration, ease));
  }
  TweenID Delay(TimeSpan duration) const;
  TweenID Call(std::function<void()> function) const;
  /// Queues any item
  TweenID Add(std::unique_ptr<TweenItem> item) const;
  /// Queues a group and returns it for filling; EndGroup comes back here. On a tween that does not
  /// exist this is an assertion
  TweenGrouped& BeginGroup() const;

  /// Cancels the tween (its removed callback runs); its items are destroyed with it
  void Stop() const;
  void Pause() const;
  void Resume() const;
  /// The tween exists and has not been stopped
  bool IsRunning() const;

  /// The front item, which the next update advances; null when the queue is empty or the tween gone
  TweenItem* GetCurrent() const;
  /// Elapsed over duration of the running item; none when nothing timed is running
  std::optional<float> GetFraction() const;

  std::int32_t GetID() const { return id_; }
  bool IsValid() const { return id_ != -1; }
  friend bool operator==(const TweenID&, const TweenID&) = default;

private:
  std::int32_t id_ = -1;
};

/// The tweens one owner created in one group; clearing (and destroying) the group cancels them
/// without callbacks. Cheap until its first tween. Movable, not copyable
class TweenGroup
{
public:
  explicit TweenGroup(std::int32_t group = TweenGroups::Entity) : group_(group) {}
  ~TweenGroup() { Clear(); }
  TweenGroup(TweenGroup&& other) noexcept = default;
  TweenGroup& operator=(TweenGroup&& other) noexcept;
  TweenGroup(const TweenGroup&) = delete;
  TweenGroup& operator=(const TweenGroup&) = delete;

  /// An empty tween in this group, forgotten by the group once it is stopped
  TweenID Create();
  /// Cancels every tween of this group without callbacks
  void Clear();

  std::int32_t GetGroup() const { return group_; }
  std::size_t GetCount() const { return ids_ ? ids_->size() : 0; }

private:
  std::int32_t group_;
  // On the heap so the tweens' removed callbacks keep a stable address when the group moves
  std::unique_ptr<std::unordered_set<std::int32_t>> ids_;
};
} // namespace Velmor
