#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Entity/Systems/FilterSystem.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Physics/Collision/AABB.h>

#include <cstdint>
#include <vector>

namespace Velmor::ECS
{
class Transform;
struct EntityEventArgs;

/// A box around an entity for the zone system; the type's meaning belongs to the game. Registered
/// as "Zone" with "type", "width" and "height" (half extents, scaled by the transform)
class Zone : public Component
{
public:
  Zone();
  Zone(const Zone&) = default;

  void OnInitialize() override;
  /// Centre = the transform's world position; half extents = world scale × half width and height
  void UpdateBounds();
  /// Touching counts
  bool Overlaps(const AABB& box) const { return bounds.Overlaps(box); }

  std::int32_t type = 0;
  float halfWidth = 1.0f;
  float halfHeight = 1.0f;
  AABB bounds{};
  Transform* transform = nullptr;
};

/// The acceleration that the zone system gives bodies inside the entity's zone. Registered as
/// "AccelerationZone"
class AccelerationZone : public Component
{
public:
  AccelerationZone();
  AccelerationZone(const AccelerationZone&) = default;

  Vector2 acceleration;
};

/// Applies the zones: in each update, every body whose box overlaps a zone's box gets what the
/// zone's type stands for. Type 0 accelerates the body by the entity's AccelerationZone; a type
/// without a handler is an assertion. Created in every world, priority −59
class ZoneSystem : public FilterSystem
{
public:
  /// What a zone of one type does to a body inside it
  using Handler = void (*)(Entity* zone, Entity* body);

  explicit ZoneSystem(World* world);

  /// Also follows the bodies of the world and fills the handler table
  void OnInitialize() override;
  void OnRemove() override;
  void Process(Entity* zone) override;

  /// The entities with a RigidBody2D, in order of arrival
  const std::vector<Entity*>& GetBodies() const { return bodies_; }

private:
  void onEntityAdded(void* sender, EntityEventArgs* args);
  void onBodyAdded(void* sender, EntityEventArgs* args);
  void onEntityLeft(void* sender, EntityEventArgs* args);
  void track(Entity* entity);

  std::vector<Entity*> bodies_;
  /// Indexed by the zone's type
  std::vector<Handler> handlers_;
};
} // namespace Velmor::ECS
