#pragma once

namespace Velmor
{
class SystemContainer;

/// Base of the core systems that the application owns and updates every focused frame
class System
{
public:
  virtual ~System() = default;
  virtual void OnUpdate() {}

  /// The container that owns and updates the system, null until it is added to one
  SystemContainer* GetContainer() const { return container_; }

private:
  friend class SystemContainer;
  SystemContainer* container_ = nullptr;
};
} // namespace Velmor
