#pragma once

#include <Velmor/Utilities/TimeSpan.h>

namespace Velmor
{
/// Whether `elapsed` milliseconds have reached `duration`. Steps come as float seconds, so fifteen
/// steps of 1/60 s add up to a hair under 250 ms: a microsecond short still counts as due
inline bool IsDue(double elapsed, TimeSpan duration)
{
  return elapsed + 0.001 >= static_cast<double>(duration.GetMilliseconds());
}
} // namespace Velmor
