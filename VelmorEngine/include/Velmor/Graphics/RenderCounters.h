#pragma once

// Running totals of the drawing the engine asked for, read by the measuring mode (velmor_dev's
// FrameMeasure). Main thread only; counting costs an addition per draw, so they are always kept

#include <cstdint>

namespace Velmor
{
struct RenderCounters
{
  /// Draw calls: sprites, particles and the page
  std::uint64_t drawCalls = 0;

  /// The process's counters
  static RenderCounters& Get();
};
} // namespace Velmor
