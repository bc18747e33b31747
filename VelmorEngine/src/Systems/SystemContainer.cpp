#include <Velmor/Systems/SystemContainer.h>

#include <Velmor/Systems/FrameSteps.h>

namespace Velmor
{
SystemContainer::~SystemContainer()
{
  DestroySystems();
}

void SystemContainer::RunSystems(float frameSeconds)
{
  const FrameSteps steps = SplitFrame(frameSeconds);
  frameTime_ = frameSeconds;
  stepCount_ = steps.count;
  deltaTime_ = steps.step;
  for (int step = 0; step < steps.count; ++step)
    for (System* system : systems_)
      system->OnStep();
  for (System* system : systems_)
    system->OnUpdate();
}

void SystemContainer::DestroySystems()
{
  // Later systems may use earlier ones while they shut down, so the last added goes first
  while (!systems_.empty())
  {
    System* system = systems_.back();
    systems_.pop_back();
    delete system;
  }
  systemsByType_.clear();
}
} // namespace Velmor
