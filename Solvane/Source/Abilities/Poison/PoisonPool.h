#pragma once

// What a poison pool and a trail patch do to the players they touch. The rules travel with the
// pool or patch, which outlasts its owner's creature

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>
#include <map>
#include <string>

namespace Velmor::ECS
{
class Entity;
struct CollisionEventArgs;
} // namespace Velmor::ECS

/// One of the poison's verbs of that kind ("default" or "mark"; any other kind is "default")
const std::string& PickPoisonVerb(const std::string& kind);

/// Hurts each player inside every tickInterval from the moment of entering until leaving. The
/// owner's creature is spared, or with "Buff" healed; "Slow" slows victims for a while after
/// entering and until leaving; "Mark" keeps hurting a victim markTicks times after leaving
class PoisonPool : public Velmor::ECS::Component
{
public:
  PoisonPool();
  /// Takes the settings; the copy hurts nobody yet
  PoisonPool(const PoisonPool& other);
  ~PoisonPool() override;

  void OnInitialize() override;

  /// The owner's playerID
  int owner = -1;
  bool buff = false;
  bool slow = false;
  bool mark = false;
  float damagePerTick = 2.0f;
  Velmor::TimeSpan tickInterval{500};
  Velmor::TimeSpan slowTime{1500};
  float slowDivisor = 2.5f;
  Velmor::TimeSpan markInterval{3000};
  int markTicks = 6;

  /// Players inside now (by unique id)
  std::size_t GetInsideCount() const { return ticking_.size(); }

private:
  void onEnter(void* sender, Velmor::ECS::CollisionEventArgs* args);
  void onLeave(void* sender, Velmor::ECS::CollisionEventArgs* args);
  /// The player entity the pool acts on, or null
  Velmor::ECS::Entity* victimOf(Velmor::ECS::CollisionEventArgs* args, bool& isOwner) const;
  void tick(std::uint32_t victim, bool heals);

  // Each victim's damage timer, in the pool's timer group
  std::map<std::uint32_t, Velmor::TimerID> ticking_;
};

/// Hurts each other player it touches a little, and with "Contagion" infects them
class PoisonPatch : public Velmor::ECS::Component
{
public:
  PoisonPatch();
  PoisonPatch(const PoisonPatch& other) = default;
  ~PoisonPatch() override;

  void OnInitialize() override;

  int owner = -1;
  bool contagion = false;
  float damage = 0.1f;

private:
  void onContact(void* sender, Velmor::ECS::CollisionEventArgs* args);
};
