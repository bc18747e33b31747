/*
 * Posts an SDL quit event, either at once through PostQuit or once from an SDL timer armed for a
 * given number of milliseconds; 0 arms none.
 */
#include <Velmor/Dev/QuitTimer.h>

namespace Velmor::Dev
{
namespace
{
Uint32 postQuit(Uint32, void*)
{
  QuitTimer::PostQuit();
  return 0;
}
} // namespace

QuitTimer::QuitTimer(std::uint64_t milliseconds)
{
  if (milliseconds > 0)
    timer_ = SDL_AddTimer(static_cast<Uint32>(milliseconds), postQuit, nullptr);
}

QuitTimer::~QuitTimer()
{
  if (timer_)
    SDL_RemoveTimer(timer_);
}

void QuitTimer::PostQuit()
{
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}
} // namespace Velmor::Dev
