/*
 * Runs a chain-lightning ability. Fire launches one pass-through projectile at a time. If its
 * first contact is a creature, that creature becomes the chain's head and the hit counts start.
 * From then on, each player frame chainUpdate lets chainNext pick the nearest other creature in
 * chainRange, zaps it, draws an arc and moves the head on, ending after two jumps or when no one
 * qualifies. "Autotarget" starts chains by itself from the creature's facing, and "Trigger" makes
 * releasing the button burst the flying projectile. Projectile, head and target are kept as unique
 * ids and looked up through find each time, so a deleted entity simply drops out.
 */
#include <Abilities/Synapsis/Synapsis.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/Beam/Arc.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/PlayersInReach.h>
#include <Abilities/Shared/Projectile.h>
#include <Abilities/Shared/Verbs.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>
#include <Players/PlayerEvents.h>
#include <Players/PlayerInformation.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

// Fade times of links and sparks, lengths of slows and stuns, and how long a blast ring shows.
const TimeSpan Synapsis::LinkFade{1000};
const TimeSpan Synapsis::SparkFade{2000};
const TimeSpan Synapsis::SlowTime{1500};
const TimeSpan Synapsis::StunTime{1000};
const TimeSpan Synapsis::BlastShown{300};

namespace
{
constexpr float Pi = 3.14159265358979f;

// The world position without its depth.
Vector2 positionOf(const Entity* entity)
{
  const Vector3& position = entity->GetTransform()->GetWorldPosition();
  return Vector2(position.x, position.y);
}

/// Each creature of the match's players, in the group's order. A dying body (its player's record
/// let go of it at its death) is no creature: a chain never spends a jump on it
template <typename Visit> void forEachCreature(World& world, Visit&& visit)
{
  // A copy: a zap may kill, which changes the group
  const std::vector<Entity*> players = world.GetGroup("players");
  for (Entity* entity : players)
  {
    if (entity->IsDeleting())
      continue;
    const PlayerComponent* player = entity->GetComponent<PlayerComponent>();
    const PlayerInformation* information = player ? player->GetInformation() : nullptr;
    if (information && information->entity == entity)
      visit(entity, *information);
  }
}

// The same creature test as forEachCreature, for one entity that may be null.
bool isCreature(const Entity* entity)
{
  const PlayerComponent* player = entity ? entity->GetComponent<PlayerComponent>() : nullptr;
  const PlayerInformation* information = player ? player->GetInformation() : nullptr;
  return information && information->entity == entity && !entity->IsDeleting();
}
} // namespace

Synapsis::Synapsis(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Synapsis>::id) {}

// Mutations are read here, once: the damage and speed scalings and the new cooldown hold for as
// long as the ability stays added.
void Synapsis::OnAdded()
{
  Ability::OnAdded();
  GetPlayerEntity()->GetEvents().Connect(PlayerFrameEvent, this, &Synapsis::chainUpdate);
  world_ = GetWorld();
  projectile_ = 0;
  target_ = 0;

  // With both "Autotarget" and "Trigger" only the automatic zap is left
  if (!HasMutation("Autotarget"))
  {
    Bind([this] { Fire(); }, On::Press, GamepadButton::LeftTrigger, NoMouseButton, KeyboardKey::Q);
    if (HasMutation("Trigger"))
      Bind([this] { TriggerBlast(); }, On::Release, GamepadButton::LeftTrigger, NoMouseButton,
           KeyboardKey::Q);
  }
  if (HasMutation("Enlarge"))
  {
    projectileDamage *= 1.3f;
    chainDamage *= 1.4f;
  }
  Bind([this] { cheatReset(); }, On::Release, GamepadButton::DPadUp, NoMouseButton, KeyboardKey::O);
  if (HasMutation("Quicken"))
  {
    // "Quicken" replaces the cooldown outright, whatever it was before.
    projectileSpeed *= 2.0f;
    cooldown = TimeSpan(1600);
  }
}

void Synapsis::OnRemoved()
{
  Ability::OnRemoved();
  GetPlayerEntity()->GetEvents().Disconnect(PlayerFrameEvent, this, &Synapsis::chainUpdate);
  // A projectile still flying must not call back into an ability that is gone
  if (Entity* projectile = find(projectile_))
    projectile->GetEvents().Disconnect(CollisionStarted, this, &Synapsis::onProjectileContact);
  projectile_ = 0;
}

// A creature never hit in this chain counts zero.
int Synapsis::GetHitCount(std::uint32_t entity) const
{
  auto found = hitCounts_.find(entity);
  return found == hitCounts_.end() ? 0 : found->second;
}

