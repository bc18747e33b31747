/*
 * Builds the arena around the level root once the world is loaded and keeps it moving from then
 * on. OnInitialize hooks the world-loaded event, or runs the handler at once if the world is
 * already loaded. That handler builds the decor and walls, starts the haze's self-queuing drift, a
 * repeating floater timer and a froth chain in which each batch schedules the next, and then
 * parents the death ring under the solution. Entities are held by unique id and looked up again at
 * each use. frothIds_ and stirred_ are shared by the froth batches, Stir and the radius updates.
 */
#include <Arena/MapSystem.h>

#include <Abilities/PlayerComponent.h>
#include <Arena/CameraContainComponent.h>
#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Particles/Effects/PhaseEffects.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Physics/Collision/Ray.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(MapSystem, false);

namespace
{
/// From a to b inclusive, in the game's usual scaling of Rand
float draw(float a, float b)
{
  // Example: draw(1, 2) divides Rand by 32767, so a Rand of 16383 gives about 1.5.
  return a + static_cast<float>(Math::Rand()) / (32767.0f / (b - a));
}

/// An index below n; the last one only for the largest few values of Rand
std::size_t pick(std::size_t n)
{
  // With seven names the divisor is 32767 / 6 = 5461, so Rand from 0 to 5460 gives index 0, and
  // index 6 needs a Rand of 32766 or more.
  return static_cast<unsigned>(Math::Rand()) / (32767u / static_cast<unsigned>(n - 1));
}

const std::vector<std::string>& floaterNames()
{
  static const std::vector<std::string> names = {
      "Floaters/Floater_14", "Floaters/Floater_15", "Floaters/Floater_16", "Floaters/Floater_17",
      "Floaters/Floater_18", "Floaters/Floater_19", "Floaters/Floater_20"};
  return names;
}

// Each leg of the haze's drift turns it as the frame-stepped drift did at 60 frames per second
// (5 radians a second of frame time, once per leg), now the same at any frame rate
constexpr float HazeTurnPerLeg = 5.0f / 60.0f;

/// A value meant relative to the parent: divided by the parent's world scale when there is one
Vector3 relativeToParent(const Transform& transform, const Vector3& value)
{
  // Example: under a parent of world scale (2, 4), a wanted (6, 8) becomes (3, 2), which the
  // parent scales back to (6, 8); z passes through unchanged.
  if (const Transform* parent = transform.GetParent())
  {
    const Vector3& scale = parent->GetWorldScale();
    return Vector3(value.x / scale.x, value.y / scale.y, value.z);
  }
  return value;
}

void applyFrothRadius(ParticleEmitter& emitter, float radius)
{
  // Emitters without the circle effect are left as they are; a range with equal ends gives every
  // particle the same middle radius.
  if (MoveToCircleEffect* circle = emitter.GetEffect<MoveToCircleEffect>())
    circle->middleRadius = Range(radius, radius);
}

void refreshBody(Entity& entity)
{
  // Called after the entity is parented, so bounds and mass are recomputed for its place under the
  // new parent; entities without a rigid body are skipped.
  if (RigidBody2D* body = entity.GetComponent<RigidBody2D>())
  {
    body->UpdateBounds();
    body->UpdateMass();
  }
}
} // namespace

MapSystem::MapSystem(World* world) : EntitySystem(world, 0) {}

void MapSystem::OnInitialize()
{
  world_->GetSystemManager()->Connect(SM_WORLD_LOADED, this, &MapSystem::onWorldLoaded);
  // Without this call, a system added after the world loaded would never build the arena.
  if (world_->IsLoaded())
    onWorldLoaded(nullptr, nullptr);
}

void MapSystem::OnRemove()
{
  world_->GetSystemManager()->Disconnect(SM_WORLD_LOADED, this, &MapSystem::onWorldLoaded);
  if (Entity* ring = world_->GetEntityUnique(deathRing_))
    ring->GetEvents().Disconnect(CollisionStarted, this, &MapSystem::onDeathRingTouched);
  // The floater spawner, the froth chain, the stir timer and the haze tween live in these, and
  // their callbacks capture this.
  timers_.Clear();
  tweens_.Clear();
}

