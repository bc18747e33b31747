#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Utilities/EventDispatcher.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace Velmor
{
class ParticleEmitter;
}

namespace Velmor::ECS
{
class Entity;
class Transform;
struct CollisionEventArgs;
} // namespace Velmor::ECS

/// The arena, built around the level root (the entity tagged "Level_1") once the world is loaded:
/// the glass, two layers of solution, a drifting haze, the four boundary walls and the lethal ring
/// outside them. It keeps floaters crossing the solution and froth bubbling at its rim, and stirs
/// the froth for a while after every death. Named by the arena's world file ("MapSystem")
class MapSystem : public Velmor::ECS::EntitySystem
{
public:
  /// How long the froth stays stirred after the latest death
  static constexpr Velmor::TimeSpan StirDuration{5000};
  /// The froth's middle radius, calm and stirred
  static constexpr float CalmFroth = 2.0f;
  static constexpr float StirredFroth = 5.0f;
  /// Whatever the creature's health
  static constexpr float DeathRingDamage = 1e10f;

  explicit MapSystem(Velmor::ECS::World* world);

  void OnInitialize() override;
  void OnRemove() override;

  /// A death in the match: the froth is stirred until StirDuration after the latest one
  void Stir();
  bool IsStirred() const { return stirred_; }
  /// The froth emitters alive now, by their entity's unique id
  std::map<std::uint32_t, Velmor::ParticleEmitter*> GetFrothEmitters() const;

  /// Where a floater enters or leaves the solution: a ray along `direction` from a random point
  /// 10 units from the solution's centre meets the solution's box here
  Velmor::Vector2 EdgePoint(const Velmor::Vector2& direction) const;

private:
  void onWorldLoaded(void* sender, Velmor::EventArgs* args);
  void onDeathRingTouched(void* sender, Velmor::ECS::CollisionEventArgs* args);

  void buildArena();
  void driftHaze();
  void spawnFloater();
  void frothBatch();
  void setFrothRadius(float radius);
  /// The entity holding the tag; its absence is an assertion that names the tag
  Velmor::ECS::Entity& tagged(const std::string& tag) const;

  // The froth emitters' entities by unique id: a deleted entity's record is recycled, so each use
  // looks them up again and forgets those gone
  std::set<std::uint32_t> frothIds_;
  bool stirred_ = false;
  Velmor::TimerID stirTimer_;
  Velmor::TweenID hazeTween_;
  /// Where the haze drifts next, turned a little each leg
  float hazeAngle_ = 0.1f;
  std::uint32_t deathRing_ = 0;
};
