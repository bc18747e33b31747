#include <Velmor/Physics/Dynamics/Zone.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>

#include <cmath>

namespace Velmor::ECS
{
VELMOR_REGISTER_COMPONENT(AccelerationZone).Member("acceleration", &AccelerationZone::acceleration);
VELMOR_REGISTER_COMPONENT(Zone)
    .Member("type", &Zone::type)
    .Member("width", &Zone::halfWidth)
    .Member("height", &Zone::halfHeight);

Zone::Zone() : Component(ComponentRegistrar::ID<Zone>()) {}

void Zone::OnInitialize()
{
  transform = GetEntity()->GetTransform();
  // The transform may be initialised after this component
  if (transform != nullptr)
  {
    transform->UpdatePosition();
    transform->UpdateScale();
  }
  UpdateBounds();
}

void Zone::UpdateBounds()
{
  if (transform == nullptr)
    return;
  const Vector2 centre = transform->GetWorldPosition().XY();
  const Vector3& scale = transform->GetWorldScale();
  // A mirrored transform flips nothing about the box
  const Vector2 half(std::fabs(scale.x) * halfWidth, std::fabs(scale.y) * halfHeight);
  bounds = {centre - half, centre + half};
}

AccelerationZone::AccelerationZone() : Component(ComponentRegistrar::ID<AccelerationZone>()) {}
} // namespace Velmor::ECS
