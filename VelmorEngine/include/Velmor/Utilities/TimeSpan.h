#pragma once

// A signed duration in whole milliseconds. Float sources are truncated toward zero (and saturate
// at the int range rather than overflow)

#include <compare>
#include <cstdint>

namespace Velmor
{
class TimeSpan
{
public:
  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int32_t milliseconds) : milliseconds_(milliseconds) {}
  // Floats must say their unit: FromMilliseconds or FromSeconds
  TimeSpan(float) = delete;
  TimeSpan(double) = delete;

  static const TimeSpan Zero;

  static constexpr TimeSpan FromMilliseconds(std::int32_t milliseconds) { return TimeSpan(milliseconds); }
  static TimeSpan FromMilliseconds(float milliseconds);
  static TimeSpan FromSeconds(float seconds);

  constexpr std::int32_t GetMilliseconds() const { return milliseconds_; }
  /// Whole seconds within the current minute: (int) fmod(ms / 1000, 60)
  int GetSeconds() const;
  /// The whole span in seconds
  constexpr float GetTotalSeconds() const { return static_cast<float>(milliseconds_) / 1000.0f; }

  constexpr TimeSpan operator+(const TimeSpan& o) const { return TimeSpan(milliseconds_ + o.milliseconds_); }
  constexpr TimeSpan operator-(const TimeSpan& o) const { return TimeSpan(milliseconds_ - o.milliseconds_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-milliseconds_); }
  constexpr TimeSpan& operator+=(const TimeSpan& o)
  {
    milliseconds_ += o.milliseconds_;
    return *this;
  }
  constexpr TimeSpan& operator-=(const TimeSpan& o)
  {
    milliseconds_ -= o.milliseconds_;
    return *this;
  }
  /// Adds float milliseconds, truncated
  TimeSpan& operator+=(float milliseconds);

  constexpr auto operator<=>(const TimeSpan&) const = default;

private:
  std::int32_t milliseconds_ = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{};
} // namespace Velmor
