#include <Arena/CameraController.h>

#include <Arena/CameraContainComponent.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <algorithm>
#include <limits>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(CameraController, true);

CameraController::CameraController(World* world) : FilterSystem(world, -51)
{
  filter_.All<RigidBody2D, CameraContainComponent>();
}

void CameraController::Begin()
{
  if (GetMemberCount() == 0)
  {
    // Nothing to follow: a fixed view of the middle of the arena
    boxMinimum_ = Vector2(-50.0f, -50.0f);
    boxMaximum_ = Vector2(50.0f, 50.0f);
    return;
  }
  const float big = std::numeric_limits<float>::max();
  boxMinimum_ = Vector2(big, big);
  boxMaximum_ = Vector2(-big, -big);
}

void CameraController::Process(Entity* entity)
{
  const AABB& bounds = entity->GetComponent<RigidBody2D>()->GetBounds();
  const Vector2& padding = entity->GetComponent<CameraContainComponent>()->padding;
  boxMinimum_.x = std::min(boxMinimum_.x, bounds.min.x - padding.x);
  boxMinimum_.y = std::min(boxMinimum_.y, bounds.min.y - padding.y);
  boxMaximum_.x = std::max(boxMaximum_.x, bounds.max.x + padding.x);
  boxMaximum_.y = std::max(boxMaximum_.y, bounds.max.y + padding.y);
}

void CameraController::End()
{
  float zoom = 0.0f;
  Vector2 centre;
  frame(zoom, centre);
  Camera& camera = world_->GetCamera();
  camera.SetTargetZoom(zoom);
  camera.SetTargetPosition(centre);
}

void CameraController::Snap()
{
  // The frame's own update reads the window's size; a snap must not wait for it
  world_->GetCamera().Update(0.0f);
  Begin();
  for (Entity* entity : GetMembers())
    Process(entity);
  float zoom = 0.0f;
  Vector2 centre;
  frame(zoom, centre);
  Camera& camera = world_->GetCamera();
  camera.SetZoom(zoom);
  camera.SetTargetZoom(zoom);
  camera.SetPosition(centre);
  camera.SetTargetPosition(centre);
  camera.Update(0.0f);
}

void CameraController::frame(float& zoom, Vector2& centre) const
{
  Vector2 extent = boxMaximum_ - boxMinimum_;
  // The zoom is the extent of the window's longer side: the shorter side must still hold the box.
  // A window with no area (minimised) keeps the box as it is
  const Vector2& window = world_->GetCamera().GetWindowSize();
  if (window.x > 0.0f && window.y > 0.0f)
  {
    if (window.x > window.y)
      extent.y *= window.x / window.y;
    else
      extent.x *= window.y / window.x;
  }
  zoom = std::max(extent.x, extent.y);
  centre = boxMinimum_ + (boxMaximum_ - boxMinimum_) * 0.5f;
}
