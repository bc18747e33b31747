/*
 * Runs the same physics scene twice, once with the simulation testing every pair of bodies and
 * once with the grid, and requires the two runs to match bit for bit at every step. Each step
 * folds every contact manifold and every body's position and rotation into a running hash in
 * Record. Listener objects fold in each collision event, and two of them also move or remove
 * bodies while the events are being raised. ExpectSameRuns compares the hashes step by step and
 * then the event totals.
 */
#include "PhysicsTestSupport.h"

#include "PhysicsScenes.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

using namespace PhysicsTesting;

namespace
{
// Folds everything the world shows into one value per step
struct Record
{
  // Running hash: each of a word's eight bytes, lowest first, is XORed in and the value is
  // multiplied by a fixed odd constant. The per-step values therefore depend on the order of
  // everything added.
  std::uint64_t value = 0xcbf29ce484222325ull;
  void Add(std::uint64_t word)
  {
    for (int i = 0; i < 8; ++i)
    {
      value ^= (word >> (8 * i)) & 0xffu;
      value *= 0x100000001b3ull;
    }
  }
  // Floats are added by their bit pattern, so values that differ only in the last bit, or 0 and
  // -0, hash differently.
  void Add(float number) { Add(std::uint64_t{std::bit_cast<std::uint32_t>(number)}); }
  void Add(const Vector2& v)
  {
    Add(v.x);
    Add(v.y);
  }
};

// Records an entity's collision events; some also disturb the search that raises them: one moves
// its own body away when it is hit, one removes the body that hits it
struct Listener
{
  enum Kind
  {
    Quiet,
    Jumper,
    Remover
  };

  Listener(Entity* entity, Record* record, int* events, Kind kind)
      : entity(entity), record(record), events(events), kind(kind)
  {
    entity->GetEvents().Connect(CollisionStarted, this, &Listener::onStarted);
    entity->GetEvents().Connect(CollisionPersisted, this, &Listener::onPersisted);
    entity->GetEvents().Connect(CollisionEnded, this, &Listener::onEnded);
  }
  void onStarted(void*, CollisionEventArgs* args)
  {
    add(0, args);
    ++started;
    // A jumper shifts its body by (-2.5, 1.5) on its 1st, 4th, 7th and later start events, and
    // refreshes the body's bounds after the move.
    if (kind == Jumper && started % 3 == 1)
    {
      Transform* transform = entity->GetTransform();
      transform->SetPosition(transform->position.XY() + Vector2(-2.5f, 1.5f));
      if (RigidBody2D* body = entity->GetComponent<RigidBody2D>())
        body->UpdateBounds();
    }
    // A remover, on its fourth start event, takes the rigid body off the other entity if that body
    // is dynamic.
    if (kind == Remover && started == 4)
      if (RigidBody2D* body = args->other->GetComponent<RigidBody2D>())
        if (body->GetBodyType() == BodyType::Dynamic)
          args->other->RemoveComponent<RigidBody2D>();
  }
  void onPersisted(void*, CollisionEventArgs* args) { add(1, args); }
  void onEnded(void*, CollisionEventArgs* args) { add(2, args); }
  void add(std::uint64_t event, CollisionEventArgs* args)
  {
    // The listener's ID is shifted to bit 40, the event kind (0 started, 1 persisted, 2 ended)
    // sits at bit 32, and the other entity's ID fills the low bits.
    record->Add(std::uint64_t{entity->GetUniqueID()} << 40 | event << 32 | args->other->GetUniqueID());
    record->Add(args->point);
    ++*events;
  }

  Entity* entity;
  Record* record;
  int* events;
  Kind kind;
  int started = 0;
};

struct Outcome
{
  std::vector<std::uint64_t> steps;
  int events = 0;
};

// The mixed scene is stepped at 1/144 s; the circle scene is stepped at MaxStepTime. Entity 9
// jumps and entity 17 removes.
Outcome Simulate(bool allPairs, bool mixed, int steps)
{
  PhysicsWorld physics;
  physics.simulation->SetTestAllPairs(allPairs);
  const std::vector<Entity*> entities =
      mixed ? PhysicsScenes::BuildMixed(physics.world)
            : PhysicsScenes::Populate(physics.world, PhysicsScenes::MakeCircleBox(120, 3));
  Outcome run;
  Record record;
  std::vector<std::unique_ptr<Listener>> listeners;
  for (std::size_t i = 0; i < entities.size(); ++i)
  {
    const Listener::Kind kind = i == 9 ? Listener::Jumper : (i == 17 ? Listener::Remover : Listener::Quiet);
    listeners.push_back(std::make_unique<Listener>(entities[i], &record, &run.events, kind));
  }
  for (int step = 0; step < steps; ++step)
  {
    physics.simulation->Step(mixed ? 1.0f / 144.0f : Simulation::MaxStepTime);
    // Manifolds are hashed in the order GetManifolds yields them, so both broad phases must also
    // yield the same order.
    for (const auto& [key, manifold] : physics.simulation->GetManifolds())
    {
      record.Add(std::uint64_t{key.first} << 32 | key.second);
      for (const Contact& contact : manifold.contacts)
      {
        record.Add(contact.feature.GetValue());
        record.Add(contact.position);
        record.Add(contact.normal);
        record.Add(contact.penetration);
        record.Add(contact.normalImpulse);
        record.Add(contact.tangentImpulse);
      }
    }
    for (Entity* entity : entities)
    {
      record.Add(entity->GetTransform()->position.XY());
      record.Add(entity->GetTransform()->rotation.z);
    }
    // The hash is cumulative, so the first step that differs is where the two runs diverged.
    run.steps.push_back(record.value);
  }
  return run;
}

void ExpectSameRuns(const Outcome& reference, const Outcome& grid)
{
  // ASSERT stops at the first differing step, so only that step is reported.
  ASSERT_EQ(reference.steps.size(), grid.steps.size());
  for (std::size_t step = 0; step < reference.steps.size(); ++step)
    ASSERT_EQ(reference.steps[step], grid.steps[step]) << "first difference at step " << step;
  EXPECT_EQ(reference.events, grid.events);
}
} // namespace

TEST(BroadPhase, GridFindsWhatTestingEveryPairFinds)
{
  for (bool mixed : {false, true})
  {
    const Outcome reference = Simulate(true, mixed, 400);
    const Outcome grid = Simulate(false, mixed, 400);
    // More than 200 events are required so that a scene where little collides cannot pass
    // trivially.
    EXPECT_GT(reference.events, 200) << (mixed ? "mixed" : "circles");
    ExpectSameRuns(reference, grid);
  }
}
