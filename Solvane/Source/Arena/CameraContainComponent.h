#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Math/Vector2.h>

/// Marks an entity the match camera keeps in view. Registered as "CameraContainComponent"
/// ("padding": added on every side of the body's bounds)
class CameraContainComponent : public Velmor::ECS::Component
{
public:
  CameraContainComponent();

  Velmor::Vector2 padding{0.0f, 0.0f};

  static const Velmor::ECS::ComponentRegistration<CameraContainComponent> registration;
};