Entity& MapSystem::tagged(const std::string& tag) const
{
  Entity* entity = world_->GetEntityByTag(tag);
  Assert(entity != nullptr, "The arena has no entity tagged '%s'.", tag.c_str());
  return *entity;
}

void MapSystem::onWorldLoaded(void*, EventArgs*)
{
  buildArena();

  // The interval is drawn once, so every floater in this world follows the one before at the same
  // spacing of 1 to 2 seconds.
  timers_.Create(TimeSpan::FromSeconds(draw(1.0f, 2.0f))).Repeated([this] { spawnFloater(); }).Repeat(-1);
  timers_.Create(TimeSpan::FromSeconds(draw(2.0f, 10.0f))).Completed([this] { frothBatch(); });

  // Made after buildArena, which sets the "Solution" tag that tagged asserts on.
  Entity* ring = world_->CreateEntity("Death_Bounds");
  ring->SetTag("Death Bounds");
  tagged("Solution").GetTransform()->AddChild(ring->GetTransform());
  refreshBody(*ring);
  ring->GetEvents().Connect(CollisionStarted, this, &MapSystem::onDeathRingTouched);
  // Kept by unique id so OnRemove can find the ring again and disconnect its collision handler.
  deathRing_ = ring->GetUniqueID();
}

void MapSystem::buildArena()
{
  Transform* level = tagged("Level_1").GetTransform();

  Entity* decor[] = {world_->CreateEntity("Glass"), world_->CreateEntity("Solution_0"),
                     world_->CreateEntity("Solution_1"), world_->CreateEntity("Solution_Haze")};
  // The tags go on before driftHaze and the later lookups, which assert when a tag is missing.
  decor[1]->SetTag("Solution");
  decor[3]->SetTag("Haze");

  Entity* boundaries[4];
  const char* walls[] = {"TopRightBoundary", "TopLeftBoundary", "BottomRightBoundary", "BottomLeftBoundary"};
  for (int i = 0; i < 4; ++i)
  {
    boundaries[i] = world_->CreateEntity(walls[i]);
    boundaries[i]->AddToGroup("Boundaries");
  }

  for (Entity* entity : decor)
    level->AddChild(entity->GetTransform());
  for (Entity* boundary : boundaries)
  {
    level->AddChild(boundary->GetTransform());
    refreshBody(*boundary);
  }

  driftHaze();

  // Crisp texels for the big pictures
  for (Entity* entity : decor)
    if (Renderable* renderable = entity->GetComponent<Renderable>())
      if (Texture2D* texture = renderable->GetTexture())
        texture->SetFilter(NearestFilter);
}

void MapSystem::driftHaze()
{
  // The angle turns before each leg, so the first leg heads at 0.1 + 5/60, about 0.183 radians.
  hazeAngle_ += HazeTurnPerLeg;
  Entity& haze = tagged("Haze");
  Renderable* renderable = haze.GetComponent<Renderable>();
  if (!renderable)
    return;
  renderable->SetTint(Color(1.0f, 1.0f, 1.0f, 0.6f));
  renderable->SetTextureScale(Vector2(2.0f, 2.0f));

  const Vector2 from = renderable->GetTextureOffset();
  // Each leg shifts the texture offset 0.5 to 0.9 units along the current angle, starting from
  // where the last leg ended.
  const Vector2 to = from + Vector2(std::cos(hazeAngle_), std::sin(hazeAngle_)) * draw(0.5f, 0.9f);
  // One tween for the life of the world, each leg queued by the one before: a finished tween with
  // an empty queue would otherwise stay behind for every leg
  if (!hazeTween_.IsRunning())
    hazeTween_ = tweens_.Create();
  // The setter finds the haze by unique id at each step, so a haze deleted mid-leg makes it do
  // nothing.
  const std::uint32_t hazeId = haze.GetUniqueID();
  World* world = world_;
  hazeTween_.BeginGroup()
      .Property<Vector2>(
          [world, hazeId](const Vector2& offset)
          {
            if (Entity* entity = world->GetEntityUnique(hazeId))
              if (Renderable* drifting = entity->GetComponent<Renderable>())
                drifting->SetTextureOffset(offset);
          },
          from, to, TimeSpan(2000), Ease::Linear)
      .EndGroup()
      .Call([this] { driftHaze(); });
}

