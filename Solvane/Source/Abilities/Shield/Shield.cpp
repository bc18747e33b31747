/*
 * Raises a pair of spinning bubbles around the player's creature that soak up damage, then swell,
 * blink and vanish. A damage modifier on the creature's health routes every hit through Absorb:
 * shield health takes it, and only the overflow reaches the creature. The bubbles are held by
 * unique id and reached through GetOuter and GetInner, which return null once they are gone.
 * breakOpen starts the break, and finishBreak or removeBubbles end it and reset the state.
 * Mutations add a push wave on a second press (Push), a blast of stored damage (Pop), bouncing
 * projectiles (Reflect) and a stun after a push (Stun).
 */
#include <Abilities/Shield/Shield.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/Bomb/Bomb.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/PlayersInReach.h>
#include <Abilities/Shared/Stun.h>
#include <Abilities/Shared/Verbs.h>
#include <Combat/DamageComponent.h>
#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>
#include <Players/PlayerCreatorComponent.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/Managers/UtilityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
/// "parried" only for the highest draw
const std::string& pickShieldVerb()
{
  static const std::string verbs[] = {"reflected", "parried"};
  return PickVerb(verbs);
}

Vector2 positionOf(Entity* entity)
{
  const Vector3& position = entity->GetTransform()->GetWorldPosition();
  return Vector2(position.x, position.y);
}

void setScale(Transform* transform, const Vector3& scale)
{
  transform->scale = scale;
  transform->UpdateScale();
}

Vector3 scaled(const Vector3& scale, float x, float y)
{
  return Vector3(scale.x * x, scale.y * y, scale.z);
}

/// Turns the bubble by `turn` every `period` for as long as it lives; each turn queues the next
void spin(Entity* bubble, float turn, TimeSpan period)
{
  // Each run tweens the angle from 0 to `turn` over `period`, then queues a call that runs the
  // step again, so the turning repeats until the tween is cleared or the bubble goes. The step
  // refers to itself only weakly, so it does not keep itself alive; the strong copy held by the
  // queued call does.
  const TweenID tween = bubble->GetTweens().Create();
  Transform* transform = bubble->GetTransform();
  // The queued call holds the step, so it goes with the tween
  auto step = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakStep = step;
  *step = [tween, transform, turn, period, weakStep]
  {
    tween.Property<float>(
        [transform](const float& angle)
        {
          transform->rotation.z = Math::WrapAngle(angle);
          transform->UpdateRotation();
        },
        0.0f, turn, period);
    if (auto held = weakStep.lock())
      tween.Call([held] { (*held)(); });
  };
  (*step)();
}

int playerIdOf(const Entity* entity)
{
  const PlayerComponent* player = entity->GetComponent<PlayerComponent>();
  // Gives −1 for anything that lacks a player's information.
  return player && player->GetInformation() ? player->GetInformation()->playerID : -1;
}
} // namespace

Shield::Shield(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Shield>::id) {}

void Shield::OnAdded()
{
  Ability::OnAdded();
  // Raising, and the push, happen when A or E is let go; the cheat end happens on D-pad up or O.
  Bind([this] { Press(); }, On::Release, GamepadButton::A, NoMouseButton, KeyboardKey::E);
  Bind([this] { cheatEnd(); }, On::Release, GamepadButton::DPadUp, NoMouseButton, KeyboardKey::O);
  // Every hit on the creature passes through Absorb, which returns the part that gets through; the
  // id is kept so the modifier can be removed again.
  if (HealthComponent* health = GetPlayerEntity()->GetComponent<HealthComponent>())
    modifierId_ = health->AddDamageModifier([this](float amount) { return Absorb(amount); });
}

void Shield::OnRemoved()
{
  Ability::OnRemoved();
  // A negative id means no modifier is registered; resetting it to −1 makes a second removal do
  // nothing.
  if (modifierId_ >= 0)
    if (HealthComponent* health = GetPlayerEntity()->GetComponent<HealthComponent>())
      health->RemoveDamageModifier(modifierId_);
  modifierId_ = -1;
  removeBubbles();
}

