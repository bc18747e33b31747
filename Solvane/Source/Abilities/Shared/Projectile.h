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
  /// Hurts anything with health; shots of the same player pass through each other (Shoot)
  Default,
  /// Passes through every projectile, mine and explosion (Scattershot, Synapsis)
  PassThrough
};

/// The projectile at the world position, flying with the velocity, coloured for its shooter
Velmor::ECS::Entity* CreateProjectile(Velmor::ECS::World* world, const PlayerInformation& shooter,
                                      const std::string& templateName, const Velmor::Vector2& velocity,
                                      const Velmor::Vector2& position, ProjectileContact contact);

/// Where a creature's shots leave it (0.1 local units ahead of its centre) and which way they fly
struct Muzzle
{
  Velmor::Vector2 position;
  /// Unit length, along the creature's facing
  Velmor::Vector2 direction;
};
Muzzle GetMuzzle(const Velmor::ECS::Entity& creature);

/// A "DefaultProjectile" of the player fired from the creature: it never touches the creature's
/// body and carries the player's damage with a shot verb
Velmor::ECS::Entity* FireShot(Velmor::ECS::Entity& creature, const PlayerInformation& shooter,
                              const Velmor::Vector2& velocity, const Velmor::Vector2& position, float damage,
                              ProjectileContact contact);