Vector2 MapSystem::EdgePoint(const Vector2& direction) const
{
  // The solution's world scale serves as the half-size of its box; the ray's origin is a random
  // point on a circle of radius 10 around the centre.
  const Transform* solution = tagged("Solution").GetTransform();
  const Vector2 centre = solution->GetWorldPosition().XY();
  const Vector2 half = solution->GetWorldScale().XY();
  const float phi = draw(0.0f, Math::TwoPi);
  const Vector2 origin = centre + Vector2(std::cos(phi), std::sin(phi)) * 10.0f;

  const Vector2 low = centre - half;
  const Vector2 high = centre + half;
  const Vector2 corners[] = {low, Vector2(high.x, low.y), high, Vector2(low.x, high.y)};
  const Ray ray{origin, origin + direction, 20.0f * std::max(half.x, half.y)};
  // -1 marks that no edge has been hit yet; the smallest t among the edges hit is kept.
  float nearest = -1.0f;
  for (int i = 0; i < 4; ++i)
  {
    float t = 0.0f;
    if (RaycastSegment(ray, corners[i], corners[(i + 1) % 4], t) && (nearest < 0.0f || t < nearest))
      nearest = t;
  }
  // Only a ray through a corner itself misses every edge's inside: the corner is the point
  if (nearest < 0.0f)
  {
    // Example: direction (1, -1) gives the corner (high.x, low.y).
    const Vector2 corner(direction.x < 0.0f ? low.x : high.x, direction.y < 0.0f ? low.y : high.y);
    return corner;
  }
  return ray.PointAt(nearest);
}

void MapSystem::spawnFloater()
{
  const std::string& name = floaterNames()[pick(floaterNames().size())];
  Entity* floater = world_->CreateEntity("Floater");
  Transform* transform = floater->GetTransform();
  Renderable* renderable = floater->GetComponent<Renderable>();

  transform->rotation.z = draw(0.0f, Math::TwoPi);
  transform->UpdateRotation();
  const float size = draw(3.0f, 7.0f);
  // Divided by the parent's scale, so the floater's world size is 3 to 7 units whatever its
  // parent.
  transform->scale = relativeToParent(*transform, Vector3(size, size, 0.0f));
  transform->UpdateScale();
  const float alpha = draw(0.1f, 0.3f);
  if (renderable)
  {
    renderable->SetTint(Color(1.0f, 1.0f, 1.0f, alpha));
    if (ContentManager::Instance)
      renderable->SetTexture(
          ContentManager::Instance->Load<Texture2D>("Assets/Art/Environment/" + name + ".png"));
  }

  const float theta = draw(0.0f, Math::TwoPi);
  const Vector2 d(std::cos(theta), std::sin(theta));
  // start lies on the side d points to and end lies on the opposite side, so the floater crosses
  // along -d; each EdgePoint call draws its own origin.
  const Vector2 start = EdgePoint(d);
  const Vector2 end = EdgePoint(-d);
  const float crossing = draw(8.0f, 20.0f);
  // The tween belongs to the floater, which deletes itself after the crossing and a further delay.
  floater->GetTweens()
      .Create()
      .BeginGroup()
      .Property<Vector3>(
          [transform](const Vector3& position)
          {
            transform->position = relativeToParent(*transform, position);
            transform->UpdatePosition();
          },
          Vector3(start, 0.0f), Vector3(end, 0.0f), TimeSpan::FromSeconds(crossing), Ease::Linear)
      .EndGroup()
      .Delay(TimeSpan(1000))
      .Call([floater] { floater->Delete(); });
}