Entity* Shield::GetOuter() const
{
  World* world = GetWorld();
  // hasBubbles_ stops a stale id from being looked up after the bubbles are gone; a bubble already
  // marked for deletion counts as gone too.
  Entity* outer = hasBubbles_ && world ? world->GetEntityUnique(outer_) : nullptr;
  return outer && !outer->IsDeleting() ? outer : nullptr;
}

Entity* Shield::GetInner() const
{
  World* world = GetWorld();
  Entity* inner = hasBubbles_ && world ? world->GetEntityUnique(inner_) : nullptr;
  return inner && !inner->IsDeleting() ? inner : nullptr;
}

void Shield::Press()
{
  // When no bubble is up, a press raises one only if the cooldown has ended. When a bubble is up,
  // a press sends a push wave with the Push mutation and otherwise does nothing.
  if (!active)
  {
    if (ready)
      raise();
    return;
  }
  if (HasMutation("Push"))
    pushWave();
}

void Shield::raise()
{
  // Gives a new bubble a fresh state: full shield health, no stored pop damage, and no break or
  // wave under way.
  active = true;
  ready = false;
  breaking_ = false;
  pushing_ = false;
  popStore = 0.0f;
  shieldHealth = maxShieldHealth;

  Entity* player = GetPlayerEntity();
  const PlayerInformation* info = GetPlayerInformation();
  const Color colour = GetTeamColour(info->teamID);
  Entity* outer = CreateEntity("Shield");
  Entity* inner = CreateEntity("AbilityShieldInner");
  outer_ = outer->GetUniqueID();
  inner_ = inner->GetUniqueID();
  hasBubbles_ = true;
  if (HasMutation("Reflect"))
    outer->AddToGroup("Reflect");
  for (Entity* bubble : {outer, inner})
  {
    // Tagged with the playerID, so the player's own projectiles treat the bubbles as their
    // shooter's own and pass them by.
    bubble->AddComponent(new PlayerCreatorComponent(info->playerID));
    if (Renderable* renderable = bubble->GetComponent<Renderable>())
      renderable->SetTint(colour);
    Transform* transform = bubble->GetTransform();
    // Centred on the creature with no turn of its own; AddChildAlreadyInLocal keeps these as local
    // values under the creature.
    transform->position = Vector3(0.0f, 0.0f, transform->position.z);
    transform->rotation = Vector3();
    player->GetTransform()->AddChildAlreadyInLocal(transform);
    transform->UpdatePosition();
    transform->UpdateRotation();
    transform->UpdateScale();
    if (RigidBody2D* body = bubble->GetComponent<RigidBody2D>())
      body->UpdateBounds();
  }
  // The rest sizes are taken after parenting; the wobble, the break's swell and the push wave all
  // scale from them and return to them.
  savedScale_ = outer->GetTransform()->scale;
  innerScale_ = inner->GetTransform()->scale;

  // The bubble stands round its creature and the bombs it trails: it meets only the others
  if (Simulation* simulation = GetWorld()->GetSystemManager()->GetSystem<Simulation>())
  {
    // Only the outer bubble is exempted; the inner one keeps its collisions.
    simulation->SetIgnoreCollision(outer, player, true);
    if (const Bomb* bomb = GetManager()->Get<Bomb>())
      for (std::uint32_t id : bomb->GetChain())
        if (Entity* chained = GetWorld()->GetEntityUnique(id))
          simulation->SetIgnoreCollision(outer, chained, true);
  }

  // The bubbles turn opposite ways: the inner makes a full turn every 3 s, the outer every 2 s.
  spin(inner, 2.0f * Math::Pi, TimeSpan(3000));
  spin(outer, -2.0f * Math::Pi, TimeSpan(2000));

  // The lifetime timer lives on the outer bubble, so it goes when the bubble does; the cooldown
  // runs on the ability's own timers from the moment of raising, alongside the bubble's life.
  lifetimeTimer_ = outer->GetTimers().Create(lifetime).Completed([this] { breakOpen(); });
  cooldownTimer_ = timers_.Create(cooldown).Completed([this] { ready = true; });

  const Vector2& listener = GetWorld()->GetCamera().GetPosition();
  riseSound_.SetPosition(Vector3(listener.x, listener.y, 0.0f), player->GetTransform()->GetWorldPosition());
  riseSound_.Play(0);
}

