/*
 * Gives the single shared render counters, created on first use.
 */
#include <Velmor/Graphics/RenderCounters.h>

namespace Velmor
{
RenderCounters& RenderCounters::Get()
{
  static RenderCounters counters;
  return counters;
}
} // namespace Velmor