void MapSystem::frothBatch()
{
  Transform* solution = tagged("Solution").GetTransform();
  // Example: a Rand up to 8190 gives one emitter, and five need a Rand of 32764 or more.
  const int count = Math::Rand() / 8191 + 1;
  for (int i = 0; i < count; ++i)
  {
    Entity* emitter = world_->CreateEntity("FrothEmitter");
    ParticleEmitter* particles = emitter->GetComponent<ParticleEmitter>();
    Transform* transform = emitter->GetTransform();
    const float theta = draw(0.0f, Math::TwoPi);
    // On the rim of the liquid, turned to face outwards
    const Vector2 rim = solution->GetWorldMatrix().TransformPoint(
        Vector2(0.875f * std::cos(theta), 0.875f * std::sin(theta)));
    transform->position = relativeToParent(*transform, Vector3(rim, 0.0f));
    transform->UpdatePosition();
    transform->rotation.z = theta;
    transform->UpdateRotation();

    const std::uint32_t id = emitter->GetUniqueID();
    if (particles)
    {
      // A batch made during a stir starts with the stirred radius, so it matches the emitters
      // already there.
      applyFrothRadius(*particles, stirred_ ? StirredFroth : CalmFroth);
      frothIds_.insert(id);
    }
    World* world = world_;
    // Each emitter lives 3 to 15 seconds on its own timer, which forgets the id before deleting
    // the entity.
    emitter->GetTimers()
        .Create(TimeSpan::FromSeconds(draw(3.0f, 15.0f)))
        .Completed(
            [this, world, id]
            {
              frothIds_.erase(id);
              if (Entity* found = world->GetEntityUnique(id))
                found->Delete();
            });
  }
  timers_.Create(TimeSpan::FromSeconds(draw(2.0f, 10.0f))).Completed([this] { frothBatch(); });
}

std::map<std::uint32_t, ParticleEmitter*> MapSystem::GetFrothEmitters() const
{
  // Ids whose entity is gone or has no emitter are left out; being const, this method leaves
  // frothIds_ as it is.
  std::map<std::uint32_t, ParticleEmitter*> emitters;
  for (std::uint32_t id : frothIds_)
    if (Entity* entity = world_->GetEntityUnique(id))
      if (ParticleEmitter* particles = entity->GetComponent<ParticleEmitter>())
        emitters[id] = particles;
  return emitters;
}

void MapSystem::setFrothRadius(float radius)
{
  const std::map<std::uint32_t, ParticleEmitter*> emitters = GetFrothEmitters();
  // Whatever was deleted by others is forgotten here
  std::erase_if(frothIds_, [&](std::uint32_t id) { return !emitters.contains(id); });
  for (const auto& [id, emitter] : emitters)
    applyFrothRadius(*emitter, radius);
}

void MapSystem::Stir()
{
  // Only the first death of a stir changes the radius; later deaths only restart the timer.
  if (!stirred_)
    setFrothRadius(StirredFroth);
  stirred_ = true;
  // A death during a stir makes it last until StirDuration after this one
  stirTimer_.Stop();
  stirTimer_ = timers_.Create(StirDuration)
                   .Completed(
                       [this]
                       {
                         stirred_ = false;
                         setFrothRadius(CalmFroth);
                       });
}

void MapSystem::onDeathRingTouched(void*, CollisionEventArgs* args)
{
  Entity* other = args->other;
  // Whatever leaves the arena leaves the picture too
  if (other->HasComponent<CameraContainComponent>())
    other->RemoveComponent<CameraContainComponent>();
  // Only players take the ring's damage; the record's verb becomes the kill message.
  if (other->HasComponent<PlayerComponent>())
    if (HealthComponent* health = other->GetComponent<HealthComponent>())
      health->ApplyDamage(std::make_shared<VerbEnvironment>(DeathRingDamage, "The map is only so big"));
}