// Returns the damage that reaches the creature. With 10 shield health, a hit of 4 leaves 6 and
// lets 0 through; a hit of 15 leaves −5, lets clamp(5, 0, 15) = 5 through and breaks the bubble.
float Shield::Absorb(float amount)
{
  // Heals, and hits on a bubble that is down or already broken, are none of its business
  if (!active || breaking_ || !(amount > 0.0f))
    return amount;
  // Pop stores popShare of each absorbed hit, including any part that breaks through.
  if (HasMutation("Pop"))
    popStore += popShare * amount;
  shieldHealth -= amount;
  // Never more than the hit itself
  const float through = std::clamp(-shieldHealth, 0.0f, amount);
  // The stored damage is released first, then the break begins.
  if (shieldHealth <= 0.0f)
  {
    if (HasMutation("Pop"))
      pop();
    breakOpen();
  }
  else if (!pushing_)
  {
    // A wave in progress owns the bubble's size
    if (Entity* outer = GetOuter())
      wobble(outer, savedScale_);
    if (Entity* inner = GetInner())
      wobble(inner, innerScale_);
  }
  return through;
}

// Runs four 25 ms steps, 100 ms in all: the bubble is stretched to 1.4 times its width and back,
// then to 1.4 times its height and back.
void Shield::wobble(Entity* bubble, const Vector3& rest)
{
  Transform* transform = bubble->GetTransform();
  auto set = [transform](const Vector3& scale) { setScale(transform, scale); };
  const TimeSpan step(25);
  // Squashed one way, then the other, around its own size: the two bubbles keep theirs
  bubble->GetTweens()
      .Create()
      .Property<Vector3>(set, rest, scaled(rest, 1.4f, 1.0f), step, Ease::ElasticInOut)
      .Property<Vector3>(set, scaled(rest, 1.4f, 1.0f), rest, step, Ease::ElasticInOut)
      .Property<Vector3>(set, rest, scaled(rest, 1.0f, 1.4f), step, Ease::ElasticInOut)
      .Property<Vector3>(set, scaled(rest, 1.0f, 1.4f), rest, step, Ease::ElasticInOut);
}

void Shield::pop()
{
  // popShare is applied again to the stored total: with a share of 0.5, 20 absorbed stores 10 and
  // the pop deals 5. Only raise clears popStore, so each call deals the whole store.
  const float amount = popStore * popShare;
  Entity* player = GetPlayerEntity();
  const int owner = GetPlayerInformation()->playerID;
  // Nothing stored hurts nobody, and claims nobody's next death
  if (!(amount > 0.0f))
    return;
  // Covers other players by playerID, leaving out the owner's creature, up to popRadius from the
  // creature's centre, with the edge included.
  for (const PlayerInReach& other :
       OtherPlayersWithin(*GetWorld(), positionOf(player), popRadius * popRadius, owner, ReachEdge::Included))
  {
    // Anyone whose Shield has the Reflect mutation is spared, whether or not that shield is
    // raised.
    if (other.entity->IsDeleting() || reflects(other.entity))
      continue;
    if (HealthComponent* health = other.entity->GetComponent<HealthComponent>())
      health->ApplyDamage(MakeVerbDamage(amount, owner, pickShieldVerb()));
  }
}

bool Shield::reflects(Entity* player)
{
  PlayerComponent* component = player->GetComponent<PlayerComponent>();
  const Shield* shield = component ? component->GetAbilities().Get<Shield>() : nullptr;
  return shield && shield->HasMutation("Reflect");
}