// Id 0 means none; an entity being deleted counts as gone, and so does any lookup made with no
// world.
Entity* Synapsis::find(std::uint32_t id) const
{
  Entity* entity = world_ && id != 0 ? world_->GetEntityUnique(id) : nullptr;
  return entity && !entity->IsDeleting() ? entity : nullptr;
}

int Synapsis::ownerID() const
{
  const PlayerInformation* owner = GetPlayerInformation();
  return owner ? owner->playerID : NoPlayerID;
}

void Synapsis::Fire()
{
  PlayerInformation* owner = GetPlayerInformation();
  if (cooldown_.IsCoolingDown() || !owner)
    return;
  Entity* creature = GetPlayerEntity();
  const Muzzle muzzle = GetMuzzle(*creature);
  cooldown_.Start(cooldown);
  // The earlier projectile, if it is still flying without having touched anything, makes way
  dropProjectile();

  // The projectile keeps its template's look: only its trail takes the team colour
  Entity* projectile = FireShot(*creature, *owner, muzzle.direction * projectileSpeed, muzzle.position,
                                projectileDamage, ProjectileContact::PassThrough);
  // Only "Enlarge" shots are rescaled, and the body's bounds are refreshed after the scale change.
  if (HasMutation("Enlarge"))
  {
    projectile->GetTransform()->SetScale(Vector3(EnlargedScale, EnlargedScale, 1.0f));
    if (RigidBody2D* body = projectile->GetComponent<RigidBody2D>())
      body->UpdateBounds();
  }
  // After the projectile's own handler, which has hurt, reflected or deleted it by then
  projectile->GetEvents().Connect(CollisionStarted, this, &Synapsis::onProjectileContact);
  // Only this one projectile is tracked; dropProjectile and the first contact forget it.
  projectile_ = projectile->GetUniqueID();
  started();
}

// Unhooks the contact handler before deleting the projectile, then forgets its id, whether or not
// the projectile was still there.
void Synapsis::dropProjectile()
{
  if (Entity* projectile = find(projectile_))
  {
    projectile->GetEvents().Disconnect(CollisionStarted, this, &Synapsis::onProjectileContact);
    projectile->Delete();
  }
  projectile_ = 0;
}

void Synapsis::onProjectileContact(void* sender, CollisionEventArgs* args)
{
  // Only the first touch counts, whatever it was: a shot that glanced off a wall starts nothing
  Entity* projectile = static_cast<Entity*>(sender);
  projectile->GetEvents().Disconnect(CollisionStarted, this, &Synapsis::onProjectileContact);

  Entity* other = args ? args->other : nullptr;
  if (isCreature(other))
  {
    head_ = other->GetUniqueID();
    target_ = 0;
    // A non-empty count map is what chainUpdate waits for before it runs the chain.
    ++hitCounts_[head_];
    if (HasMutation("Slow"))
      slowTarget(other);
    if (HasMutation("Stun"))
      stunTarget(other);
  }
  else
    head_ = 0;
  // A reflected projectile flies on, no longer the ability's
  projectile_ = 0;
}

// Called every player frame. When there are no hit counts, after two jumps, or when chainNext
// finds nobody, endChain clears everything; this also happens on every idle frame.
void Synapsis::chainUpdate(void*, PlayerFrameArgs*)
{
  if (HasMutation("Autotarget"))
    autoFire();

  // jumps_ counts chosen targets. Values 0 and 1 pass this test and each chainNext raises it, so a
  // chain makes at most two jumps past its first creature, and the frame after that ends it.
  if (!hitCounts_.empty() && jumps_ < 2)
  {
    chainNext();
    Entity* target = find(target_);
    if (target && head_ != 0)
    {
      // A target without health is not zapped, but it still becomes the head and still counts a
      // hit.
      if (target->HasComponent<HealthComponent>())
      {
        zap(target, chainDamage);
        drawLink();
        if (HasMutation("Slow"))
          slowTarget(target);
        if (HasMutation("AOE"))
        {
          const Vector2 at = positionOf(target);
          areaPulse(at);
          sparks(at);
        }
        if (HasMutation("Stun"))
          stunTarget(target);
      }
      head_ = target_;
      ++hitCounts_[target_];
      return;
    }
  }
  endChain();
}

void Synapsis::endChain()
{
  target_ = 0;
  head_ = 0;
  jumps_ = 0;
  hitCounts_.clear();
}

