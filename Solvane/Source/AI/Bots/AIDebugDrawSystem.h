#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>
#include <Velmor/Systems/Input/KeyboardManager.h>

#include <vector>

namespace Velmor::ECS
{
struct EntityEventArgs;
}

/// Shows where bots mean to walk while "1" is held: each bot's path in red, from its goal back to
/// the bot; holding "2" as well adds the path-finding grid in yellow. Draws over the world through
/// the debug line renderer the window installs, after the world's own drawing (priority −1001)
class AIDebugDrawSystem : public Velmor::ECS::EntitySystem
{
public:
  static constexpr Velmor::KeyboardKey DrawKey = Velmor::KeyboardKey::D1;
  static constexpr Velmor::KeyboardKey GridKey = Velmor::KeyboardKey::D2;

  explicit AIDebugDrawSystem(Velmor::ECS::World* world) : EntitySystem(world, -1001) {}

  /// Tracks entities with an AIController through the entity manager's events; draws on SM_DRAW
  void OnInitialize() override;
  void OnRemove() override;

  /// The picture in world units, in drawing order
  std::vector<Velmor::ECS::PhysicsDebugDrawer::Line> BuildLines(bool withGrid) const;
  const std::vector<std::uint32_t>& GetTracked() const { return tracked_; }

private:
  void onComponentAdded(void* sender, Velmor::ECS::EntityEventArgs* args);
  void onComponentRemoved(void* sender, Velmor::ECS::EntityEventArgs* args);
  void onDraw(void* sender, Velmor::EventArgs* args);

  // Unique ids: an entity is looked up again before each use
  std::vector<std::uint32_t> tracked_;
};
