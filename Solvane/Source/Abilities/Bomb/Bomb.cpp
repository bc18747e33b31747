/*
 * Runs the bomb ability: a chain of inert bombs hangs behind the creature, and each drop removes
 * the last link and spawns a timed bomb, a mine, a stun mine or a spider bomb in front. chain_
 * holds unique ids rather than pointers, so every use looks the entity up again and copes with it
 * being gone. Timers drive the work after a drop: those on the dropped entity blast, hatch or
 * expire it, while timers_ or regrow() hang a new link. Mines and spiders share the file-level
 * contacts object, whose handlers are wired to their collision events.
 */
#include <Abilities/Bomb/Bomb.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Abilities/Shared/PlayersInReach.h>
#include <Abilities/Shared/Stun.h>
#include <Abilities/Shared/Verbs.h>
#include <Combat/DamageComponent.h>
#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>
#include <Players/PlayerCreatorComponent.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Dynamics/Joints/DistanceJoint.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Audio/AudioEmitters.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
// This is the cue name that dropTimed and dropMine add to each bomb's AudioEmitters, so bang can
// find it there.
const std::string ExplodeSound = "event:/SFX/Player/Attacks/bombExplode";
/// Seconds between a spider's looks for its prey
constexpr std::int32_t SpiderLookEvery = 5;
// The steering timer ticks every 100 ms, so with SpiderLookEvery at 5 a spider picks a new target
// every 500 ms.
constexpr TimeSpan SpiderSteerInterval{100};

const std::string& pickBlastVerb()
{
  // The array is static, so it is built only once.
  static const std::string verbs[] = {"blew up", "blasted", "obliterated"};
  return PickVerb(verbs);
}

const std::string& pickSpiderVerb()
{
  static const std::string verbs[] = {"infested", "infected", "inoculated"};
  return PickVerb(verbs);
}

Vector2 positionOf(Entity* entity)
{
  const Vector3& position = entity->GetTransform()->GetWorldPosition();
  return Vector2(position.x, position.y);
}

// A parented entity gets the world point converted into its parent's space. Moving a body also
// refreshes its bounds, so physics sees the new place at once.
void placeAt(Entity* entity, const Vector2& point)
{
  Transform* transform = entity->GetTransform();
  Vector2 local = point;
  if (Transform* parent = transform->GetParent())
    local = parent->ToLocal(point);
  transform->SetPosition(local);
  if (RigidBody2D* body = entity->GetComponent<RigidBody2D>())
    body->UpdateBounds();
}

void tint(Entity* entity, const Color& colour)
{
  if (Renderable* renderable = entity->GetComponent<Renderable>())
    renderable->SetTint(colour);
}

// Gives -1 for anything that is not a player or has no information yet; onMine uses a negative
// result to ignore non-players.
int playerIdOf(const Entity* entity)
{
  const PlayerComponent* player = entity->GetComponent<PlayerComponent>();
  return player && player->GetInformation() ? player->GetInformation()->playerID : -1;
}

int ownerOf(const Entity* entity)
{
  const PlayerCreatorComponent* creator = entity->GetComponent<PlayerCreatorComponent>();
  return creator ? creator->creator : -1;
}

/// The owner's creature (whichever body it has now) and everything the owner made
bool isOwners(const Entity* other, int owner)
{
  return playerIdOf(other) == owner || ownerOf(other) == owner;
}

void shake(World* world, float amount)
{
  world->GetCamera().AddShake(amount);
}

/// The bomb's bang as a one-shot where it is: the bomb itself goes at once
void bang(Entity* bomb)
{
  AudioEmitters* emitters = bomb->GetComponent<AudioEmitters>();
  SoundCue* cue = emitters ? emitters->Get(ExplodeSound) : nullptr;
  // Without emitters or the cue, the bang is silent and nothing else happens.
  if (!cue)
    return;
  // The camera position stands in as the listener for positional sound.
  const Vector2& listener = bomb->GetWorld()->GetCamera().GetPosition();
  cue->SetPosition(Vector3(listener.x, listener.y, 0.0f), bomb->GetTransform()->GetWorldPosition());
  cue->Play(0);
}

