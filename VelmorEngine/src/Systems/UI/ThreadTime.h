#pragma once

// The calling thread's CPU time, for the page frames' costs: unlike the clock on the wall, it does
// not count the time the thread waited for a core on a busy machine

#include <time.h>

namespace Velmor::UI
{
inline double ThreadCpuSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
} // namespace Velmor::UI
