#pragma once

// Projectiles of Shoot, Scattershot and Synapsis: an entity from a template, marked with its
// shooter, launched with a velocity and a random spin, hurting what it touches

#include <Velmor/Math/Vector2.h>

#include <string>

namespace Velmor::ECS
{
class Entity;
class World;
} // namespace Velmor::ECS

struct PlayerInformation;

enum class ProjectileContact
{
  /// Hurts anything with health; a shot of another player's cancels nothing (Shoot)
  Default,
  /// Passes through other projectiles, mines and explosions (Scattershot, Synapsis)
  PassThrough
};

/// The projectile at the world position, flying with the velocity, coloured for its shooter
Velmor::ECS::Entity* CreateProjectile(Velmor::ECS::World* world, const PlayerInformation& shooter,
                                      const std::string& templateName, const Velmor::Vector2& velocity,
                                      const Velmor::Vector2& position, ProjectileContact contact);

/// One of "shot", "popped", "put a hole in"
const std::string& PickShotVerb();