// Ids in the chain or captured by timers may belong to entities that are already gone, so a failed
// lookup does nothing.
void deleteEntity(World* world, std::uint32_t id)
{
  if (Entity* entity = world->GetEntityUnique(id))
    entity->Delete();
}

// The Bomb is looked up afresh by player id, because the creature may have changed body or died
// since the drop; with no live Bomb, nothing regrows.
void regrow(World* world, int owner)
{
  if (Bomb* bomb = Bomb::Of(world, owner))
    bomb->AddChainBomb();
}

/// Contacts of mines and spiders, chosen by the owner's last bomb mutation when the thing is made
struct DroppedContacts
{
  static bool skip(Entity* self, Entity* other)
  {
    // Ignores a missing other, anything being deleted, and the owner's creature and creations, so
    // the owner's own shots, mines and spiders never set each other off.
    return !other || self->IsDeleting() || other->IsDeleting() || isOwners(other, ownerOf(self));
  }

  void onMine(void* sender, CollisionEventArgs* args)
  {
    Entity* mine = static_cast<Entity*>(sender);
    Entity* other = args ? args->other : nullptr;
    // Only creatures with a player id set a mine off, not shots or walls.
    if (skip(mine, other) || playerIdOf(other) < 0)
      return;
    const int owner = ownerOf(mine);
    // Explode runs before Delete because it reads the mine's BombInfo and position.
    Bomb::Explode(mine, owner);
    bang(mine);
    shake(mine->GetWorld(), static_cast<float>(Math::Rand()) / 10922.333f + 4.0f);
    mine->Delete();
    regrow(mine->GetWorld(), owner);
  }

  void onStunMine(void* sender, CollisionEventArgs* args)
  {
    Entity* mine = static_cast<Entity*>(sender);
    Entity* other = args ? args->other : nullptr;
    if (skip(mine, other) || playerIdOf(other) < 0)
      return;
    const int owner = ownerOf(mine);
    Bomb::StunBlast(mine, owner);
    shake(mine->GetWorld(), static_cast<float>(Math::Rand()) / 10922.333f + 4.0f);
    mine->Delete();
    regrow(mine->GetWorld(), owner);
  }

  void onSpider(void* sender, CollisionEventArgs* args)
  {
    Entity* spider = static_cast<Entity*>(sender);
    Entity* other = args ? args->other : nullptr;
    if (skip(spider, other))
      return;
    // Another's shot or spider takes this one with it
    if (other->HasComponent<DamageComponent>())
    {
      spider->Delete();
      return;
    }
    // Only players with health get bitten; the spider is used up by the bite even without a
    // DamageComponent of its own.
    if (!other->HasComponent<PlayerComponent>())
      return;
    HealthComponent* health = other->GetComponent<HealthComponent>();
    if (!health)
      return;
    if (const DamageComponent* bite = spider->GetComponent<DamageComponent>())
      health->ApplyDamage(bite->Get());
    spider->Delete();
  }

  void connect(Entity* entity, BombDrop kind)
  {
    // A Timed kind connects no handler, so an entity of that kind ignores contacts.
    switch (kind)
    {
    case BombDrop::Mine:
      entity->GetEvents().Connect(CollisionStarted, this, &DroppedContacts::onMine);
      break;
    case BombDrop::Spider:
      entity->GetEvents().Connect(CollisionStarted, this, &DroppedContacts::onSpider);
      break;
    case BombDrop::StunMine:
      entity->GetEvents().Connect(CollisionStarted, this, &DroppedContacts::onStunMine);
      break;
    case BombDrop::Timed:
      break;
    }
  }

  void disconnect(Entity* entity)
  {
    // All three handlers are removed, so the caller need not know which one was connected.
    entity->GetEvents().Disconnect(CollisionStarted, this, &DroppedContacts::onMine);
    entity->GetEvents().Disconnect(CollisionStarted, this, &DroppedContacts::onSpider);
    entity->GetEvents().Disconnect(CollisionStarted, this, &DroppedContacts::onStunMine);
  }
};

