/*
 * Start raises the flag and adds a timer in the ability's group whose completion clears it; Reset
 * clears the flag and stops only the most recent timer.
 */
#include <Abilities/Shared/Cooldown.h>

using namespace Velmor;

void Cooldown::Start(TimeSpan length)
{
  coolingDown_ = true;
  AddTimer(length);
}

void Cooldown::AddTimer(TimeSpan length)
{
  timer_ = timers_.Create(length).Completed([this] { coolingDown_ = false; });
}

void Cooldown::Reset()
{
  coolingDown_ = false;
  timer_.Stop();
}
