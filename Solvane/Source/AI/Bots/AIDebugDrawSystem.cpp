/*
 * Keeps a list of the entities holding an AIController, learned from the entity manager's
 * component events. On each draw event, while the draw key is down, it turns their paths, and
 * optionally the grid, into debug lines. BuildLines does the geometry; onDraw only checks the keys
 * and the renderer, then passes the lines on with the camera's world-to-NDC transform.
 * OnInitialize and OnRemove connect and disconnect the same three handlers, so they must run as a
 * pair.
 */
#include <AI/Bots/AIDebugDrawSystem.h>

#include <AI/Bots/AIController.h>
#include <AI/Bots/PathGrid.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/Color.h>

#include <algorithm>

using Velmor::Vector2;
using Velmor::ECS::Entity;
using Velmor::ECS::EntityEventArgs;
using Velmor::ECS::PhysicsDebugDrawer;

VELMOR_REGISTER_SYSTEM(AIDebugDrawSystem, true);

namespace
{
const Velmor::Color Red(1.0f, 0.0f, 0.0f);
const Velmor::Color Yellow(1.0f, 1.0f, 0.0f);
} // namespace

void AIDebugDrawSystem::OnInitialize()
{
  Velmor::ECS::EntityManager* entities = world_->GetEntityManager();
  entities->Connect(Velmor::ECS::EM_COMPONENT_ADDED, this, &AIDebugDrawSystem::onComponentAdded);
  entities->Connect(Velmor::ECS::EM_COMPONENT_REMOVED, this, &AIDebugDrawSystem::onComponentRemoved);
  world_->GetSystemManager()->Connect(Velmor::ECS::SM_DRAW, this, &AIDebugDrawSystem::onDraw);
}

void AIDebugDrawSystem::OnRemove()
{
  Velmor::ECS::EntityManager* entities = world_->GetEntityManager();
  entities->Disconnect(Velmor::ECS::EM_COMPONENT_ADDED, this, &AIDebugDrawSystem::onComponentAdded);
  entities->Disconnect(Velmor::ECS::EM_COMPONENT_REMOVED, this, &AIDebugDrawSystem::onComponentRemoved);
  world_->GetSystemManager()->Disconnect(Velmor::ECS::SM_DRAW, this, &AIDebugDrawSystem::onDraw);
}

void AIDebugDrawSystem::onComponentAdded(void*, EntityEventArgs* args)
{
  // The cast picks out AIController among all components added anywhere in the world; any other
  // component is ignored.
  if (dynamic_cast<AIController*>(args->component) != nullptr)
    tracked_.push_back(args->entity->GetUniqueID());
}

void AIDebugDrawSystem::onComponentRemoved(void*, EntityEventArgs* args)
{
  // std::erase drops every copy of the id, so an id pushed twice is fully forgotten.
  if (dynamic_cast<AIController*>(args->component) != nullptr)
    std::erase(tracked_, args->entity->GetUniqueID());
}

std::vector<PhysicsDebugDrawer::Line> AIDebugDrawSystem::BuildLines(bool withGrid) const
{
  std::vector<PhysicsDebugDrawer::Line> lines;
  if (withGrid)
  {
    // One stroke per cell, reaching into its diagonal neighbours: together they hatch the grid
    const Vector2 corner(PathGrid::CellSize, PathGrid::CellSize);
    // For each cell, one diagonal runs from its centre minus one cell size to its centre plus one,
    // so the strokes of neighbouring cells meet.
    for (int j = 0; j < PathGrid::CellCount; ++j)
    {
      const Vector2 centre = PathGrid::CellCentre(j);
      lines.push_back({centre - corner, centre + corner, Yellow});
    }
  }
  for (std::uint32_t id : tracked_)
  {
    // The entity may have gone since it was tracked; a failed lookup, or a controller with an
    // empty path, is skipped.
    const Entity* entity = world_->GetEntityUnique(id);
    const AIController* controller = entity ? entity->GetComponent<AIController>() : nullptr;
    if (controller == nullptr || controller->GetPath().empty())
      continue;
    const std::vector<Vector2>& path = controller->GetPath();
    // path[0] is the goal and the last element is the next waypoint, so these segments run from
    // the goal towards the bot.
    for (std::size_t i = 1; i < path.size(); ++i)
      lines.push_back({path[i - 1], path[i], Red});
    const Velmor::Vector3& position = entity->GetTransform()->GetWorldPosition();
    lines.push_back({path.back(), Vector2(position.x, position.y), Red});
  }
  return lines;
}

void AIDebugDrawSystem::onDraw(void*, Velmor::EventArgs*)
{
  const Velmor::KeyboardManager* keys = Velmor::KeyboardManager::Instance;
  const PhysicsDebugDrawer::LineRenderer renderer = PhysicsDebugDrawer::GetLineRenderer();
  // Nothing is built unless a keyboard and a line renderer exist and the draw key is held.
  if (keys == nullptr || renderer == nullptr || !keys->IsDown(DrawKey))
    return;
  renderer(BuildLines(keys->IsDown(GridKey)), world_->GetCamera().GetWorldToNDC());
}
