#pragma once

#include <AI/Bots/PathGrid.h>

#include <Velmor/Entity/Systems/FilterSystem.h>
#include <Velmor/Math/Vector2.h>

class AIController;

/// Turns each AIController's move target into a path over the grid on the next update, then
/// follows it a waypoint at a time: a waypoint within √10 units counts as reached. A player is
/// steered through its virtual gamepad's left stick, anything else through its character
/// controller; with nowhere (left) to go the bot stands still.
///
/// Before each search the bodies in the way are handed to the grid as outlines: static bodies as
/// walls (measured again only when they change), the rest as moving obstacles. Its own body, other
/// players, the vortex and ghost bodies are no obstacles. The path keeps the creature's radius
/// less √10 away from them, so that it can come within reach of every waypoint
class AIControllerSystem : public Velmor::ECS::FilterSystem
{
public:
  /// Squared distance at which a waypoint counts as reached
  static constexpr float WaypointReachedSquared = 10.0f;

  explicit AIControllerSystem(Velmor::ECS::World* world);

  void Process(Velmor::ECS::Entity* entity) override;

  /// The grid cell holding a cell centre (see PathGrid::toArray)
  static int toArray(float x, float y) { return PathGrid::toArray(x, y); }

  const PathGrid& GetGrid() const { return grid_; }

private:
  void findPath(Velmor::ECS::Entity* entity, AIController& controller);
  // Fills walls_ and moving_ with the outlines of the bodies in the entity's way
  void gatherObstacles(const Velmor::ECS::Entity* self);
  void follow(Velmor::ECS::Entity* entity, AIController& controller);
  void steer(Velmor::ECS::Entity* entity, AIController& controller, const Velmor::Vector2& direction,
             bool moving);

  PathGrid grid_;
  // Refilled for every search; kept to reuse their storage
  PathObstacles walls_;
  PathObstacles moving_;
};
