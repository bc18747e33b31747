/*
 * Registers and builds the AIController component, optionally bound to a gamepad; SetMoveTarget
 * flags a fresh path search for AIControllerSystem's next update.
 */
#include <AI/Bots/AIController.h>

const Velmor::ECS::ComponentRegistration<AIController> AIController::registration =
    Velmor::ECS::ComponentRegistration<AIController>("AIController");

AIController::AIController() : Component(Velmor::ECS::ComponentRegistrar::ID<AIController>()) {}

AIController::AIController(Velmor::VirtualGamepad gamepad) : AIController()
{
  gamepad_ = gamepad;
}

void AIController::SetMoveTarget(const Velmor::Vector2& point)
{
  moveTarget_ = point;
  path_.clear();
  needsPath_ = true;
}
