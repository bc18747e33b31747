#pragma once

// The world's one clock. A frame is stepped whole when it lasts at most a sixtieth of a second, the
// longest step the physics takes; a longer frame is cut into equal steps no longer than that, so
// physics, timers, tweens and everything else a world steps advance by the same time on any
// machine. Past MaxStepsPerFrame steps everything slows down together rather than spiral

namespace Velmor
{
struct FrameSteps
{
  /// How many steps the frame is run as; one at the least, so even an empty frame updates
  int count = 1;
  /// The seconds of each step
  float step = 0.0f;
};

/// The longest step, seconds: the physics never steps further at once
inline constexpr float MaxStepSeconds = 1.0f / 60.0f;
/// A frame of more than this many longest steps (133 ms) loses the rest of its time
inline constexpr int MaxStepsPerFrame = 8;

/// The steps of a frame that lasted `frameSeconds`
FrameSteps SplitFrame(float frameSeconds);
} // namespace Velmor