// A single shared, stateless instance: its address identifies the listener, so Connect and
// Disconnect must both use it.
DroppedContacts contacts;

/// The last of the bomb mutations in the list decides how mines and spiders meet others
BombDrop contactKind(const std::vector<std::string>& mutations)
{
  // The last recognised name wins: {"Spider", "Mine"} gives Mine, unknown names change nothing,
  // and an empty list gives Timed.
  BombDrop kind = BombDrop::Timed;
  for (const std::string& mutation : mutations)
    if (mutation == "Mine")
      kind = BombDrop::Mine;
    else if (mutation == "Spider")
      kind = BombDrop::Spider;
    else if (mutation == "Stun")
      kind = BombDrop::StunMine;
  return kind;
}

/// The creatures of other players whose centres lie within the radius of the point, with their
/// offset from it
template <typename F>
void forOthersWithin(World* world, int owner, const Vector2& at, float radiusSquared, F visit)
{
  // The offset passed on points from `at` to the creature's centre.
  for (const PlayerInReach& player : OtherPlayersWithin(*world, at, radiusSquared, owner))
    if (!player.entity->IsDeleting())
      visit(player.entity, positionOf(player.entity) - at, player.distanceSquared);
}

/// The unit vector the entity faces (its +x) in the world
Vector2 facingOf(Entity* entity)
{
  const Matrix3& matrix = entity->GetTransform()->GetWorldMatrix();
  // Both points are mapped with a homogeneous 1, so translation cancels in their difference and
  // only rotation and scale remain; a degenerate matrix yields a zero vector.
  const Vector3 origin = matrix * Vector3(0.0f, 0.0f, 1.0f);
  const Vector3 ahead = matrix * Vector3(1.0f, 0.0f, 1.0f);
  Vector2 facing(ahead.x - origin.x, ahead.y - origin.y);
  if (facing.LengthSquared() > 0.0f)
    facing = facing / facing.Length();
  return facing;
}
} // namespace

// The id is -1 until RegisterAbilityTypes has registered Bomb, so abilities must be made after
// that call.
Bomb::Bomb(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Bomb>::id) {}

void Bomb::OnAdded()
{
  Ability::OnAdded();
  Bind([this] { Drop(); }, On::Press, GamepadButton::X, NoMouseButton, KeyboardKey::Space);
  Bind([this] { cheatRefill(); }, On::Release, GamepadButton::DPadUp, NoMouseButton, KeyboardKey::O);
  // After 250 ms the chain is filled; AddChainBomb stops at a full chain, so chainMax calls never
  // overshoot.
  timers_.Create(TimeSpan(250))
      .Completed(
          [this]
          {
            for (int i = 0; i < chainMax; ++i)
              AddChainBomb();
          });
}

void Bomb::OnRemoved()
{
  // Only chain bombs are deleted here; dropped bombs, mines and spiders are not in chain_ and keep
  // their own timers.
  Ability::OnRemoved();
  World* world = GetWorld();
  for (std::uint32_t id : chain_)
    deleteEntity(world, id);
  chain_.clear();
}

Bomb* Bomb::Of(World* world, int playerID)
{
  for (Entity* player : world->GetGroup("players"))
    if (playerIdOf(player) == playerID && !player->IsDeleting())
      if (PlayerComponent* component = player->GetComponent<PlayerComponent>();
          component && component->GetInformation()->entity == player)
        return component->GetAbilities().Get<Bomb>();
  return nullptr;
}

BombDrop Bomb::GetDropKind() const
{
  // This is a fixed priority, Mine before Spider before Stun, whatever order the mutations were
  // added: Stun plus Mine gives Mine.
  if (HasMutation("Mine"))
    return BombDrop::Mine;
  if (HasMutation("Spider"))
    return BombDrop::Spider;
  if (HasMutation("Stun"))
    return BombDrop::StunMine;
  return BombDrop::Timed;
}

