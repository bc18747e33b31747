/*
 * Collects debug line segments for the physics world and hands them to a registered renderer on
 * each draw event. It tracks entities with a RigidBody2D or a Zone, filled from entity-added and
 * component-added events and emptied on removal. Raycasts are queued only while drawing is on and
 * are cleared after every draw. BuildLines outlines colliders (red while touching) and centres of
 * mass, adds bounds in Details mode, and draws distance-joint anchor lines, rays and zone boxes.
 * The renderer is one function pointer, set through SetLineRenderer.
 */
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Collision/Shapes/Polygon.h>
#include <Velmor/Physics/Dynamics/Joints/DistanceJoint.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Physics/Dynamics/Zone.h>

#include <algorithm>
#include <cmath>

namespace Velmor::ECS
{
VELMOR_REGISTER_SYSTEM(PhysicsDebugDrawer, true);

namespace
{
const Color White(1.0f, 1.0f, 1.0f);
const Color Red(1.0f, 0.0f, 0.0f);
const Color Green(0.0f, 1.0f, 0.0f);
const Color Blue(0.0f, 0.0f, 1.0f);
const Color Cyan(0.0f, 1.0f, 1.0f);
const Color Yellow(1.0f, 1.0f, 0.0f);
const Color LightBlue(0.0f, 0.4f, 1.0f);
constexpr float CrossHalfSize = 0.2f;
constexpr float NormalLength = 0.2f;

void AddBox(std::vector<PhysicsDebugDrawer::Line>& lines, const AABB& box, const Color& color)
{
  // Corners go in order around the box; the fourth edge wraps back to min.
  const Vector2 corners[4] = {box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}};
  for (int i = 0; i < 4; ++i)
    lines.push_back({corners[i], corners[(i + 1) % 4], color});
}

void AddCollider(std::vector<PhysicsDebugDrawer::Line>& lines, const Collider& collider)
{
  // Nested colliders are drawn first. A collider without a shape adds only its children's lines.
  for (const Collider* child : collider.children)
    AddCollider(lines, *child);
  if (collider.shape == nullptr)
    return;
  const Color& color = collider.touching ? Red : White;
  if (collider.shape->GetKind() == Shape::EllipseKind)
  {
    const Ellipse& ellipse = static_cast<const Ellipse&>(*collider.shape);
    const float c = std::cos(ellipse.GetRotation());
    const float s = std::sin(ellipse.GetRotation());
    // Scales a unit-circle point by the radii, rotates it by the ellipse's rotation and offsets it
    // by the centre. k = EllipseSegments gives angle 2π, which closes the outline at the first
    // point.
    auto point = [&](int k)
    {
      const float angle =
          Math::TwoPi * static_cast<float>(k) / static_cast<float>(PhysicsDebugDrawer::EllipseSegments);
      const Vector2 local(ellipse.GetRadii().x * std::cos(angle), ellipse.GetRadii().y * std::sin(angle));
      return ellipse.GetCentre() + Vector2(local.x * c - local.y * s, local.x * s + local.y * c);
    };
    for (int k = 0; k < PhysicsDebugDrawer::EllipseSegments; ++k)
      lines.push_back({point(k), point(k + 1), color});
    return;
  }
  // Every other shape is drawn as a polygon: each edge, plus a green normal 0.2 long from its
  // midpoint.
  const Polygon& polygon = static_cast<const Polygon&>(*collider.shape);
  const std::vector<Vector2>& vertices = polygon.GetWorldVertices();
  const std::vector<Vector2>& normals = polygon.GetWorldNormals();
  for (const Polygon::Edge& edge : polygon.GetEdges())
  {
    const Vector2& from = vertices[edge.vertex];
    const Vector2& to = vertices[edge.next];
    lines.push_back({from, to, color});
    const Vector2 middle = (from + to) * 0.5f;
    lines.push_back({middle, middle + normals[edge.normal] * NormalLength, Green});
  }
}
} // namespace

PhysicsDebugDrawer::PhysicsDebugDrawer(World* world) : EntitySystem(world, -1001) {}

void PhysicsDebugDrawer::OnInitialize()
{
  EntityManager* entities = world_->GetEntityManager();
  entities->Connect(EM_ENTITY_ADDED, this, &PhysicsDebugDrawer::onEntityAdded);
  entities->Connect(EM_COMPONENT_ADDED, this, &PhysicsDebugDrawer::onComponentAdded);
  entities->Connect(EM_ENTITY_REMOVED, this, &PhysicsDebugDrawer::onEntityRemoved);
  // Each connection here is undone in OnRemove with the same handler.
  world_->GetSystemManager()->Connect(SM_DRAW, this, &PhysicsDebugDrawer::onDraw);
}

