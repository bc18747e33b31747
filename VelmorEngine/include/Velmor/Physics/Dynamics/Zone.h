#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Physics/Collision/AABB.h>

#include <cstdint>

namespace Velmor::ECS
{
class Transform;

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
} // namespace Velmor::ECS
