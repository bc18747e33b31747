#include <Velmor/Systems/FrameSteps.h>

#include <algorithm>
#include <cmath>

namespace Velmor
{
FrameSteps SplitFrame(float frameSeconds)
{
  FrameSteps steps;
  if (!(frameSeconds > 0.0f))
    return steps;
  // A frame of exactly 1/20 s is three steps, not four: float division lands a hair above or below
  // the whole number, so a millionth of a step is forgiven
  const double ratio = static_cast<double>(frameSeconds) / static_cast<double>(MaxStepSeconds);
  const double wanted = std::ceil(ratio - 1e-6);
  steps.count = static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(MaxStepsPerFrame)));
  steps.step = std::min(frameSeconds / static_cast<float>(steps.count), MaxStepSeconds);
  return steps;
}
} // namespace Velmor