Entity* Bomb::make(const char* templateName)
{
  // The PlayerCreatorComponent is what ownerOf reads, so blasts and contacts can tell whose thing
  // this is.
  Entity* entity = CreateEntity(templateName);
  const PlayerInformation* info = GetPlayerInformation();
  entity->AddComponent(new PlayerCreatorComponent(info->playerID));
  tint(entity, GetTeamColour(info->teamID));
  return entity;
}

void Bomb::AddChainBomb()
{
  if (IsChainFull())
    return;
  Entity* player = GetPlayerEntity();
  World* world = player->GetWorld();
  Simulation* simulation = world->GetSystemManager()->GetSystem<Simulation>();
  Entity* bomb = make("InactiveBomb");
  RigidBody2D* body = bomb->GetComponent<RigidBody2D>();
  // The last link is looked up by id; if it has been deleted, previous is null and the new bomb is
  // hung at the tail as the first one.
  Entity* previous = chain_.empty() ? nullptr : world->GetEntityUnique(chain_.back());
  chain_.push_back(bomb->GetUniqueID());
  // The bomb never collides with its own creature, so the chain does not push it.
  if (simulation)
    simulation->SetIgnoreCollision(bomb, player, true);

  if (!previous)
  {
    // Held at the creature's tail, the size it was made
    Transform* transform = bomb->GetTransform();
    const Vector3& parentScale = player->GetTransform()->GetWorldScale();
    transform->position = Vector3(-0.8f, 0.0f, transform->position.z);
    transform->rotation = Vector3();
    // The bomb is scaled against the parent's world scale so it keeps its made size as a child.
    transform->scale = Vector3(transform->scale.x / parentScale.x, transform->scale.y / parentScale.y, 1.0f);
    player->GetTransform()->AddChildAlreadyInLocal(transform);
    transform->UpdatePosition();
    transform->UpdateRotation();
    transform->UpdateScale();
    if (body)
    {
      // The first link is static, so the joints of later links have a fixed anchor on the
      // creature.
      body->SetBodyType(BodyType::Static);
      body->UpdateBounds();
    }
    return;
  }

  RigidBody2D* previousBody = previous->GetComponent<RigidBody2D>();
  // Each further bomb hangs on the one before, behind it: the tether's ring is at a bomb's back
  const Vector2 facing = facingOf(previous);
  // The new link sits behind the previous one along its facing: previous at (10, 0) facing +x with
  // linkLength 3 gives (6.5, 0).
  placeAt(bomb, positionOf(previous) - facing * (linkLength + 0.5f));
  bomb->GetTransform()->rotation.z = Math::WrapAngle(std::atan2(facing.y, facing.x));
  bomb->GetTransform()->UpdateRotation();
  if (!simulation || !body || !previousBody)
    return;
  // The link that now has a follower is capped at 250 and kept from spinning.
  previousBody->SetMaxSpeed(250.0f);
  previousBody->SetFixedRotation(true);
  DistanceJoint* joint = simulation->CreateDistanceJoint(body, previousBody, linkLength, true);
  joint->SetStiffness(1.0f);
  joint->SetAnchor(1, Vector2(0.0f, 0.0f));
  joint->SetRotationLock(0, 0.0f);
}

void Bomb::Drop()
{
  if (chain_.empty())
    return;
  Entity* player = GetPlayerEntity();
  // The dropped link itself is deleted; a fresh entity of the dropped kind takes its place.
  deleteEntity(player->GetWorld(), chain_.back());
  chain_.pop_back();

  // The drop point is 1.5 units ahead in the creature's local frame, so it grows with the
  // creature's scale.
  const Vector3 at3 = player->GetTransform()->GetWorldMatrix() * Vector3(1.5f, 0.0f, 1.0f);
  const Vector2 at(at3.x, at3.y);
  const Vector2& listener = player->GetWorld()->GetCamera().GetPosition();
  dropSound_.SetPosition(Vector3(listener.x, listener.y, 0.0f), Vector3(at.x, at.y, 0.0f));
  dropSound_.Play(0);

  switch (GetDropKind())
  {
  case BombDrop::Timed:
    dropTimed(at);
    break;
  case BombDrop::Mine:
    dropMine(at, false);
    break;
  case BombDrop::StunMine:
    dropMine(at, true);
    break;
  case BombDrop::Spider:
    dropSpiders(at);
    break;
  }
}

