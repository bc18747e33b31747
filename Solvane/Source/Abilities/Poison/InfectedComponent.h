#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/TimeSpan.h>

namespace Velmor::ECS
{
struct CollisionEventArgs;
}

/// An infection that hurts its host every interval for a number of ticks and passes to the
/// players the host touches, except its creator and players already infected. It starts when it
/// is added to an entity and removes itself after the last tick
class InfectedComponent : public Velmor::ECS::Component
{
public:
  InfectedComponent();
  /// Takes the settings; the copy starts its own ticks when added
  InfectedComponent(const InfectedComponent& other);
  ~InfectedComponent() override;

  void OnInitialize() override;

  Velmor::TimeSpan interval{800};
  int ticks = 15;
  float damagePerTick = 2.0f;
  Velmor::TimerID tickTimer;
  /// The playerID of the player who started it
  int creator = -1;

private:
  void onCollision(void* sender, Velmor::ECS::CollisionEventArgs* args);
  void onTick();
  void onLastTick();
};
