#pragma once

// Ends a run without a player: a quit event, as if the player had closed the window

#include <SDL.h>

#include <cstdint>

namespace Velmor::Dev
{
class QuitTimer
{
public:
  /// Posts the quit event `milliseconds` from now (on SDL's timer thread); 0 posts nothing
  explicit QuitTimer(std::uint64_t milliseconds);
  ~QuitTimer();

  QuitTimer(const QuitTimer&) = delete;
  QuitTimer& operator=(const QuitTimer&) = delete;

  /// Posts the quit event now; the application ends after the frame that sees it
  static void PostQuit();

private:
  SDL_TimerID timer_ = 0;
};
} // namespace Velmor::Dev
