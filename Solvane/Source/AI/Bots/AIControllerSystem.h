#pragma once

#include <AI/Bots/PathGrid.h>

#include <Velmor/Entity/Systems/FilterSystem.h>
#include <Velmor/Math/Vector2.h>

class AIController;

/// Turns each AIController's move target into a path over the grid on the next update, then
/// follows it a waypoint at a time: a waypoint within √10 units counts as reached. A player is
/// steered through its virtual gamepad's left stick, anything else through its character
/// controller; with nowhere (left) to go the bot stands still
class AIControllerSystem : public Velmor::ECS::FilterSystem
{
public:
  /// Squared distance at which a waypoint counts as reached
  static constexpr float WaypointReachedSquared = 10.0f;

  explicit AIControllerSystem(Velmor::ECS::World* world);

  void Process(Velmor::ECS::Entity* entity) override;

  /// The grid cell holding a cell centre (see PathGrid::toArray)
  static int toArray(float x, float y) { return PathGrid::toArray(x, y); }

  /// Whether a bot moving straight from one point to another would run into a body. Its own body,
  /// other players, the vortex and ghost bodies are no obstacles
  bool IsBlocked(Velmor::ECS::Entity* self, const Velmor::Vector2& from, const Velmor::Vector2& to) const;

  const PathGrid& GetGrid() const { return grid_; }

private:
  void findPath(Velmor::ECS::Entity* entity, AIController& controller);
  void follow(Velmor::ECS::Entity* entity, AIController& controller);
  void steer(Velmor::ECS::Entity* entity, AIController& controller, const Velmor::Vector2& direction,
             bool moving);

  PathGrid grid_;
};