// Picks the nearest creature to the head that is closer than chainRange, skipping the owner's
// creatures, the head itself and any creature hit more than maxHitsPerTarget times. Finding
// nobody, or losing the head, clears head_, which chainUpdate then takes as the end of the chain.
void Synapsis::chainNext()
{
  Entity* head = find(head_);
  if (!head)
  {
    head_ = 0;
    target_ = 0;
    return;
  }
  const Vector2 from = positionOf(head);
  const int owner = ownerID();
  target_ = 0;
  float best = std::numeric_limits<float>::max();
  forEachCreature(*world_,
                  [&](Entity* entity, const PlayerInformation& player)
                  {
                    const std::uint32_t id = entity->GetUniqueID();
                    // The test is "greater than", so with maxHitsPerTarget 1 a creature hit once
                    // may still be chosen; only a second hit shuts it out.
                    if (player.playerID == owner || id == head_ || GetHitCount(id) > maxHitsPerTarget)
                      return;
                    const float distance = (positionOf(entity) - from).Length();
                    // Strictly nearer: of two as near, the earlier in the group
                    if (distance < best && distance < chainRange)
                    {
                      target_ = id;
                      best = distance;
                    }
                  });
  if (target_ != 0)
    ++jumps_;
  else
    head_ = 0;
}

// Starts a chain without a projectile, at most once per cooldown and only while no chain is
// running. It zaps the nearest other creature within autoRange whose direction lies within
// autoCone of the facing, then leaves that creature as head, so chainUpdate continues from it in
// the same frame. Unlike a projectile hit, it applies no stun.
void Synapsis::autoFire()
{
  // A dead or stunned creature's abilities are held: it zaps nobody
  if (IsDisabled() || cooldown_.IsCoolingDown() || head_ != 0 || target_ != 0)
    return;
  Entity* creature = GetPlayerEntity();
  const Vector2 p = positionOf(creature);
  // The facing comes from the z rotation, taken as radians.
  const float angle = creature->GetTransform()->rotation.z;
  const Vector2 facing(std::cos(angle), std::sin(angle));
  const int owner = ownerID();
  float best = std::numeric_limits<float>::max();
  forEachCreature(*world_,
                  [&](Entity* entity, const PlayerInformation& player)
                  {
                    if (player.playerID == owner)
                      return;
                    const Vector2 offset = positionOf(entity) - p;
                    const float distance = offset.Length();
                    // Right on top of the creature a player has no direction
                    if (distance >= autoRange || distance <= 0.0f)
                      return;
                    // Rounding can push the dot product just past ±1, where acos has no answer;
                    // the clamp keeps the angle defined.
                    const float cosine = std::clamp(Vector2::Dot(facing, offset / distance), -1.0f, 1.0f);
                    if (std::acos(cosine) <= autoCone && distance < best)
                    {
                      target_ = entity->GetUniqueID();
                      best = distance;
                    }
                  });
  Entity* target = find(target_);
  if (!target)
    return;

  // The cooldown starts only when someone was found, so an empty search costs nothing.
  cooldown_.Start(cooldown);
  ++hitCounts_[target_];
  if (target->HasComponent<HealthComponent>())
  {
    if (HasMutation("AOE"))
    {
      const Vector2 at = positionOf(target);
      areaPulse(at);
      sparks(at);
    }
    zap(target, chainDamage);
  }
  if (HasMutation("Slow"))
    slowTarget(target);
  // The creature is the head just long enough for drawLink to draw the arc from it.
  head_ = creature->GetUniqueID();
  drawLink();
  head_ = target_;
  target_ = 0;
  started();
}

// Bursts the flying projectile where it is. Everyone within half of chainRange takes half of
// chainDamage, the owner included. The nearest of them also takes a full chainDamage and becomes
// the head of a new chain. The projectile is dropped either way.
void Synapsis::TriggerBlast()
{
  Entity* projectile = find(projectile_);
  if (!projectile)
  {
    projectile_ = 0;
    return;
  }
  // A chain still running is cut off
  head_ = 0;
  target_ = 0;
  const Vector2 centre = positionOf(projectile);
  const float radius = chainRange * 0.5f;

  const PlayerInformation* owner = GetPlayerInformation();
  Entity* blast = CreateEntity("BlastRadius");
  Transform* transform = blast->GetTransform();
  transform->SetPosition(Vector3(centre.x, centre.y, transform->position.z));
  // The ring's scale is 10 short of the radius, so a radius of 60 draws it at 60 − 10 = 50.
  transform->SetScale(Vector3(radius - 10.0f, radius - 10.0f, 0.0f));
  if (Renderable* renderable = blast->GetComponent<Renderable>(); renderable && owner)
    renderable->SetTint(GetTeamColour(owner->teamID));
  blast->GetTimers().Create(BlastShown).Completed([blast] { blast->Delete(); });

  // Everyone near the blast, its owner too; the nearest takes the discharge
  float best = std::numeric_limits<float>::max();
  forEachCreature(*world_,
                  [&](Entity* entity, const PlayerInformation&)
                  {
                    const float distance = (positionOf(entity) - centre).Length();
                    if (distance >= radius)
                      return;
                    // With chainDamage 10, the nearest takes 5 here and 10 below, 15 in all.
                    zap(entity, chainDamage * 0.5f);
                    if (distance < best)
                    {
                      target_ = entity->GetUniqueID();
                      best = distance;
                    }
                  });

  if (target_ != 0)
  {
    ++hitCounts_[target_];
    // The zaps above may have killed the nearest, in which case find no longer sees it and no
    // chain starts.
    if (Entity* target = find(target_))
    {
      zap(target, chainDamage);
      if (HasMutation("Stun"))
        stunTarget(target);
      // The arc is drawn from the projectile, which is still there until dropProjectile below.
      head_ = projectile_;
      drawLink();
      head_ = target_;
      target_ = 0;
      cooldown_.AddTimer(cooldown);
      started();
    }
    else
    {
      head_ = 0;
      target_ = 0;
    }
  }
  dropProjectile();
}

