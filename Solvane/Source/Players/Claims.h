#pragma once

#include <Velmor/Utilities/Assert.h>

#include <array>
#include <cstddef>
#include <cstdint>

/// Why a creature is held: its movement locked, its abilities off. Every cause takes and gives back
/// its own claims, so one cause ending never frees a creature that another still holds
enum class HoldCause : std::uint8_t
{
  /// The creature died (burst or fall-away); never given back
  Death,
  /// The match is won: the others are eradicated and everybody stands still under the crown
  MatchEnd,
  /// Before play starts
  Countdown,
  /// Swallowed by the vortex
  Vortex,
  /// Stunned by a bomb or a shield's push
  Stun,
  Dash,
  Laser,
  Shield,
  /// Developer tools and tests that drive a creature by hand
  Debug,
  Count
};

/// Counted claims by cause: held while any cause holds at least one
class Claims
{
public:
  /// Whether this claim made the holder held (the first one)
  bool Take(HoldCause cause)
  {
    const bool was = IsHeld();
    ++counts_[index(cause)];
    ++total_;
    return !was;
  }
  /// Gives back one claim of the cause; whether that freed the holder (the last one). Giving
  /// back a claim that was never taken is a fault of the caller
  bool Release(HoldCause cause)
  {
    std::uint16_t& count = counts_[index(cause)];
    Velmor::Assert(count > 0, "Released a claim that was not held.");
    --count;
    --total_;
    return total_ == 0;
  }

  bool IsHeld() const { return total_ != 0; }
  bool IsHeldBy(HoldCause cause) const { return counts_[index(cause)] != 0; }
  int Count(HoldCause cause) const { return counts_[index(cause)]; }

private:
  static std::size_t index(HoldCause cause) { return static_cast<std::size_t>(cause); }

  std::array<std::uint16_t, static_cast<std::size_t>(HoldCause::Count)> counts_{};
  std::uint32_t total_ = 0;
};