Entity* Bomb::makeRing(Entity* bomb)
{
  Entity* ring = make("BlastRadius");
  Transform* transform = ring->GetTransform();
  transform->SetScale(Vector3(blastScale, blastScale, 1.0f));
  const Vector2 at = positionOf(bomb);
  transform->SetPosition(Vector3(at.x, at.y, transform->position.z));
  // Keeps its world size whatever the bomb's scale
  bomb->GetTransform()->AddChild(transform);

  // Fades out and back in every 1.25 s for as long as it lasts
  const Color colour = GetTeamColour(GetPlayerInformation()->teamID);
  Color clear = colour;
  clear.a = 0.0f;
  Renderable* renderable = ring->GetComponent<Renderable>();
  // The two 625 ms tweens make one full fade out and back in, matching the 1250 ms repeat, which
  // runs until the ring is deleted.
  auto pulse = [ring, renderable, colour, clear]
  {
    if (!renderable)
      return;
    auto set = [renderable](const Color& value) { renderable->SetTint(value); };
    ring->GetTweens()
        .Create()
        .Property<Color>(set, colour, clear, TimeSpan(625))
        .Property<Color>(set, clear, colour, TimeSpan(625));
  };
  pulse();
  ring->GetTimers().Create(TimeSpan(1250)).Repeat(-1).Repeated(pulse);
  return ring;
}

void Bomb::dropTimed(const Vector2& at)
{
  Entity* bomb = make("Bomb");
  placeAt(bomb, at);
  Entity* ring = makeRing(bomb);
  const int owner = GetPlayerInformation()->playerID;
  bomb->AddComponent(new BombInfo(blastRadiusSquared, blastDamage, knockback, flash));
  // AudioEmitters is added only when the template lacks it, so Add always has an emitter to go on.
  if (!bomb->HasComponent<AudioEmitters>())
    bomb->AddComponent(new AudioEmitters());
  bomb->GetComponent<AudioEmitters>()->Add(ExplodeSound);
  if (RigidBody2D* body = bomb->GetComponent<RigidBody2D>())
    body->SetMaxSpeed(50.0f);

  // Only the ring's id is captured, because the ring may already be gone when the fuse ends.
  const std::uint32_t ringId = ring->GetUniqueID();
  bomb->GetTimers().Create(fuse).Completed(
      [bomb, ringId, owner]
      {
        World* world = bomb->GetWorld();
        Explode(bomb, owner);
        bang(bomb);
        shake(world, static_cast<float>(Math::Rand()) / 21844.666f + 0.5f);
        deleteEntity(world, ringId);
        bomb->Delete();
      });
  // Regrowth runs on the ability's timers, apart from the bomb, one fuse after the drop.
  timers_.Create(fuse).Completed([this] { AddChainBomb(); });
}