void Shield::breakOpen()
{
  // Needs both bubbles; a second call while breaking does nothing, and stopping the lifetime and
  // push timers keeps them from starting the break again.
  Entity* outer = GetOuter();
  Entity* inner = GetInner();
  if (breaking_ || !outer || !inner)
    return;
  breaking_ = true;
  lifetimeTimer_.Stop();
  pushTimer_.Stop();

  Transform* outerTransform = outer->GetTransform();
  // The outer bubble swells to 1.3 times its rest size over breakTime.
  outer->GetTweens().Create().Property<Vector3>(
      [outerTransform](const Vector3& scale) { setScale(outerTransform, scale); }, savedScale_,
      savedScale_ * 1.3f, breakTime, Ease::ElasticInOut);

  Renderable* renderable = inner->GetComponent<Renderable>();
  // Blinks the inner bubble's own colour between fully opaque and fully clear; without a
  // Renderable the tween runs with nothing to tint.
  const Color shown = renderable ? renderable->GetTint() : Color();
  Color solid = shown;
  solid.a = 1.0f;
  Color clear = shown;
  clear.a = 0.0f;
  auto tint = [renderable](const Color& colour)
  {
    if (renderable)
      renderable->SetTint(colour);
  };
  // The blinking lasts as long as the swell: 200 + 150 + 100 + 150 ms. A tween's items start a
  // frame apart, so a timer ends the break on time
  inner->GetTweens()
      .Create()
      .Property<Color>(tint, solid, clear, TimeSpan(200), Ease::ElasticInOut)
      .Property<Color>(tint, clear, solid, TimeSpan(150), Ease::ElasticInOut)
      .Property<Color>(tint, solid, clear, TimeSpan(100), Ease::ElasticInOut)
      .Property<Color>(tint, clear, solid, TimeSpan(150), Ease::ElasticInOut);
  // This timer runs on the inner bubble's timers, so it goes with the bubble if the bubble is
  // removed first.
  inner->GetTimers().Create(breakTime).Completed([this] { finishBreak(); });
}

void Shield::finishBreak()
{
  // Called from the inner bubble's own timer: the bubbles go with the next update, their tweens
  // and timers with them
  if (Entity* outer = GetOuter())
  {
    outer->GetEvents().Disconnect(CollisionPersisted, this, &Shield::onPush);
    outer->Delete();
  }
  if (Entity* inner = GetInner())
    inner->Delete();
  // ready is left alone here, because the cooldown timer started at raise decides it.
  hasBubbles_ = false;
  active = false;
  breaking_ = false;
  pushing_ = false;
  pushed_.clear();
}

void Shield::removeBubbles()
{
  // A world going away has ended every timer and tween already
  const bool running = GetWorld() && GetWorld()->GetUtilityManager();
  // Timers and tweens are cleared before deletion, so no lifetime, break or push callback reaches
  // the shield after it is removed.
  for (Entity* bubble : {GetOuter(), GetInner()})
  {
    if (!bubble)
      continue;
    bubble->GetEvents().Disconnect(CollisionPersisted, this, &Shield::onPush);
    if (running)
    {
      bubble->GetTimers().Clear();
      bubble->GetTweens().Clear();
    }
    bubble->Delete();
  }
  hasBubbles_ = false;
  active = false;
  breaking_ = false;
  pushing_ = false;
  pushed_.clear();
}

void Shield::pushWave()
{
  Entity* outer = GetOuter();
  // One wave a bubble, and none from a bubble that has broken
  if (!outer || pushing_ || breaking_)
    return;
  // pushing_ keeps Absorb from wobbling the bubble during the wave; onPush is connected to
  // contacts that persist while the bubble grows.
  pushing_ = true;
  outer->GetEvents().Connect(CollisionPersisted, this, &Shield::onPush);
  // A collider's size follows its creature, not the bubble between them: the wave grows both, so
  // it reaches whoever it is seen to reach
  Transform* transform = outer->GetTransform();
  // Records each collider's transform and rest scale at the moment the wave starts.
  std::vector<std::pair<Transform*, Vector3>> colliders;
  if (RigidBody2D* body = outer->GetComponent<RigidBody2D>())
    for (Collider* collider : body->GetColliders())
      colliders.emplace_back(&collider->transform, collider->transform.scale);
  const Vector3 rest = savedScale_;
  auto grow = [transform, rest, colliders](const float& factor)
  {
    setScale(transform, rest * factor);
    for (const auto& [collider, colliderRest] : colliders)
      setScale(collider, colliderRest * factor);
  };
  // The bubble grows to twice its rest size over pushGrow and shrinks back over pushShrink, so a
  // rest scale of 1.5 peaks at 3.
  outer->GetTweens()
      .Create()
      .Property<float>(grow, 1.0f, 2.0f, pushGrow, Ease::ElasticInOut)
      .Property<float>(grow, 2.0f, 1.0f, pushShrink, Ease::ElasticInOut);
  // The wave uses the bubble up: after pushTime it breaks, whether or not anything was hit.
  pushTimer_ = outer->GetTimers().Create(pushTime).Completed([this] { breakOpen(); });
}

