// The platform-free engine on its own: this program links velmor_core only (no SDL, OpenGL,
// OpenAL or browser), so a world of bodies and particles that runs here runs in a headless match

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Filter.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Particles/ParticleEmitterSystem.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
// Fixed step of 1/60 s; the 90 frames in run() cover 1.5 s.
constexpr float Step = 1.0f / 60.0f;

// Makes a dynamic body with a single ellipse collider scaled to the radius on both axes. The
// velocity is set after the body is added to the entity.
Entity* ball(World& world, const Vector2& position, const Vector2& velocity, float radius)
{
  Entity* entity = world.CreateEntity();
  entity->GetTransform()->SetPosition(Vector3(position, 0.0f));
  auto* collider = new Collider(new Ellipse());
  collider->transform.scale = Vector3(radius, radius, 1.0f);
  auto* body = new RigidBody2D();
  body->AddCollider(collider);
  body->SetBodyType(BodyType::Dynamic);
  entity->AddComponent(body);
  body->SetVelocity(velocity);
  return entity;
}

struct Outcome
{
  std::vector<std::uint32_t> positions;
  int contacts = 0;
  std::size_t particlesAlive = 0;
  std::size_t particlesLater = 0;
};

// Two balls meet head on while an emitter's particles live out their second
Outcome run()
{
  // Timers and tweens are local to each run and step alongside the world, so no state carries from
  // one run to the next.
  TimerManager timers;
  TweenManager tweens;
  const std::filesystem::path folder = std::filesystem::current_path() / "headless-templates";
  std::filesystem::create_directories(folder);
  // The template entity has only a Renderable, so every emitted particle is an entity the
  // Renderable filter counts.
  std::ofstream(folder / "Mote.entity") << R"({ ".components": [{ ".type": "Renderable" }] })";

  Outcome result;
  World world;
  world.GetEntityManager()->SetTemplateFolder(folder.string() + "/");
  // The world made its systems by itself, as in any program
  EXPECT_NE(world.GetSystemManager()->GetSystem<Simulation>(), nullptr);
  EXPECT_NE(world.GetSystemManager()->GetSystem<ParticleEmitterSystem>(), nullptr);
  // The balls start 6 units apart on x and close at 8 units per second. The 0.2 offset on y makes
  // the hit off-center.
  Entity* left = ball(world, {-3, 0}, {4, 0}, 0.5f);
  Entity* right = ball(world, {3, 0.2f}, {-4, 0}, 0.5f);
  struct Counter
  {
    int count = 0;
    void OnStarted(void*, EventArgs*) { ++count; }
  } counter;
  left->GetEvents().Connect(CollisionStarted, &counter, &Counter::OnStarted);

  std::string error;
  // With emit false, only the explicit Emit(5) makes particles, each with a life span of 1000.
  // CreateEntityFromJson reports parse trouble through error.
  Entity* emitter = world.CreateEntityFromJson(Json::parse(R"({ ".components": [{ ".type": "ParticleEmitter",
      "entity_name": "Mote", "emit": false, "effects": [{ ".type": "LifeSpanEffect", "life_span": 1000 }] }] })",
                                                           error));
  emitter->GetComponent<ParticleEmitter>()->Emit(5);

  Filter motes;
  motes.All<Renderable>();
  for (int frame = 0; frame < 90; ++frame)
  {
    timers.Update(Step);
    tweens.Update(Step);
    world.Update(Step);
    // At frame 30, about half a second in, all five particles should still be alive; by the end,
    // at 1.5 s, none should be.
    if (frame == 30)
      result.particlesAlive = world.GetEntities(motes).size();
  }
  result.particlesLater = world.GetEntities(motes).size();
  result.contacts = counter.count;
  for (Entity* entity : {left, right})
  {
    const Vector3 position = entity->GetTransform()->GetWorldPosition();
    result.positions.push_back(std::bit_cast<std::uint32_t>(position.x));
    result.positions.push_back(std::bit_cast<std::uint32_t>(position.y));
  }
  return result;
}
} // namespace

TEST(HeadlessWorld, BodiesAndParticlesRunAtAFixedStepAndReplayTheSame)
{
  // The first run fixes the expected outcome: exactly one contact start on the left ball, and all
  // five particles gone by the end.
  const Outcome first = run();
  EXPECT_EQ(first.contacts, 1);
  EXPECT_EQ(first.particlesAlive, 5u);
  EXPECT_EQ(first.particlesLater, 0u);
  // The same steps give the same world, bit for bit
  const Outcome second = run();
  // Only positions are compared, bit for bit, between two fresh worlds run through the same steps.
  EXPECT_EQ(second.positions, first.positions);
}
