#pragma once

#include <Abilities/Ability.h>

#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>
#include <vector>

namespace Velmor::ECS
{
class Entity;
class World;
} // namespace Velmor::ECS

/// What a dropped bomb turns into: the first of the mutations "Mine", "Spider" and "Stun" the
/// ability has, else a timed bomb
enum class BombDrop
{
  Timed,
  Mine,
  Spider,
  StunMine
};

/// A chain of up to chainMax bombs trailing the creature on rope joints. X or Space drops the last
/// one 1.5 creature radii ahead as a timed bomb, a mine, a spider bomb or a stun mine; the chain
/// regrows a bomb after each drop. Blasts hurt and push every other creature within the radius,
/// never the owner
class Bomb : public Ability
{
public:
  explicit Bomb(AbilityManager* manager);

  void OnAdded() override;
  void OnRemoved() override;

  /// Hangs one more bomb on the chain, unless it is full
  void AddChainBomb();
  /// What the bomb button does: nothing with an empty chain
  void Drop();
  BombDrop GetDropKind() const;

  /// Hurts and pushes every other player within the bomb's BombInfo radius, by distance
  static void Explode(Velmor::ECS::Entity* bomb, int owner);
  /// Stuns every other player within the radius for the bomb's StunComponent duration
  static void StunBlast(Velmor::ECS::Entity* bomb, int owner);
  /// The Bomb of the player's creature, while it lives
  static Bomb* Of(Velmor::ECS::World* world, int playerID);

  /// Unique ids of the chain's bombs, first (at the creature) to last
  const std::vector<std::uint32_t>& GetChain() const { return chain_; }
  /// The chain holds its full count
  bool IsChainFull() const { return static_cast<int>(chain_.size()) >= chainMax; }

  /// Timed bomb: drop to blast; also the regrowth after one and the spider bomb's hatching time
  Velmor::TimeSpan fuse{1000};
  Velmor::TimeSpan spiderRegrow{3500};
  Velmor::TimeSpan armDelay{500};
  Velmor::TimeSpan mineLife{8000};
  Velmor::TimeSpan flash{200};
  int chainMax = 3;
  /// The "BlastRadius" ring's scale: its radius in world units
  float blastScale = 20.0f;
  float blastRadiusSquared = 400.0f;
  float knockback = 100.0f;
  float blastDamage = 30.0f;
  // Bombs are drawn 3.2 across beside creatures of 12: a link keeps neighbours just apart
  float linkLength = 3.0f;
  int spiderCount = 4;
  float spiderLife = 8.0f;
  float spiderDamage = 1.5f;
  float stunSeconds = 3.0f;

private:
  void dropTimed(const Velmor::Vector2& at);
  void dropMine(const Velmor::Vector2& at, bool stuns);
  void dropSpiders(const Velmor::Vector2& at);
  void cheatRefill();
  /// An entity of the template named for the player's creature and owner, tinted in the team colour
  Velmor::ECS::Entity* make(const char* templateName);
  Velmor::ECS::Entity* makeRing(Velmor::ECS::Entity* bomb);

  std::vector<std::uint32_t> chain_;
  Velmor::SoundCue dropSound_{"event:/SFX/Player/Attacks/bombDrop"};
};
