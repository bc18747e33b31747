#include <AI/Bots/AIControllerSystem.h>

#include <AI/Bots/AIController.h>
#include <AI/Bots/BotWorld.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Players/CharacterController.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Collision/Shapes/Polygon.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Bodies a bot walks through as far as path-finding cares: itself and what it made (the bombs
// trailing on its chain ring it in, a raised shield encloses it), other players (they move on),
// the vortex (deadly, but the planner decides about that) and ghosts
bool isPassable(const Entity* self, const Entity* hit)
{
  if (hit == nullptr)
    return false;
  if (hit == self || hit->HasComponent<PlayerComponent>() || hit->GetTag() == "Vortex")
    return true;
  if (const auto* made = hit->GetComponent<CreatorComponent>(); made && made->creator == self->GetUniqueID())
    return true;
  const auto* body = hit->GetComponent<Velmor::ECS::RigidBody2D>();
  return body != nullptr && body->GetBodyType() == Velmor::BodyType::Ghost;
}

// Each collider's world outline: polygons as they are, ellipses as circles of their larger radius
void addOutlines(const std::vector<Velmor::Collider*>& colliders, PathObstacles& into)
{
  for (const Velmor::Collider* collider : colliders)
  {
    addOutlines(collider->children, into);
    const Velmor::Shape* shape = collider->shape;
    if (shape == nullptr)
      continue;
    if (shape->GetKind() == Velmor::Shape::PolygonKind)
      into.AddPolygon(static_cast<const Velmor::Polygon*>(shape)->GetWorldVertices());
    else
    {
      const auto* ellipse = static_cast<const Velmor::Ellipse*>(shape);
      into.AddCircle(ellipse->GetCentre(), std::max(ellipse->GetRadii().x, ellipse->GetRadii().y));
    }
  }
}

// How far a path should keep from obstacles: the creature, as wide as the smaller side of its
// body's box, has to come within root ten of each waypoint, so a waypoint must lie at least its
// radius less root ten from anything in its way
float clearanceOf(const Entity* entity)
{
  const auto* body = entity->GetComponent<Velmor::ECS::RigidBody2D>();
  if (body == nullptr)
    return 0.0f;
  const Velmor::AABB& box = body->GetBounds();
  const float radius = 0.5f * std::min(box.max.x - box.min.x, box.max.y - box.min.y);
  return std::max(0.0f, radius - std::sqrt(AIControllerSystem::WaypointReachedSquared));
}
} // namespace

AIControllerSystem::AIControllerSystem(Velmor::ECS::World* world) : FilterSystem(world, 0)
{
  filter_.All<AIController>();
}

void AIControllerSystem::Process(Entity* entity)
{
  AIController& controller = *entity->GetComponent<AIController>();
  // A dying creature's pad already drives (or will soon drive) the player's next one
  if (entity->HasComponent<PlayerComponent>() && !BotWorld::IsLivePlayer(entity))
  {
    controller.path_.clear();
    controller.needsPath_ = false;
    return;
  }
  if (controller.needsPath_)
    findPath(entity, controller);
  if (!controller.path_.empty())
    follow(entity, controller);
}

void AIControllerSystem::gatherObstacles(const Entity* self)
{
  walls_.Clear();
  moving_.Clear();
  auto* simulation = world_->GetSystemManager()->GetSystem<Velmor::ECS::Simulation>();
  if (simulation == nullptr)
    return;
  for (const Velmor::ECS::RigidBody2D* body : simulation->GetBodies())
  {
    if (body == nullptr || isPassable(self, body->GetEntity()))
      continue;
    PathObstacles& into = body->GetBodyType() == Velmor::BodyType::Static ? walls_ : moving_;
    addOutlines(body->GetColliders(), into);
  }
}

void AIControllerSystem::findPath(Entity* entity, AIController& controller)
{
  controller.needsPath_ = false;
  gatherObstacles(entity);
  grid_.SetObstacles(walls_, moving_);
  const Vector2 from = positionOf(entity);
  const float clearance = clearanceOf(entity);
  bool found = grid_.FindPath(from, controller.moveTarget_, controller.path_, clearance);
  // A target nothing leads to (behind the arena's curved wall, inside a closed pen) is approached
  // as far as the walls allow rather than given up on
  if (!found)
  {
    const Vector2 nearest = grid_.GetNearestReached();
    if (grid_.Snap(nearest) != grid_.Snap(from))
      found = grid_.FindPath(from, nearest, controller.path_, clearance);
  }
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
