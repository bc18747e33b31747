#pragma once

namespace Velmor
{
class SystemContainer;

/// Base of the core systems that the application owns and updates every focused frame
class System
{
public:
  virtual ~System() = default;
  /// Once per step of the frame's clock (see SplitFrame), in system order: what advances with the
  /// world's time (timers, tweens, input read for the world, the worlds themselves)
  virtual void OnStep() {}
  /// Once per frame, after its steps: what the frame shows (drawing, the page, sound)
  virtual void OnUpdate() {}

  /// The container that owns and updates the system, null until it is added to one
  SystemContainer* GetContainer() const { return container_; }

private:
  friend class SystemContainer;
  SystemContainer* container_ = nullptr;
};
} // namespace Velmor