void Synapsis::cheatReset()
{
  PlayerInformation* owner = GetPlayerInformation();
  if (owner && owner->stats.Get("cheats-toggle") != 0)
    cooldown_.Reset();
}

// The damage is tagged with the owner's player id and a laser verb.
void Synapsis::zap(Entity* player, float amount)
{
  if (HealthComponent* health = player->GetComponent<HealthComponent>())
    health->ApplyDamage(MakeVerbDamage(amount, ownerID(), PickLaserVerb()));
}

void Synapsis::slowTarget(Entity* player)
{
  CharacterController* controller = player->GetComponent<CharacterController>();
  if (!controller)
    return;
  // Slows do not stack: each is half the base cap, and the first to run out ends them all
  controller->SetVelCap(controller->GetBaseVelCap() * 0.5f);
  player->GetTimers().Create(SlowTime).Completed([controller] { controller->ResetVelCap(); });
}

void Synapsis::stunTarget(Entity* player)
{
  CharacterController* controller = player->GetComponent<CharacterController>();
  if (!controller)
    return;
  // Movement only: the victim's abilities stay usable
  controller->Lock(HoldCause::Stun);
  player->GetTimers().Create(StunTime).Completed([controller] { controller->Unlock(HoldCause::Stun); });
}

// Deals one point of damage to each other player strictly inside aoeRadius of the point;
// OtherPlayersWithin is given the squared radius.
void Synapsis::areaPulse(const Vector2& at)
{
  for (const PlayerInReach& near :
       OtherPlayersWithin(*world_, at, aoeRadius * aoeRadius, ownerID(), ReachEdge::Excluded))
    if (near.entity->HasComponent<HealthComponent>())
      zap(near.entity, 1.0f);
}

// Draws four short arcs, each half of aoeRadius long, from the point, in the owner's team colour
// or in a default colour when there is no owner.
void Synapsis::sparks(const Vector2& at)
{
  const PlayerInformation* owner = GetPlayerInformation();
  const Color colour = owner ? GetTeamColour(owner->teamID) : Color();
  for (int spark = 0; spark < 4; ++spark)
  {
    float angle = 0.0f;
    // Rand is scaled to [0, 2π]. An angle below π/2 − 1, about 0.57 radians, is drawn again, so no
    // spark falls in that arc.
    do
      angle = static_cast<float>(Math::Rand()) / (static_cast<float>(Math::RandMax) / (2.0f * Pi));
    while (angle < Pi / 2.0f - 1.0f);
    const Vector2 end = at + Vector2(std::cos(angle), std::sin(angle)) * (aoeRadius * 0.5f);
    DrawArc(world_, at, end, ArcWidth, colour, SparkFade);
  }
}

// Draws nothing unless the head, the target and the owner all still exist.
void Synapsis::drawLink()
{
  Entity* head = find(head_);
  Entity* target = find(target_);
  const PlayerInformation* owner = GetPlayerInformation();
  if (!head || !target || !owner)
    return;
  DrawArc(world_, positionOf(head), positionOf(target), ArcWidth, GetTeamColour(owner->teamID), LinkFade);
}

// The sound is placed at the creature, with the camera as the listener, wherever the chain happens
// to be.
void Synapsis::started()
{
  const Vector2& listener = world_->GetCamera().GetPosition();
  arcSound_.SetPosition(Vector3(listener.x, listener.y, 0.0f),
                        GetPlayerEntity()->GetTransform()->GetWorldPosition());
  arcSound_.Start();
}
