/*
 * Builds and launches player projectiles and decides what happens when they touch something.
 * CreateProjectile makes the entity from a template, tags it with the shooter's playerID, places
 * and spins it, and connects one of two collision handlers of a shared contacts object. FireShot
 * adds the exemption from the firing creature and the damage. On a started collision, a handler
 * first skips the shooter's own things. hurtAndBounce then damages anything with health and either
 * bounces the projectile off a "Reflect" entity, lets it fly through a ghost body, or deletes it.
 */
#include <Abilities/Shared/Projectile.h>

#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Abilities/Shared/Verbs.h>
#include <Combat/DamageComponent.h>
#include <Combat/HealthComponent.h>
#include <Players/PlayerCreatorComponent.h>
#include <Players/PlayerInformation.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Audio/SoundCue.h>

#include <algorithm>
#include <cmath>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
// Shared by every hit, so hits overlap as one-shots
SoundCue& hurtSound()
{
  static SoundCue cue("event:/SFX/Player/Hurt", false, 0);
  return cue;
}

bool inGroup(const Entity* entity, const std::string& group)
{
  const std::vector<std::string>& groups = entity->GetGroups();
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

/// The projectile's own things and its shooter: the shooter's creature (also after a respawn) and
/// everything the shooter made
bool isShootersOwn(const Entity* projectile, const Entity* other)
{
  // Without a PlayerCreatorComponent the projectile counts nothing as its own, so it can hit its
  // own creature.
  const PlayerCreatorComponent* mine = projectile->GetComponent<PlayerCreatorComponent>();
  if (!mine)
    return false;
  // Both tags hold a playerID, so anything else the same player tagged matches, such as that
  // player's raised shield bubbles.
  if (const PlayerCreatorComponent* theirs = other->GetComponent<PlayerCreatorComponent>())
    if (theirs->creator == mine->creator)
      return true;
  // A creature matches by its PlayerComponent's playerID, so the shooter's creature is still
  // skipped after a respawn.
  if (const PlayerComponent* player = other->GetComponent<PlayerComponent>())
    if (player->GetInformation() && player->GetInformation()->playerID == mine->creator)
      return true;
  return false;
}

void hurtAndBounce(Entity* projectile, Entity* other)
{
  DamageComponent* damage = projectile->GetComponent<DamageComponent>();
  if (HealthComponent* health = other->GetComponent<HealthComponent>())
  {
    if (damage && health->ApplyDamage(damage->Get()) > 0.0f)
    {
      SoundCue& cue = hurtSound();
      // Heard only when ApplyDamage reports more than zero damage taken; the sound is placed at
      // the projectile, with the camera as listener.
      cue.SetVolume(0.35f);
      const Vector2& listener = projectile->GetWorld()->GetCamera().GetPosition();
      cue.SetPosition(Vector3(listener.x, listener.y, 0.0f), projectile->GetTransform()->GetWorldPosition());
      cue.Play(0);
    }
  }

  // Only entities in the "Reflect" group bounce the projectile; any other contact ends it unless
  // the other body is a ghost.
  const bool reflects = inGroup(other, "Reflect");
  RigidBody2D* otherBody = other->GetComponent<RigidBody2D>();
  if (!reflects)
  {
    // Ghost bodies (the dying, zones) let it fly on
    if (!otherBody || otherBody->GetBodyType() != BodyType::Ghost)
      projectile->Delete();
    return;
  }
  RigidBody2D* body = projectile->GetComponent<RigidBody2D>();
  if (!body)
    return;
  const Vector3& from = other->GetTransform()->GetWorldPosition();
  const Vector3& to = projectile->GetTransform()->GetWorldPosition();
  // The normal points from the other's centre to the projectile; a projectile exactly at that
  // centre gives a zero normal and keeps its velocity.
  Vector2 normal(to.x - from.x, to.y - from.y);
  if (normal.LengthSquared() > 0.0f)
    normal = normal / normal.Length();
  const Vector2 velocity = body->GetVelocity();
  const float lengthSquared = normal.LengthSquared();
  // Mirrors the velocity about the normal as v − n·2(v·n)/|n|². With v = (3, 0) and n = (−1, 0),
  // v·n = −3, so v becomes (3, 0) − (−1, 0)·(−6) = (−3, 0).
  if (lengthSquared > 0.0f)
    body->SetVelocity(velocity - normal * (2.0f * Vector2::Dot(velocity, normal) / lengthSquared));
}

struct ProjectileContacts
{
  // Connected to CollisionStarted, so each contact is handled once, when it begins; a projectile
  // already being deleted ignores further contacts.
  void onDefault(void* sender, CollisionEventArgs* args)
  {
    Entity* projectile = static_cast<Entity*>(sender);
    Entity* other = args ? args->other : nullptr;
    if (!other || projectile->IsDeleting() || isShootersOwn(projectile, other))
      return;
    // Shots of one player pass through each other
    const DamageComponent* mine = projectile->GetComponent<DamageComponent>();
    if (const DamageComponent* theirs = other->GetComponent<DamageComponent>())
    {
      const std::shared_ptr<DamageInfo> a = mine ? mine->Get() : nullptr;
      const std::shared_ptr<DamageInfo> b = theirs->Get();
      // Only a player-kind DamageInfo from the same sender is passed through; shots of other
      // players and other kinds of damage go on to hurtAndBounce.
      if (a && b && b->kind == DAMAGE_PLAYER && b->sender == a->sender)
        return;
    }
    hurtAndBounce(projectile, other);
  }

  void onPassThrough(void* sender, CollisionEventArgs* args)
  {
    Entity* projectile = static_cast<Entity*>(sender);
    Entity* other = args ? args->other : nullptr;
    if (!other || projectile->IsDeleting() || isShootersOwn(projectile, other))
      return;
    // Anything carrying damage, a mine marker or an area marker is passed through untouched;
    // everything else is hurt and, unless it reflects or has a ghost body, ends the projectile.
    if (other->HasComponent<DamageComponent>() || other->HasComponent<MineComponent>() ||
        other->HasComponent<AOEComponent>())
      return;
    hurtAndBounce(projectile, other);
  }
};

// One object serves every projectile: its handlers keep no state, so every connection can share
// it.
ProjectileContacts contacts;
} // namespace

