/*
 * Runs a 2D rigid-body step on each world update, over a list of bodies kept in step with
 * RigidBody2D components being added and removed. Each step detects contacts, turns forces into
 * velocities, solves contact manifolds and joints over several iterations, then moves bodies.
 * Detection either tests every index pair or replays broad-phase candidates in the same i<j order,
 * and it also tests bodies whose bounds change mid-search against all later bodies. Manifolds are
 * keyed by entity-id pairs and persist across steps, which produces started, persisted and ended
 * collision events on both entities. Bodies removed during a step leave null holes so indices stay
 * valid until the step ends.
 */
#include <Velmor/Physics/Dynamics/Simulation.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Shape.h>
#include <Velmor/Physics/Dynamics/Joints/DistanceJoint.h>
#include <Velmor/Physics/Dynamics/KinematicChild.h>
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Utilities/Assert.h>

#include "Physics/Dynamics/BroadPhase.h"
#include "Physics/Dynamics/ContactSolver.h"

#include <algorithm>
#include <cmath>

namespace Velmor::ECS
{
VELMOR_REGISTER_SYSTEM(Simulation, true);

namespace
{
// Children are visited before their parent, recursing to any depth, so every collider in each tree
// is reached.
template <typename Visit> void ForEachCollider(const std::vector<Collider*>& colliders, Visit&& visit)
{
  for (Collider* collider : colliders)
  {
    ForEachCollider(collider->children, visit);
    visit(collider);
  }
}

// True when any corner coordinate is NaN; infinite coordinates do not count.
bool IsWild(const AABB& box)
{
  return std::isnan(box.min.x) || std::isnan(box.min.y) || std::isnan(box.max.x) || std::isnan(box.max.y);
}

// Walks up from the collider's own transform to the first transform that belongs to an entity;
// null if none on the chain does.
Entity* EntityOf(Collider* collider)
{
  for (Transform* transform = &collider->transform; transform != nullptr; transform = transform->GetParent())
    if (Entity* entity = transform->GetEntity())
      return entity;
  return nullptr;
}
} // namespace

Simulation::Simulation(World* world) : EntitySystem(world, -50), broadPhase_(std::make_unique<BroadPhase>())
{
}

// Joints are owned and deleted here; bodies are not owned, only unlinked so they stop pointing at
// this simulation.
Simulation::~Simulation()
{
  for (Joint* joint : joints_)
    delete joint;
  for (RigidBody2D* body : bodies_)
    if (body != nullptr)
      body->simulation_ = nullptr;
}

void Simulation::OnInitialize()
{
  EntityManager* entities = world_->GetEntityManager();
  entities->Connect(EM_COMPONENT_ADDED, this, &Simulation::onComponentAdded);
  entities->Connect(EM_COMPONENT_REMOVED, this, &Simulation::onComponentRemoved);
  world_->GetSystemManager()->Connect(SM_UPDATE, this, &Simulation::onUpdate);
  // May be null when no debug drawer system exists; the raycast methods check before drawing.
  debugDrawer_ = world_->GetSystemManager()->GetSystem<PhysicsDebugDrawer>();
  // A simulation added to a running world takes the bodies that are there
  for (Entity* entity : entities->GetActiveEntities())
    if (RigidBody2D* body = entity->GetComponent<RigidBody2D>())
      addBody(body);
}

void Simulation::OnRemove()
{
  EntityManager* entities = world_->GetEntityManager();
  entities->Disconnect(EM_COMPONENT_ADDED, this, &Simulation::onComponentAdded);
  entities->Disconnect(EM_COMPONENT_REMOVED, this, &Simulation::onComponentRemoved);
  world_->GetSystemManager()->Disconnect(SM_UPDATE, this, &Simulation::onUpdate);
  debugDrawer_ = nullptr;
}

void Simulation::onComponentAdded(void*, EntityEventArgs* args)
{
  if (args->component != nullptr && args->component->GetTypeID() == ComponentTypeInfo<RigidBody2D>::id)
    addBody(static_cast<RigidBody2D*>(args->component));
}

void Simulation::onComponentRemoved(void*, EntityEventArgs* args)
{
  if (args->component != nullptr && args->component->GetTypeID() == ComponentTypeInfo<RigidBody2D>::id)
    removeBody(static_cast<RigidBody2D*>(args->component));
}

// Non-positive or NaN deltas become a zero step, because the comparison with zero fails; a long
// frame runs as one step of MaxStepTime, not several.
void Simulation::onUpdate(void*, EventArgs* args)
{
  const float step = static_cast<UpdateArgs*>(args)->deltaTime;
  Step(step > 0.0f ? (step < MaxStepTime ? step : MaxStepTime) : 0.0f);
}

// index_ always equals the body's position in bodies_; the early return keeps a body from being
// listed twice.
void Simulation::addBody(RigidBody2D* body)
{
  if (body->simulation_ == this)
    return;
  body->simulation_ = this;
  body->index_ = static_cast<std::uint32_t>(bodies_.size());
  bodies_.push_back(body);
}

void Simulation::removeBody(RigidBody2D* body)
{
  // A body that belongs to no simulation, or to another one, is left alone.
  if (body->simulation_ != this)
    return;
  // The other body hears nothing: a removed body ends no collision
  for (auto it = manifolds_.begin(); it != manifolds_.end();)
    if (it->second.bodyA == body || it->second.bodyB == body)
      it = manifolds_.erase(it);
    else
      ++it;
  // Joints touching the body are deleted, so any pointer CreateDistanceJoint returned for them is
  // no longer valid.
  for (auto it = joints_.begin(); it != joints_.end();)
    if ((*it)->Involves(body))
    {
      delete *it;
      it = joints_.erase(it);
    }
    else
      ++it;
  body->simulation_ = nullptr;
  // During a step the indices of the others must hold; the hole closes when the step ends
  if (stepping_)
  {
    bodies_[body->index_] = nullptr;
    holes_ = true;
    return;
  }
  // Outside a step the slot is erased and later bodies are renumbered: removing index 1 of 4 moves
  // indices 2 and 3 down to 1 and 2.
  bodies_.erase(bodies_.begin() + body->index_);
  for (std::size_t i = body->index_; i < bodies_.size(); ++i)
    bodies_[i]->index_ = static_cast<std::uint32_t>(i);
}

// Drops the null holes while keeping the relative order, then renumbers every body from zero.
void Simulation::compact()
{
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    bodies_[i]->index_ = static_cast<std::uint32_t>(i);
  holes_ = false;
}

// Only bodies present when detection began (index below detectCount_) are flagged; flagged_ stays
// sorted and free of duplicates so lookups can binary search.
void Simulation::onBoundsChanged(RigidBody2D* body)
{
  if (!detecting_ || body->index_ >= detectCount_)
    return;
  auto at = std::lower_bound(flagged_.begin(), flagged_.end(), body->index_);
  if (at == flagged_.end() || *at != body->index_)
    flagged_.insert(at, body->index_);
}

// stepping_ is raised first so removals made by collision handlers during detection leave holes
// instead of shifting indices.
void Simulation::Step(float dt)
{
  stepping_ = true;
  stepTime_ = dt;
  detectContacts();

  for (RigidBody2D* body : bodies_)
    if (body != nullptr && body->bodyType_ == BodyType::Dynamic)
    {
      // Velocity gains force times inverse mass times dt: force (0,-20), inverse mass 0.5 and dt
      // 0.1 add (0,-1).
      body->setVelocity(body->velocity_ + body->force_ * body->inverseMass_ * dt);
      body->SetAngularVelocity(body->angularVelocity_ + body->torque_ * body->inverseInertia_ * dt);
    }

  // A zero step gives a zero inverse instead of an infinity.
  const float inverseDt = dt > 0.0f ? 1.0f / dt : 0.0f;
  solving_.clear();
  // Manifolds with a Ghost body still exist for events, but they get no impulses.
  for (auto& [key, manifold] : manifolds_)
    if (manifold.bodyA->bodyType_ != BodyType::Ghost && manifold.bodyB->bodyType_ != BodyType::Ghost)
      solving_.push_back(&manifold);
  for (Manifold* manifold : solving_)
    ContactSolver::PreStep(*manifold, inverseDt);
  for (Manifold* manifold : solving_)
    ContactSolver::CacheCentres(*manifold);
  for (Joint* joint : joints_)
    joint->PreStep();
  // Contacts and joints alternate inside each iteration, so each sees the velocities the other
  // just produced.
  for (int iteration = 0; iteration < Iterations; ++iteration)
  {
    for (Manifold* manifold : solving_)
      ContactSolver::ApplyContactImpulses(*manifold);
    for (Joint* joint : joints_)
      joint->Solve(dt);
  }

  integratePositions(dt);
  for (Joint* joint : joints_)
    joint->PostStep();
  stepping_ = false;
  // Compaction waits until stepping_ is cleared, so removeBody works normally again by then.
  if (holes_)
    compact();
}

void Simulation::integratePositions(float dt)
{
  for (RigidBody2D* body : bodies_)
  {
    if (body == nullptr)
      continue;
    // Static bodies never move, but their bounds are still refreshed.
    if (body->bodyType_ == BodyType::Static)
    {
      body->UpdateBounds();
      continue;
    }
    // The parent carries a kinematic child; its velocity (the parent's motion) is for the contacts.
    // Moving it by that velocity as well would add the motion to itself every frame
    Entity* entity = body->GetEntity();
    // A body with no entity is moved. One whose entity has a KinematicChild keeps its position,
    // but it still has its bounds, forces and push updated below.
    if (entity == nullptr || !entity->HasComponent<KinematicChild>())
    {
      Transform* transform = body->transform_;
      transform->position.x += body->velocity_.x * dt;
      transform->position.y += body->velocity_.y * dt;
      transform->UpdatePosition();
      // A turn by nothing leaves the rotation as it is; skip the trigonometry
      const float turn = body->angularVelocity_ * dt;
      if (!body->fixedRotation_ && turn != 0.0f)
      {
        transform->rotation.z += turn;
        transform->UpdateRotation();
      }
    }
    // Bounds are refreshed after the move, so the next detection sees the new positions. Forces
    // are cleared, so an applied force acts for one step only.
    body->UpdateBounds();
    body->clearForces();
    body->fadePush(dt);
  }
}

// Every collider's touching flag is reset before any pair is tested.
void Simulation::detectContacts()
{
  for (RigidBody2D* body : bodies_)
    if (body != nullptr)
      ForEachCollider(body->colliders_, [](Collider* collider) { collider->touching = false; });

  const std::uint32_t count = static_cast<std::uint32_t>(bodies_.size());
  // The count is frozen here: bodies added during detection get indices at or past it, so they are
  // neither tested this step nor flagged.
  detectCount_ = count;
  flagged_.clear();
  detecting_ = true;
  if (testAllPairs_)
  {
    // Every pair once with i<j: 4 bodies give 6 pairs.
    for (std::uint32_t i = 0; i < count; ++i)
      for (std::uint32_t j = i + 1; j < count; ++j)
        processPair(i, j);
  }
  else
  {
    findCandidatePairs(count);
    // The candidates in the order of the all-pairs loops. A body whose box changes during the
    // search (push-out, an event handler) is flagged: its later pairs are all tested, as the full
    // loops would
    std::size_t cursor = 0;
    // Example: count 5, candidates (0,3) and (1,2), body 4 flagged. Row 0 visits (0,3), then
    // flagged (0,4). Row 1 visits (1,2), then (1,4). flagged_ is read afresh each turn, so a body
    // flagged by the pair just processed is reached at once.
    for (std::uint32_t i = 0; i < count; ++i)
    {
      std::uint32_t j = i;
      for (;;)
      {
        // Codes hold the first index in the high 32 bits and the second in the low 32, so
        // comparing codes orders by row, then by column.
        const std::uint64_t current = std::uint64_t{i} << 32 | j;
        while (cursor < pairs_.size() && pairs_[cursor] <= current)
          ++cursor;
        std::uint32_t next = count;
        if (cursor < pairs_.size() && (pairs_[cursor] >> 32) == i)
          next = static_cast<std::uint32_t>(pairs_[cursor]);
        // A flagged first body is tested against every later index in turn; otherwise only the
        // next flagged index competes with the next candidate.
        const std::uint32_t flagged = isFlagged(i) ? j + 1 : nextFlagged(j);
        next = flagged < next ? flagged : next;
        if (next >= count)
          break;
        j = next;
        processPair(i, j);
      }
    }
  }
  detecting_ = false;
}

bool Simulation::isFlagged(std::uint32_t index) const
{
  return std::binary_search(flagged_.begin(), flagged_.end(), index);
}

// Returns detectCount_ when no flagged index follows, which ends the row's search.
std::uint32_t Simulation::nextFlagged(std::uint32_t after) const
{
  auto next = std::upper_bound(flagged_.begin(), flagged_.end(), after);
  return next == flagged_.end() ? detectCount_ : *next;
}

// Null slots are skipped. Because i ascends and flagged_ was cleared before, the wild-box indices
// pushed here leave flagged_ sorted.
void Simulation::findCandidatePairs(std::uint32_t count)
{
  pairs_.clear();
  broadPhase_->Begin(count);
  for (std::uint32_t i = 0; i < count; ++i)
  {
    if (bodies_[i] == nullptr)
      continue;
    const AABB& box = bodies_[i]->bounds_;
    // Non-numbers have no place in a grid: those bodies are tested against everything
    if (IsWild(box))
      flagged_.push_back(i);
    else
      broadPhase_->Add(i, box);
  }
  broadPhase_->FindPairs(pairs_);

  // Pairs in contact must be visited to end their collision, wherever their boxes went
  for (const auto& [key, manifold] : manifolds_)
    pairs_.push_back(PairCode(manifold.bodyA->index_, manifold.bodyB->index_));

  // Into the order of the all-pairs loops: by first body (counting), then by second
  rowStart_.assign(count + 1, 0);
  for (std::uint64_t code : pairs_)
    ++rowStart_[(code >> 32) + 1];
  for (std::size_t r = 1; r < rowStart_.size(); ++r)
    rowStart_[r] += rowStart_[r - 1];
  sortedPairs_.resize(pairs_.size());
  for (std::uint64_t code : pairs_)
    sortedPairs_[rowStart_[code >> 32]++] = code;
  pairs_.clear();
  // Each row is then sorted by its second index and adjacent repeats are skipped, leaving pairs_
  // sorted and unique overall.
  std::size_t from = 0;
  for (std::uint32_t r = 0; r < count; ++r)
  {
    const std::size_t to = rowStart_[r];
    std::sort(sortedPairs_.begin() + static_cast<std::ptrdiff_t>(from),
              sortedPairs_.begin() + static_cast<std::ptrdiff_t>(to));
    for (std::size_t k = from; k < to; ++k)
      if (pairs_.empty() || pairs_.back() != sortedPairs_[k])
        pairs_.push_back(sortedPairs_[k]);
    from = to;
  }
}

// ignored_ maps the lower entity id to a list of higher ids, and the list is searched linearly.
bool Simulation::isIgnored(std::uint32_t a, std::uint32_t b) const
{
  const std::uint32_t lower = a < b ? a : b;
  const std::uint32_t higher = a < b ? b : a;
  auto found = ignored_.find(lower);
  return found != ignored_.end() &&
         std::find(found->second.begin(), found->second.end(), higher) != found->second.end();
}

// Pairs with a removed body, an ignored entity pair, or layers neither mask accepts are not
// tested.
void Simulation::processPair(std::uint32_t i, std::uint32_t j)
{
  RigidBody2D* first = bodies_[i];
  RigidBody2D* second = bodies_[j];
  if (first == nullptr || second == nullptr)
    return;
  const std::uint32_t firstId = first->GetEntity()->GetUniqueID();
  const std::uint32_t secondId = second->GetEntity()->GetUniqueID();
  if (!ignored_.empty() && isIgnored(firstId, secondId))
    return;
  // Either mask accepting the other's layer is enough
  if (!first->layerMask_.Contains(second->layer_) && !second->layerMask_.Contains(first->layer_))
    return;

  // a and b are ordered by entity id, so the key and the manifold's bodies do not depend on index
  // order; first and second keep index order for the events.
  const bool firstLower = firstId < secondId;
  RigidBody2D* a = firstLower ? first : second;
  RigidBody2D* b = firstLower ? second : first;
  const PairKey key = firstLower ? PairKey(firstId, secondId) : PairKey(secondId, firstId);

  // Pairs where both inverse masses are zero get no manifold; they are only pushed apart when one
  // is KinematicSolid, and are skipped otherwise.
  if (first->inverseMass_ != 0.0f || second->inverseMass_ != 0.0f)
  {
    scratch_.clear();
    if (Collide(*a, *b, scratch_))
    {
      const Vector2 point = scratch_[0].position;
      // Whether the collision is new is decided before the handlers run, since they may change the
      // map.
      const bool started = manifolds_.find(key) == manifolds_.end();
      raise(started ? CollisionStarted : CollisionPersisted, first, second, point);
      // A handler may have removed either body, and with it the pair
      if (bodies_[i] != first || bodies_[j] != second)
        return;
      // A new manifold takes the fresh contacts by swap; an existing one merges them.
      auto [found, inserted] = manifolds_.try_emplace(key);
      Manifold& manifold = found->second;
      if (inserted)
      {
        manifold.bodyA = a;
        manifold.bodyB = b;
        manifold.contacts.swap(scratch_);
      }
      else
        manifold.Merge(scratch_);
      manifold.UpdateMaterial();
    }
    else if (manifolds_.find(key) != manifolds_.end())
    {
      // Ended is raised with a zero point. Erasing by key afterwards is harmless even if a
      // handler's removal already erased the entry.
      raise(CollisionEnded, first, second, Vector2());
      manifolds_.erase(key);
    }
  }
  else if (first->bodyType_ == BodyType::KinematicSolid || second->bodyType_ == BodyType::KinematicSolid)
  {
    scratch_.clear();
    if (Collide(*a, *b, scratch_))
      pushOut(a, b);
  }
}

// Nothing is sent unless both entities exist, are active and both bodies send events; each entity
// gets the other as other.
void Simulation::raise(CollisionEvent event, RigidBody2D* first, RigidBody2D* second, const Vector2& point)
{
  Entity* firstEntity = first->GetEntity();
  Entity* secondEntity = second->GetEntity();
  if (firstEntity == nullptr || secondEntity == nullptr)
    return;
  if (firstEntity->GetState() != Entity::StateActive || secondEntity->GetState() != Entity::StateActive)
    return;
  if (!first->sendsEvents_ || !second->sendsEvents_)
    return;
  CollisionEventArgs toFirst;
  toFirst.other = secondEntity;
  toFirst.point = point;
  firstEntity->GetEvents().Dispatch(event, &toFirst);
  CollisionEventArgs toSecond;
  toSecond.other = firstEntity;
  toSecond.point = point;
  secondEntity->GetEvents().Dispatch(event, &toSecond);
}

void Simulation::pushOut(RigidBody2D* a, RigidBody2D* b)
{
  const bool aSolid = a->bodyType_ == BodyType::KinematicSolid;
  const bool bSolid = b->bodyType_ == BodyType::KinematicSolid;
  // Two solid bodies share the way out
  const float share = aSolid && bSolid ? 0.5f : 1.0f;
  for (const Contact& contact : scratch_)
  {
    const float distance = contact.penetration * ContactSolver::CorrectionShare * share;
    // The root transform is moved, so the whole hierarchy moves with it.
    if (aSolid)
      ContactSolver::TranslateWorld(*a->transform_->GetRoot(), contact.normal * -distance);
    if (bSolid)
      ContactSolver::TranslateWorld(*b->transform_->GetRoot(), contact.normal * distance);
  }
  // Both bodies get new bounds and mass even when only one of them moved.
  a->UpdateBounds();
  a->UpdateMass();
  b->UpdateBounds();
  b->UpdateMass();
}

// Ghost bodies are hit only when options.ghosts is set. The skip list is checked for the body's
// entity and again for each collider's own entity.
bool Simulation::raycastBody(RigidBody2D* body, const Ray& ray, const RaycastOptions& options,
                             RaycastResult& hit) const
{
  if (body == nullptr || !options.mask.Contains(body->layer_) ||
      (!options.ghosts && body->bodyType_ == BodyType::Ghost))
    return false;
  const auto skipped = [&](const Entity* entity)
  { return std::find(options.skip.begin(), options.skip.end(), entity) != options.skip.end(); };
  if (!options.skip.empty() && skipped(body->GetEntity()))
    return false;
  // The box only spares the colliders of bodies the ray passes by: one that starts inside the box
  // or only touches its corner still reaches them
  if (!RayTouchesBox(ray, body->bounds_))
    return false;
  Collider* struck = nullptr;
  // The first collider hit is taken whatever its t; later ones replace it only when nearer.
  float best = ray.maximum;
  Vector2 normal;
  ForEachCollider(body->colliders_,
                  [&](Collider* collider)
                  {
                    RayHit colliderHit;
                    if (collider->shape != nullptr && collider->shape->Raycast(ray, colliderHit) &&
                        (struck == nullptr || colliderHit.t < best) &&
                        (options.skip.empty() || !skipped(EntityOf(collider))))
                    {
                      best = colliderHit.t;
                      normal = colliderHit.normal;
                      struck = collider;
                    }
                  });
  if (struck == nullptr)
    return false;
  hit.normal = normal;
  hit.t = best;
  // The entity reported is the struck collider's owner, which may differ from the body's entity.
  hit.entity = EntityOf(struck);
  return true;
}

bool Simulation::Raycast(RaycastResult& result, const Ray& ray, const RaycastOptions& options)
{
  // Ties between bodies keep the earlier one in bodies_, since only a strictly smaller t replaces
  // it.
  result.t = ray.maximum;
  bool found = false;
  for (RigidBody2D* body : bodies_)
  {
    RaycastResult hit;
    if (raycastBody(body, ray, options, hit) && (!found || hit.t < result.t))
    {
      result = hit;
      found = true;
    }
  }
  if (found && debugDrawer_ != nullptr)
    debugDrawer_->AddRaycast(result, ray);
  return found;
}

bool Simulation::Raycast(RaycastResult& result, const Ray& ray, const LayerMask& mask)
{
  RaycastOptions options;
  options.mask = mask;
  return Raycast(result, ray, options);
}

std::vector<RaycastResult> Simulation::RaycastAll(const Ray& ray, const RaycastOptions& options)
{
  std::vector<RaycastResult> hits;
  for (RigidBody2D* body : bodies_)
  {
    RaycastResult hit;
    if (raycastBody(body, ray, options, hit))
      hits.push_back(hit);
  }
  // stable_sort keeps body order among hits at equal t; every hit is drawn.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastResult& a, const RaycastResult& b) { return a.t < b.t; });
  if (debugDrawer_ != nullptr)
    for (const RaycastResult& hit : hits)
      debugDrawer_->AddRaycast(hit, ray);
  return hits;
}

void Simulation::SetIgnoreCollision(const Entity* a, const Entity* b, bool ignore)
{
  const std::uint32_t lower = std::min(a->GetUniqueID(), b->GetUniqueID());
  const std::uint32_t higher = std::max(a->GetUniqueID(), b->GetUniqueID());
  // operator[] may create an empty list; it is erased again below.
  std::vector<std::uint32_t>& list = ignored_[lower];
  auto found = std::find(list.begin(), list.end(), higher);
  if (ignore && found == list.end())
    list.push_back(higher);
  else if (!ignore && found != list.end())
    list.erase(found);
  // An empty table lets the pair loop skip the lookup
  if (list.empty())
    ignored_.erase(lower);
}

bool Simulation::IsIgnoringCollision(const Entity* a, const Entity* b) const
{
  return isIgnored(a->GetUniqueID(), b->GetUniqueID());
}

// The joint is owned here and deleted when either body it involves is removed, or with the
// simulation.
DistanceJoint* Simulation::CreateDistanceJoint(RigidBody2D* a, RigidBody2D* b, float length, bool rope)
{
  DistanceJoint* joint = new DistanceJoint(a, b, length, rope);
  joints_.push_back(joint);
  return joint;
}
} // namespace Velmor::ECS