void Bomb::dropMine(const Vector2& at, bool stuns)
{
  Entity* mine = make(stuns ? "StunMine" : "Mine");
  placeAt(mine, at);
  Entity* ring = makeRing(mine);
  const int owner = GetPlayerInformation()->playerID;
  mine->AddComponent(new BombInfo(blastRadiusSquared, blastDamage, knockback, flash));
  if (!mine->HasComponent<AudioEmitters>())
    mine->AddComponent(new AudioEmitters());
  mine->GetComponent<AudioEmitters>()->Add(ExplodeSound);
  RigidBody2D* body = mine->GetComponent<RigidBody2D>();
  // A stun mine's body sends no events until it is armed; the arming timer turns them back on.
  if (stuns)
  {
    mine->AddComponent(new StunComponent(stunSeconds));
    // Nobody is stunned by a mine that is not armed yet
    if (body)
      body->SetSendsEvents(false);
  }

  // The contact kind is fixed at drop time from the current mutations.
  const BombDrop kind = contactKind(GetMutations());
  const std::uint32_t ringId = ring->GetUniqueID();
  // Until armDelay ends, no handler is connected, so an unarmed mine cannot be set off; arming
  // also removes the ring.
  mine->GetTimers().Create(armDelay).Completed(
      [mine, ringId, kind, body, stuns]
      {
        deleteEntity(mine->GetWorld(), ringId);
        contacts.connect(mine, kind);
        if (stuns && body)
          body->SetSendsEvents(true);
      });
  // A mine nobody touches goes off anyway after mineLife, then the chain regrows; mines regrow
  // only on contact or expiry, never on a fixed timer.
  mine->GetTimers().Create(mineLife).Completed(
      [mine, owner, stuns]
      {
        World* world = mine->GetWorld();
        if (stuns)
        {
          StunBlast(mine, owner);
          shake(world, static_cast<float>(Math::Rand()) / 10922.333f + 4.0f);
        }
        else
        {
          Explode(mine, owner);
          bang(mine);
          shake(world, static_cast<float>(Math::Rand()) / 10922.333f + 6.0f);
        }
        contacts.disconnect(mine);
        mine->Delete();
        regrow(world, owner);
      });
}

void Bomb::dropSpiders(const Vector2& at)
{
  Entity* bomb = make("Bomb");
  placeAt(bomb, at);
  // The BombInfo made by BombInfo::Spiders carries the hatch count, life and bite damage that the
  // fuse callback reads.
  bomb->AddComponent(BombInfo::Spiders(spiderCount, spiderLife, spiderDamage));
  const int owner = GetPlayerInformation()->playerID;
  const int team = GetPlayerInformation()->teamID;
  const BombDrop kind = contactKind(GetMutations());
  // This is the creature's unique id, which each spider gets as its CreatorComponent.
  const std::uint32_t creator = GetPlayerEntity()->GetUniqueID();

  bomb->GetTimers().Create(fuse).Completed(
      [bomb, owner, team, kind, creator]
      {
        World* world = bomb->GetWorld();
        const BombInfo* info = bomb->GetComponent<BombInfo>();
        std::vector<Entity*> boundaries = world->GetGroup("Boundaries");
        Simulation* simulation = world->GetSystemManager()->GetSystem<Simulation>();
        for (int i = 0; i < info->spiderCount; ++i)
        {
          // u and v are a random offset around the bomb in the bomb's local frame.
          const float u = static_cast<float>(Math::Rand()) / 6553.4f - 2.5f;
          const float v = static_cast<float>(Math::Rand()) / 6553.4f - 2.5f;
          const Vector3 at3 = bomb->GetTransform()->GetWorldMatrix() * Vector3(u, v, 1.0f);

          Entity* spider = world->CreateEntity("Spider");
          spider->AddComponent(new CreatorComponent(creator));
          spider->AddComponent(new PlayerCreatorComponent(owner));
          placeAt(spider, Vector2(at3.x, at3.y));
          Transform* transform = spider->GetTransform();
          // This is the template scale, which the spider grows into from zero over 500 ms.
          const Vector3 grown = transform->scale;
          spider->GetTweens().Create().Property<Vector3>(
              [transform](const Vector3& scale)
              {
                transform->scale = scale;
                transform->UpdateScale();
              },
              Vector3(0.0f, 0.0f, 1.0f), grown, TimeSpan(500));
          spider->AddComponent(
              new DamageComponent(MakeVerbDamage(info->spiderDamage, owner, pickSpiderVerb())));
          contacts.connect(spider, kind);
          spider->GetTimers()
              .Create(TimeSpan::FromSeconds(std::max(0.0f, info->spiderLife + u)))
              .Completed([spider] { spider->Delete(); });
          tint(spider, GetTeamColour(team));
          if (simulation)
            for (Entity* boundary : boundaries)
              simulation->SetIgnoreCollision(spider, boundary, true);

          // Runs at the nearest other creature, chosen afresh every half second (the world's
          // centre with none about)
          auto target = std::make_shared<Vector2>();
          // target and ticks are shared pointers, so every call of the repeating lambda works on
          // the same state.
          auto ticks = std::make_shared<std::int32_t>(0);
          spider->GetTimers()
              .Create(SpiderSteerInterval)
              .Repeat(-1)
              .Repeated(
                  [spider, owner, target, ticks]
                  {
                    // The post-increment makes calls 5, 10, 15 and so on look for prey; the target
                    // resets to the world origin when nobody is found.
                    if ((*ticks)++ % SpiderLookEvery == SpiderLookEvery - 1)
                    {
                      float nearest = std::numeric_limits<float>::max();
                      *target = Vector2();
                      forOthersWithin(spider->GetWorld(), owner, positionOf(spider),
                                      std::numeric_limits<float>::max(),
                                      [&](Entity* player, const Vector2&, float distanceSquared)
                                      {
                                        if (distanceSquared < nearest)
                                        {
                                          nearest = distanceSquared;
                                          *target = positionOf(player);
                                        }
                                      });
                    }
                    // The first four ticks only count: a spider stands still until its first look
                    // at 500 ms.
                    if (*ticks < SpiderLookEvery)
                      return;
                    CharacterController* legs = spider->GetComponent<CharacterController>();
                    Vector2 towards = *target - positionOf(spider);
                    // Without legs, or within 0.1 units of the target, steering returns without
                    // changing direction.
                    if (!legs || towards.LengthSquared() < 0.01f)
                      return;
                    towards = towards / towards.Length();
                    legs->SetDirection(towards);
                    legs->SetMoving(true);
                    Transform* transform = spider->GetTransform();
                    transform->rotation.z = Math::WrapAngle(std::atan2(towards.y, towards.x));
                    transform->UpdateRotation();
                  });
        }
        // The bomb is deleted once all its spiders have hatched.
        bomb->Delete();
      });
  timers_.Create(spiderRegrow).Completed([this] { AddChainBomb(); });
}

