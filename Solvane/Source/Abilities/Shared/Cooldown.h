#pragma once

#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/TimeSpan.h>

/// An ability's wait between two uses: a flag that a timer in the ability's own timer group clears,
/// so the wait pauses with the match and ends with the ability. Every start runs its own timer
/// (each clears the flag when it ends); Reset ends the wait at once, as the cheat reset does
class Cooldown
{
public:
  explicit Cooldown(Velmor::TimerGroup& timers) : timers_(timers) {}
  Cooldown(const Cooldown&) = delete;
  Cooldown& operator=(const Cooldown&) = delete;

  bool IsCoolingDown() const { return coolingDown_; }
  /// Cooling down until `length` has passed
  void Start(Velmor::TimeSpan length);
  /// One more timer that ends the wait when it runs out, without starting a wait: it becomes the
  /// latest, the one Reset stops, and the earlier ones run on
  void AddTimer(Velmor::TimeSpan length);
  /// Ready at once: the flag is cleared and the latest timer stopped
  void Reset();
  /// The timer started last (invalid before the first start)
  Velmor::TimerID GetTimer() const { return timer_; }

private:
  Velmor::TimerGroup& timers_;
  Velmor::TimerID timer_;
  bool coolingDown_ = false;
};
