#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Input/VirtualGamepad.h>

#include <optional>
#include <vector>

/// Walks a bot to a point: AIControllerSystem finds a path over the grid and steers along it with
/// the left stick of the bot's virtual gamepad, the way a person would walk the creature.
/// Registered as "AIController"; configured in code, with no members in files
class AIController : public Velmor::ECS::Component
{
public:
  /// Without a gamepad (the registrar's default): only entities without a player component,
  /// which are steered through their character controller, can be walked
  AIController();
  explicit AIController(Velmor::VirtualGamepad gamepad);

  /// Walk to the point from the next update on; the old path is dropped
  void SetMoveTarget(const Velmor::Vector2& point);

  const Velmor::Vector2& GetMoveTarget() const { return moveTarget_; }
  /// The next waypoint is the last element
  std::vector<Velmor::Vector2>& GetPath() { return path_; }
  const std::vector<Velmor::Vector2>& GetPath() const { return path_; }
  bool NeedsPath() const { return needsPath_; }
  const std::optional<Velmor::VirtualGamepad>& GetVirtualGamepad() const { return gamepad_; }

  static const Velmor::ECS::ComponentRegistration<AIController> registration;

private:
  friend class AIControllerSystem;

  Velmor::Vector2 moveTarget_;
  std::vector<Velmor::Vector2> path_;
  bool needsPath_ = false;
  std::optional<Velmor::VirtualGamepad> gamepad_;
};