void Shield::onPush(void* sender, CollisionEventArgs* args)
{
  Entity* bubble = static_cast<Entity*>(sender);
  Entity* other = args ? args->other : nullptr;
  const PlayerInformation* self = GetPlayerInformation();
  if (!other || !self || other->IsDeleting() || bubble->IsDeleting())
    return;
  const int owner = self->playerID;

  HealthComponent* health = other->GetComponent<HealthComponent>();
  if (other->HasComponent<PlayerComponent>() && health)
  {
    const std::uint32_t id = other->GetUniqueID();
    // The owner's creature, found by playerID, is never pushed.
    if (playerIdOf(other) == owner || std::find(pushed_.begin(), pushed_.end(), id) != pushed_.end())
      return;
    pushed_.push_back(id);
    // Each newly pushed player also sets off a pop, before the push damage is applied.
    pop();
    health->ApplyDamage(MakeVerbDamage(pushDamage, owner, pickShieldVerb()));
    RigidBody2D* body = other->GetComponent<RigidBody2D>();
    if (!body)
      return;
    // The normal speed limit is saved before it is raised, so the tween below can bring it back.
    const float normalMaxSpeed = body->GetMaxSpeed();
    body->SetMaxSpeed(pushMaxSpeed);
    // Thrown straight away from the bubble, to pushReach times its distance from the centre
    const Vector2 centre = positionOf(bubble);
    // The target lies on the line from the centre through the creature: centre (0, 0), creature at
    // (1, 0) and pushReach 3 give (3, 0), reached over pushMove.
    body->MoveTo(centre + (positionOf(other) - centre) * pushReach, pushMove);
    const bool stuns = HasMutation("Stun");
    // Copied into locals so the callback, which runs on the pushed creature's timers, needs
    // nothing from the shield.
    const TimeSpan abilitiesOff = stunTime;
    const float imageSeconds = stunImageSeconds;
    const float pushMaxSpeed = this->pushMaxSpeed;
    other->GetTimers().Create(stunDelay).Completed(
        [other, body, stuns, abilitiesOff, imageSeconds, pushMaxSpeed, normalMaxSpeed]
        {
          if (stuns)
            StunPlayer(other, abilitiesOff, imageSeconds);
          // After stunDelay, the speed limit eases from pushMaxSpeed back to its saved value over
          // 350 ms.
          other->GetTweens().Create().Property<float>(
              [body](const float& speed) { body->SetMaxSpeed(speed); }, pushMaxSpeed, normalMaxSpeed,
              TimeSpan(350), Ease::ExponentialOut);
        });
    return;
  }
  // Shots, mines and pools of the others meet the wave and are gone
  if (other->HasComponent<DamageComponent>())
  {
    // Kept only if the same playerID made it; anything with damage and no PlayerCreatorComponent
    // is deleted too.
    const PlayerCreatorComponent* made = other->GetComponent<PlayerCreatorComponent>();
    if (!made || made->creator != owner)
      other->Delete();
  }
}

void Shield::cheatEnd()
{
  PlayerInformation* info = GetPlayerInformation();
  // Does nothing unless the player's cheats-toggle stat is nonzero; otherwise the bubbles go at
  // once and the shield is ready again.
  if (!info || info->stats.Get("cheats-toggle") == 0)
    return;
  removeBubbles();
  ready = true;
  cooldownTimer_.Stop();
}