void Bomb::Explode(Entity* bomb, int owner)
{
  const BombInfo* info = bomb->GetComponent<BombInfo>();
  // Nothing happens without a BombInfo or with a radius of zero or less.
  if (!info || info->radiusSquared <= 0.0f)
    return;
  const float radiusSquared = info->radiusSquared;
  const float damage = info->damage;
  const float knockback = info->knockback;
  forOthersWithin(
      bomb->GetWorld(), owner, positionOf(bomb), radiusSquared,
      [&](Entity* player, const Vector2& offset, float distanceSquared)
      {
        if (HealthComponent* health = player->GetComponent<HealthComponent>())
          health->ApplyDamage(MakeVerbDamage((radiusSquared - distanceSquared) / radiusSquared * damage,
                                             owner, pickBlastVerb()));
        // A creature right on the bomb has no way to be thrown
        if (RigidBody2D* body = player->GetComponent<RigidBody2D>(); body && distanceSquared > 0.0f)
          body->ApplyImpulse(offset / std::sqrt(distanceSquared) * knockback);
      });
}

void Bomb::StunBlast(Entity* bomb, int owner)
{
  const BombInfo* info = bomb->GetComponent<BombInfo>();
  if (!info)
    return;
  const StunComponent* stun = bomb->GetComponent<StunComponent>();
  // Without a StunComponent, the duration of a default-made StunComponent is used instead.
  const float seconds = stun ? stun->duration : StunComponent().duration;
  forOthersWithin(bomb->GetWorld(), owner, positionOf(bomb), info->radiusSquared,
                  [seconds](Entity* player, const Vector2&, float)
                  { StunPlayer(player, TimeSpan::FromSeconds(seconds), seconds); });
}

void Bomb::cheatRefill()
{
  // A refill happens only while the player's "cheats-toggle" stat is non-zero, and it still stops
  // at a full chain.
  if (GetPlayerInformation()->stats.Get("cheats-toggle") != 0)
    AddChainBomb();
}
