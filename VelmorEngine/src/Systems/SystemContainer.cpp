#include <Velmor/Systems/SystemContainer.h>

namespace Velmor
{
SystemContainer::~SystemContainer()
{
  DestroySystems();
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
