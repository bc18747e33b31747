#pragma once

namespace Velmor
{
/// Base of the core systems that the application owns and updates every focused frame
class System
{
public:
  virtual ~System() = default;
  virtual void OnUpdate() {}
};
} // namespace Velmor
