#pragma once

// Components the abilities put on what they make, so that other abilities and the arena can tell
// a stunning thing, a mine, an area effect or a bomb from anything else

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>

namespace Velmor::ECS
{
class Entity;
}

/// Names the player entity whose ability made this entity (Ability::CreateEntity gives it). Kept
/// by unique id: the player's entity record may be taken by another entity once it is gone
class CreatorComponent : public Velmor::ECS::Component
{
public:
  CreatorComponent();
  explicit CreatorComponent(std::uint32_t creator);

  /// The creator's entity, or null once it is gone
  Velmor::ECS::Entity* FindCreator() const;

  /// Unique id of the player entity
  std::uint32_t creator = 0;
};

/// Whatever carries one stuns the players it touches for `duration` seconds (their Control reacts)
class StunComponent : public Velmor::ECS::Component
{
public:
  StunComponent();
  explicit StunComponent(float duration);

  float duration = 3.0f;
  /// Carried along with the stun; nothing reads it yet
  float extra = 0.0f;
};

/// Marks a mine (and the arena's debris): projectiles that pass through other shots pass through it
class MineComponent : public Velmor::ECS::Component
{
public:
  MineComponent();
};

/// Marks an area effect: projectiles that pass through other shots pass through it
class AOEComponent : public Velmor::ECS::Component
{
public:
  AOEComponent();

  float radius = 1.0f;
  float damage = 1.0f;
  int count = 1;
};

/// A dropped bomb's blast, or what a spider bomb hatches
class BombInfo : public Velmor::ECS::Component
{
public:
  BombInfo();
  /// A timed bomb, a mine or a stun mine
  BombInfo(float radiusSquared, float damage, float knockback, Velmor::TimeSpan flash);
  /// A spider bomb
  static BombInfo* Spiders(int count, float life, float damage);

  float radiusSquared = 0.0f;
  float damage = 0.0f;
  float knockback = 0.0f;
  Velmor::TimeSpan flash;
  int spiderCount = 0;
  /// Seconds
  float spiderLife = 0.0f;
  float spiderDamage = 0.0f;
};
