#include <Abilities/Shared/Cooldown.h>

using namespace Velmor;

void Cooldown::Start(TimeSpan length)
{
  coolingDown_ = true;
  timer_ = timers_.Create(length).Completed([this] { coolingDown_ = false; });
}

void Cooldown::Reset()
{
  coolingDown_ = false;
  timer_.Stop();
}
