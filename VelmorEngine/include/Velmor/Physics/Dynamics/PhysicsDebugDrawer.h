#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Math/Color.h>
#include <Velmor/Math/Matrix3.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Physics/Collision/Ray.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>
#include <vector>

namespace Velmor::ECS
{
class Entity;
struct EntityEventArgs;

/// Draws bodies, colliders, joints, raycasts and zones over the world while switched on (the game
/// binds a debug key to Toggle). Registered as "PhysicsDebugDrawer", priority −1001
class PhysicsDebugDrawer : public EntitySystem
{
public:
  enum class Mode
  {
    Off,
    On,
    Details
  };

  struct Line
  {
    Vector2 from;
    Vector2 to;
    Color color;
  };

  /// Segments of an ellipse's outline
  static constexpr int EllipseSegments = 32;

  explicit PhysicsDebugDrawer(World* world);

  /// Tracks entities through the entity manager's events (also those that get a body or a zone
  /// after they were announced) and draws on SM_DRAW
  void OnInitialize() override;
  void OnRemove() override;

  Mode GetMode() const { return mode_; }
  void SetMode(Mode mode) { mode_ = mode; }
  /// Off → on → details → off
  void Toggle();

  /// While on, keeps a raycast hit until the next draw
  void AddRaycast(const RaycastResult& result, const Ray& ray);
  std::size_t GetRaycastCount() const { return raycasts_.size(); }

  /// The picture in world units, in drawing order (whatever the mode)
  std::vector<Line> BuildLines();

  const std::vector<Entity*>& GetTrackedBodies() const { return bodies_; }
  const std::vector<Entity*>& GetTrackedZones() const { return zones_; }

  /// Draws lines through a world-to-NDC matrix
  using LineRenderer = void (*)(const std::vector<Line>& lines, const Matrix3& worldToNDC);
  /// What the drawer draws with; the window installs DrawLines while its context exists, and
  /// without one nothing is drawn
  static void SetLineRenderer(LineRenderer renderer);
  /// The installed renderer, or null; other debug drawings (the game's own) draw through it too
  static LineRenderer GetLineRenderer();
  /// The OpenGL line renderer: draws the lines through the matrix and resets the colour to white.
  /// Does nothing without a current GL context
  static void DrawLines(const std::vector<Line>& lines, const Matrix3& worldToNDC);

private:
  struct Raycast
  {
    Ray ray;
    RaycastResult result;
  };

  void onEntityAdded(void* sender, EntityEventArgs* args);
  void onComponentAdded(void* sender, EntityEventArgs* args);
  void track(Entity* entity);
  void onEntityRemoved(void* sender, EntityEventArgs* args);
  void onDraw(void* sender, EventArgs* args);

  Mode mode_ = Mode::Off;
  std::vector<Entity*> bodies_;
  std::vector<Entity*> zones_;
  std::vector<Raycast> raycasts_;
};
} // namespace Velmor::ECS
