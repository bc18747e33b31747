#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Entity/Systems/FilterSystem.h>
#include <Velmor/Math/Vector3.h>

namespace Velmor::ECS
{
class RigidBody2D;

/// Marks a body that its transform parent carries: the body gets the velocity of that motion,
/// so contacts see it, while the simulation leaves its position to the parent. Registered as
/// "KinematicChild"
class KinematicChild : public Component
{
public:
  KinematicChild();
  KinematicChild(const KinematicChild&) = default;

  /// Takes the entity's world position
  void OnInitialize() override;

  /// World position at the last frame
  Vector3 lastPosition;
};

/// Gives each kinematic child's body the velocity of its last frame's motion. A frame without
/// time (delta time 0) keeps the velocity and only takes the new position
class KinematicChildSystem : public FilterSystem
{
public:
  explicit KinematicChildSystem(World* world);

  void Begin() override;
  void Process(Entity* entity) override;

protected:
  /// The pass, straight over the members' rows
  void ProcessMembers() override;

private:
  void follow(Entity* entity, KinematicChild& child, RigidBody2D& body) const;

  float deltaTime_ = 0.0f;
};
} // namespace Velmor::ECS
