#include <AI/Bots/AIControllerSystem.h>

#include <AI/Bots/AIController.h>
#include <Players/CharacterController.h>
#include <Players/PlayerComponent.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Collision/Ray.h>
#include <Velmor/Physics/Dynamics/LayerMask.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>

using Velmor::Vector2;
using Velmor::ECS::Entity;

VELMOR_REGISTER_SYSTEM(AIControllerSystem, true);

namespace
{
Vector2 positionOf(const Entity* entity)
{
  const Velmor::Vector3& position = entity->GetTransform()->GetWorldPosition();
  return Vector2(position.x, position.y);
}

// Bodies a bot walks through as far as path-finding cares: itself, other players (they move
// on), the vortex (deadly, but the planner decides about that) and ghosts
bool isPassable(const Entity* self, const Entity* hit)
{
  if (hit == nullptr)
    return false;
  if (hit == self || hit->HasComponent<PlayerComponent>() || hit->GetTag() == "Vortex")
    return true;
  const auto* body = hit->GetComponent<Velmor::ECS::RigidBody2D>();
  return body != nullptr && body->GetBodyType() == Velmor::BodyType::Ghost;
}
} // namespace

AIControllerSystem::AIControllerSystem(Velmor::ECS::World* world) : FilterSystem(world, 0)
{
  filter_.All<AIController>();
}

void AIControllerSystem::Process(Entity* entity)
{
  AIController& controller = *entity->GetComponent<AIController>();
  if (controller.needsPath_)
    findPath(entity, controller);
  if (!controller.path_.empty())
    follow(entity, controller);
}

bool AIControllerSystem::IsBlocked(Entity* self, const Vector2& from, const Vector2& to) const
{
  auto* simulation = world_->GetSystemManager()->GetSystem<Velmor::ECS::Simulation>();
  if (simulation == nullptr)
    return false;
  // Raycasts report the nearest body only, so a passable one is looked past by casting again
  // from just beyond it
  constexpr int MaxLookPast = 16;
  constexpr float Nudge = 1e-3f;
  const Vector2 along = to - from;
  const float length = along.Length();
  if (length <= Nudge)
    return false;
  const Vector2 unit = along * (1.0f / length);
  Velmor::Ray ray{from, to, 1.0f};
  for (int pass = 0; pass < MaxLookPast; ++pass)
  {
    Velmor::RaycastResult hit;
    if (!simulation->Raycast(hit, ray, Velmor::LayerMask::FromBits(~std::uint64_t{0})))
      return false;
    if (!isPassable(self, hit.entity))
      return true;
    ray.start = ray.PointAt(hit.t) + unit * Nudge;
    if (Vector2::Dot(to - ray.start, unit) <= Nudge)
      return false;
  }
  return false;
}

void AIControllerSystem::findPath(Entity* entity, AIController& controller)
{
  controller.needsPath_ = false;
  const bool found = grid_.FindPath(
      positionOf(entity), controller.moveTarget_,
      [this, entity](const Vector2& from, const Vector2& to) { return IsBlocked(entity, from, to); },
      controller.path_);
  if (!found)
    steer(entity, controller, Vector2(), false);
}

void AIControllerSystem::follow(Entity* entity, AIController& controller)
{
  const Vector2 position = positionOf(entity);
  if ((controller.path_.back() - position).LengthSquared() <= WaypointReachedSquared)
  {
    controller.path_.pop_back();
    if (controller.path_.empty())
    {
      // Arrived: let go of the stick, or the bot would walk on past its target
      steer(entity, controller, Vector2(), false);
      return;
    }
  }
  // Not normalised: the stick clamps each axis, so the bot slows only on its last unit or so
  steer(entity, controller, controller.path_.back() - position, true);
}

void AIControllerSystem::steer(Entity* entity, AIController& controller, const Vector2& direction,
                               bool moving)
{
  if (entity->HasComponent<PlayerComponent>() && controller.gamepad_)
  {
    controller.gamepad_->SetStickLeft(direction);
    return;
  }
  if (auto* character = entity->GetComponent<CharacterController>())
  {
    character->SetMoving(moving);
    if (moving)
      character->SetDirection(direction);
  }
}
