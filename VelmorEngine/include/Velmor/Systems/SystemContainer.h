#pragma once

#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/TypeKey.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Velmor
{
/// Owns the core systems; the order of addition is the update order
class SystemContainer
{
public:
  virtual ~SystemContainer();

  /// Creates the one system of class T; a second one is an assertion
  template <typename T, typename... Args> T* AddSystem(Args&&... args)
  {
    const std::uint32_t key = TypeKey<T>();
    Assert(systemsByType_.find(key) == systemsByType_.end(), "System already exists.");
    T* system = new T(std::forward<Args>(args)...);
    system->container_ = this;
    systemsByType_[key] = system;
    systems_.push_back(system);
    return system;
  }

  /// The system of class T, or null
  template <typename T> T* GetSystem() const
  {
    auto found = systemsByType_.find(TypeKey<T>());
    return found == systemsByType_.end() ? nullptr : static_cast<T*>(found->second);
  }

  const std::vector<System*>& GetSystems() const { return systems_; }

  /// Seconds of the current step of the frame's clock, as the systems see it
  float GetDeltaTime() const { return deltaTime_; }
  /// Seconds the current frame lasted, all its steps together
  float GetFrameTime() const { return frameTime_; }
  /// The steps the current frame is run as
  int GetStepCount() const { return stepCount_; }

protected:
  /// One frame of `frameSeconds`: every system's OnStep once per step of the frame (SplitFrame),
  /// then every system's OnUpdate
  void RunSystems(float frameSeconds);
  void SetDeltaTime(float deltaTime) { deltaTime_ = deltaTime; }
  /// Deletes the systems in the reverse of their order of addition
  void DestroySystems();

private:
  std::unordered_map<std::uint32_t, System*> systemsByType_;
  std::vector<System*> systems_;
  float deltaTime_ = 0.0f;
  float frameTime_ = 0.0f;
  int stepCount_ = 0;
};
} // namespace Velmor
