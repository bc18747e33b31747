#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Physics/Collision/AABB.h>
#include <Velmor/Physics/Collision/Manifold.h>
#include <Velmor/Physics/Collision/Ray.h>
#include <Velmor/Physics/Dynamics/LayerMask.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Velmor
{
class DistanceJoint;
class Joint;
} // namespace Velmor

namespace Velmor::ECS
{
class BroadPhase;
class Entity;
class PhysicsDebugDrawer;
class RigidBody2D;
struct EntityEventArgs;

/// Entity events raised on both bodies' entities, with CollisionEventArgs
enum CollisionEvent
{
  CollisionStarted = 0,
  CollisionPersisted = 1,
  CollisionEnded = 2
};

struct CollisionEventArgs : EventArgs
{
  Entity* other = nullptr;
  /// The first contact's position; (0, 0) when the collision ended
  Vector2 point;
};

/// What a ray cast looks at. The default is today's single cast: every body on every layer, ghosts
/// included. Set only what differs:
///   RaycastOptions options;
///   options.skip = {owner};
///   options.ghosts = false;
struct RaycastOptions
{
  /// Bodies on other layers let the ray through
  LayerMask mask;
  /// Bodies the ray passes through, by their entity or one of their colliders' (a shot's owner,
  /// what it hit already)
  std::vector<const Entity*> skip;
  /// Whether ghost bodies (they report contacts but never block bodies) stop rays as well
  bool ghosts = true;
};

/// The world's physics: once per update it finds the contacts of every pair of bodies whose layers
/// allow it, reports collision events, resolves the contacts with sequential impulses and moves
/// the bodies. It also answers raycasts, keeps pairs that must not collide and owns the joints.
/// Registered as "Simulation", priority −50
class Simulation : public EntitySystem
{
public:
  /// Lower entity id, higher entity id
  using PairKey = std::pair<std::uint32_t, std::uint32_t>;

  static constexpr int Iterations = 15;
  /// The longest step: a slower frame slows the simulation down
  static constexpr float MaxStepTime = 0.016666668f;

  explicit Simulation(World* world);
  /// Deletes the joints
  ~Simulation() override;

  /// Subscribes to component changes and SM_UPDATE, takes the bodies that exist already and finds
  /// the world's debug drawer
  void OnInitialize() override;
  void OnRemove() override;

  /// One step of dt seconds: contacts and events, forces, the solver, positions, joints
  void Step(float dt);

  /// The nearest hit of the ray on the bodies the options accept; with none, false and `result.t`
  /// is the ray's maximum. Of bodies hit at the same point the one added first wins. A ray that
  /// starts inside a body meets it where it leaves it
  bool Raycast(RaycastResult& result, const Ray& ray, const RaycastOptions& options = {});
  /// The same, on the bodies of the mask's layers
  bool Raycast(RaycastResult& result, const Ray& ray, const LayerMask& mask);
  /// Every body the ray meets, once each at its nearest hit, nearest first (ties in the order the
  /// bodies were added)
  std::vector<RaycastResult> RaycastAll(const Ray& ray, const RaycastOptions& options = {});

  /// Adds (or with false removes) a pair that never collides, whatever its layers
  void SetIgnoreCollision(const Entity* a, const Entity* b, bool ignore);
  bool IsIgnoringCollision(const Entity* a, const Entity* b) const;

  /// The simulation owns the joint; it goes when either body goes
  DistanceJoint* CreateDistanceJoint(RigidBody2D* a, RigidBody2D* b, float length, bool rope);

  /// In the order their components were added
  const std::vector<RigidBody2D*>& GetBodies() const { return bodies_; }
  const std::vector<Joint*>& GetJoints() const { return joints_; }
  const std::map<PairKey, Manifold>& GetManifolds() const { return manifolds_; }
  /// dt of the current (or last) step
  float GetStepTime() const { return stepTime_; }

  /// Candidate pairs come from a grid of the bodies' boxes; with true every pair is tested, the
  /// reference the grid must match. For tests and measurements
  void SetTestAllPairs(bool all) { testAllPairs_ = all; }
  bool IsTestingAllPairs() const { return testAllPairs_; }

private:
  friend class RigidBody2D;

  void onComponentAdded(void* sender, EntityEventArgs* args);
  void onComponentRemoved(void* sender, EntityEventArgs* args);
  void onUpdate(void* sender, EventArgs* args);
  void addBody(RigidBody2D* body);
  void removeBody(RigidBody2D* body);
  void compact();
  // A body's box changed; in the middle of the contact search its pairs are searched again
  void onBoundsChanged(RigidBody2D* body);

  void detectContacts();
  void findCandidatePairs(std::uint32_t count);
  bool isFlagged(std::uint32_t index) const;
  std::uint32_t nextFlagged(std::uint32_t after) const;
  void processPair(std::uint32_t i, std::uint32_t j);
  bool isIgnored(std::uint32_t a, std::uint32_t b) const;
  void raise(CollisionEvent event, RigidBody2D* first, RigidBody2D* second, const Vector2& point);
  void pushOut(RigidBody2D* a, RigidBody2D* b);
  // The body's nearest hit, if the options accept it and the ray meets it
  bool raycastBody(RigidBody2D* body, const Ray& ray, const RaycastOptions& options,
                   RaycastResult& hit) const;
  void integratePositions(float dt);

  std::vector<RigidBody2D*> bodies_;
  std::vector<Joint*> joints_;
  std::map<PairKey, Manifold> manifolds_;
  float stepTime_ = 0.0f;
  PhysicsDebugDrawer* debugDrawer_ = nullptr;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> ignored_;

  bool testAllPairs_ = false;
  // Set while a step runs: removed bodies leave a hole until the step ends
  bool stepping_ = false;
  bool holes_ = false;
  // Set while contacts are searched; bodies below `detectCount_` that move in that time are flagged
  bool detecting_ = false;
  std::uint32_t detectCount_ = 0;
  std::vector<std::uint32_t> flagged_;
  std::unique_ptr<BroadPhase> broadPhase_;
  std::vector<std::uint32_t> rowStart_;
  std::vector<std::uint64_t> sortedPairs_;
  // Candidate pairs as (lower index << 32 | higher index), in the all-pairs order
  std::vector<std::uint64_t> pairs_;
  std::vector<Contact> scratch_;
  std::vector<Manifold*> solving_;
};
} // namespace Velmor::ECS