Entity* CreateProjectile(World* world, const PlayerInformation& shooter, const std::string& templateName,
                         const Vector2& velocity, const Vector2& position, ProjectileContact contact)
{
  Entity* projectile = world->CreateEntity(templateName);
  projectile->AddComponent(new PlayerCreatorComponent(shooter.playerID));

  Transform* transform = projectile->GetTransform();
  // The position is given in world space; when the template's transform has a parent, it is
  // converted into the parent's local space, and the template's own depth is kept.
  Vector2 local = position;
  if (Transform* parent = transform->GetParent())
    local = parent->ToLocal(position);
  transform->position = Vector3(local.x, local.y, transform->position.z);
  transform->UpdatePosition();

  if (RigidBody2D* body = projectile->GetComponent<RigidBody2D>())
  {
    // Forced to a dynamic body whatever the template says, then given its velocity.
    body->SetBodyType(BodyType::Dynamic);
    body->SetVelocity(velocity);
    // Each projectile gets its own random spin from the game's random numbers.
    body->SetAngularVelocity(static_cast<float>(Math::Rand()) / 1092.2333f - 15.0f);
    body->UpdateBounds();
  }

  // The contact kind picks the handler once, at creation.
  if (contact == ProjectileContact::Default)
    projectile->GetEvents().Connect(CollisionStarted, &contacts, &ProjectileContacts::onDefault);
  else
    projectile->GetEvents().Connect(CollisionStarted, &contacts, &ProjectileContacts::onPassThrough);

  if (ParticleEmitter* trail = projectile->GetComponent<ParticleEmitter>())
    trail->color = GetTeamColour(shooter.teamID);
  return projectile;
}

Muzzle GetMuzzle(const Entity& creature)
{
  Transform* transform = creature.GetTransform();
  const float angle = transform->rotation.z;
  // Takes the local point 0.1 ahead of the centre along the creature's x axis through its world
  // matrix; the direction comes from the rotation about z only.
  const Vector3 muzzle = transform->GetWorldMatrix() * Vector3(0.1f, 0.0f, 1.0f);
  return {Vector2(muzzle.x, muzzle.y), Vector2(std::cos(angle), std::sin(angle))};
}

Entity* FireShot(Entity& creature, const PlayerInformation& shooter, const Vector2& velocity,
                 const Vector2& position, float damage, ProjectileContact contact)
{
  World* world = creature.GetWorld();
  Entity* projectile = CreateProjectile(world, shooter, "DefaultProjectile", velocity, position, contact);
  // Without a simulation system this exemption is skipped, and only isShootersOwn keeps the shot
  // off its own creature.
  if (Simulation* simulation = world->GetSystemManager()->GetSystem<Simulation>())
    simulation->SetIgnoreCollision(projectile, &creature, true);
  // The damage carries the shooter's playerID and a fresh shot verb for the kill message.
  projectile->AddComponent(new DamageComponent(MakeVerbDamage(damage, shooter.playerID, PickShotVerb())));
  return projectile;
}