void PhysicsDebugDrawer::OnRemove()
{
  EntityManager* entities = world_->GetEntityManager();
  entities->Disconnect(EM_ENTITY_ADDED, this, &PhysicsDebugDrawer::onEntityAdded);
  entities->Disconnect(EM_COMPONENT_ADDED, this, &PhysicsDebugDrawer::onComponentAdded);
  entities->Disconnect(EM_ENTITY_REMOVED, this, &PhysicsDebugDrawer::onEntityRemoved);
  world_->GetSystemManager()->Disconnect(SM_DRAW, this, &PhysicsDebugDrawer::onDraw);
}

void PhysicsDebugDrawer::Toggle()
{
  // Cycles Off → On → Details → Off.
  mode_ = mode_ == Mode::Off ? Mode::On : (mode_ == Mode::On ? Mode::Details : Mode::Off);
}

void PhysicsDebugDrawer::AddRaycast(const RaycastResult& result, const Ray& ray)
{
  // Rays reported while Off are dropped, so nothing builds up while nothing is drawn.
  if (mode_ != Mode::Off)
    raycasts_.push_back({ray, result});
}

void PhysicsDebugDrawer::onEntityAdded(void*, EntityEventArgs* args)
{
  track(args->entity);
}

void PhysicsDebugDrawer::onComponentAdded(void*, EntityEventArgs* args)
{
  // Entities being built are announced whole by EM_ENTITY_ADDED
  if (args->entity->GetState() == Entity::StateActive && args->entity->GetTransform() != nullptr)
    track(args->entity);
}

void PhysicsDebugDrawer::track(Entity* entity)
{
  // The find keeps an entity listed once, even when both added events reach it.
  if (entity->HasComponent<RigidBody2D>() &&
      std::find(bodies_.begin(), bodies_.end(), entity) == bodies_.end())
    bodies_.push_back(entity);
  if (entity->HasComponent<Zone>() && std::find(zones_.begin(), zones_.end(), entity) == zones_.end())
    zones_.push_back(entity);
}

void PhysicsDebugDrawer::onEntityRemoved(void*, EntityEventArgs* args)
{
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), args->entity), bodies_.end());
  zones_.erase(std::remove(zones_.begin(), zones_.end(), args->entity), zones_.end());
}

std::vector<PhysicsDebugDrawer::Line> PhysicsDebugDrawer::BuildLines()
{
  std::vector<Line> lines;
  for (Entity* entity : bodies_)
  {
    RigidBody2D* body = entity->GetComponent<RigidBody2D>();
    if (body == nullptr)
      continue;
    for (const Collider* collider : body->GetColliders())
      AddCollider(lines, *collider);
    const Vector2 centre = body->GetWorldCenter();
    lines.push_back({centre - Vector2(CrossHalfSize, 0.0f), centre + Vector2(CrossHalfSize, 0.0f), Blue});
    lines.push_back({centre - Vector2(0.0f, CrossHalfSize), centre + Vector2(0.0f, CrossHalfSize), Blue});
    if (mode_ == Mode::Details)
      AddBox(lines, body->GetBounds(), Yellow);
  }
  // Joints are drawn only when a Simulation system exists, and only DistanceJoints among them.
  if (Simulation* simulation = world_->GetSystemManager()->GetSystem<Simulation>())
    for (Joint* joint : simulation->GetJoints())
      if (DistanceJoint* distance = dynamic_cast<DistanceJoint*>(joint))
        lines.push_back({distance->GetWorldAnchorA(), distance->GetWorldAnchorB(), Green});
  for (const Raycast& raycast : raycasts_)
  {
    // Light blue runs from the ray's start to the hit, and white runs on to the ray's maximum.
    const Vector2 hit = raycast.ray.PointAt(raycast.result.t);
    lines.push_back({raycast.ray.start, hit, LightBlue});
    lines.push_back({hit, raycast.ray.PointAt(raycast.ray.maximum), White});
  }
  for (Entity* entity : zones_)
    if (const Zone* zone = entity->GetComponent<Zone>())
      AddBox(lines, zone->bounds, Cyan);
  return lines;
}

namespace
{
// One renderer shared by every drawer; while it is null, nothing is rendered.
PhysicsDebugDrawer::LineRenderer lineRenderer = nullptr;
} // namespace

void PhysicsDebugDrawer::SetLineRenderer(LineRenderer renderer)
{
  lineRenderer = renderer;
}

PhysicsDebugDrawer::LineRenderer PhysicsDebugDrawer::GetLineRenderer()
{
  return lineRenderer;
}

void PhysicsDebugDrawer::onDraw(void*, EventArgs*)
{
  if (mode_ != Mode::Off && lineRenderer != nullptr)
    lineRenderer(BuildLines(), world_->GetCamera().GetWorldToNDC());
  // Rays are cleared on every draw event, rendered or not, so each frame shows only its own.
  raycasts_.clear();
}
} // namespace Velmor::ECS
