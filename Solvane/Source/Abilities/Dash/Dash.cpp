/*
 * Moves the creature along its facing by giving the rigid body a target and a time, raising the
 * body's speed limit for the dash and locking the controller so the stick does not steer. Press
 * picks one variant by the first mutation the creature has, and every variant goes through
 * recharge, which starts the end-of-dash timer and the cooldown. endDash undoes only what was
 * done, guided by the raisedMaxSpeed_, locked_ and madeInvulnerable_ flags, and recharged brings
 * back readiness and the neurons' full brightness. Neurons and the player's body are held by
 * unique id or pointer lookups, so deleted ones read as null.
 */
#include <Abilities/Dash/Dash.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/Verbs.h>
#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>

#include <algorithm>
#include <cmath>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
// Index 0 is the left neuron and 1 the right, matching GetNeuron's side.
const char* const NeuronTemplates[2] = {"DashNeuronLeft", "DashNeuronRight"};

const std::string& pickRamVerb()
{
  static const std::string verbs[] = {"rammed", "smashed", "smashed"};
  return PickVerb(verbs);
}

Vector2 worldPosition(Entity* entity)
{
  const Vector3& position = entity->GetTransform()->GetWorldPosition();
  return Vector2(position.x, position.y);
}
} // namespace

Dash::Dash(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Dash>::id) {}

void Dash::OnAdded()
{
  Ability::OnAdded();
  Entity* player = GetPlayerEntity();
  // Both neurons are parented to the creature in local space, so they follow it.
  for (int side = 0; side < 2; ++side)
  {
    Entity* neuron = CreateEntity(NeuronTemplates[side]);
    player->GetTransform()->AddChildAlreadyInLocal(neuron->GetTransform());
    neurons_[side] = neuron->GetUniqueID();
  }
  hasNeurons_ = true;
  // Full brightness shows a ready dash; recharge dims them to 0.6.
  colourNeurons(1.0f);
  Bind([this] { Press(); }, On::Press, GamepadButton::LeftShoulder, NoMouseButton, KeyboardKey::LeftShift);
  // This cheat fires on release, not press.
  Bind([this] { cheatRecharge(); }, On::Release, GamepadButton::DPadUp, NoMouseButton, KeyboardKey::O);
}

void Dash::OnRemoved()
{
  Ability::OnRemoved();
  // The ram timer may still be pending, so its listener is removed here.
  if (ramAttached_)
    GetPlayerEntity()->GetEvents().Disconnect(CollisionStarted, this, &Dash::onRamContact);
  ramAttached_ = false;
  if (hasNeurons_)
    for (std::uint32_t id : neurons_)
      if (Entity* neuron = GetPlayerEntity()->GetWorld()->GetEntityUnique(id))
        neuron->Delete();
  hasNeurons_ = false;
}

Entity* Dash::GetNeuron(int side) const
{
  // An out-of-range side or a removed neuron gives null.
  if (!hasNeurons_ || side < 0 || side > 1)
    return nullptr;
  return GetPlayerEntity()->GetWorld()->GetEntityUnique(neurons_[side]);
}

void Dash::Press()
{
  // Only the first mutation in this order applies. Ram and Rush test ready first so the ram hook
  // or the invulnerability is not set up for a dash that would not happen.
  if (HasMutation("Double"))
    pressDouble();
  else if (HasMutation("Ram"))
  {
    if (ready)
    {
      attachRam();
      dash();
    }
  }
  else if (HasMutation("Blink"))
    blink();
  else if (HasMutation("Rush"))
  {
    if (ready)
    {
      setInvulnerable();
      dash();
    }
  }
  else
    dash();
}

void Dash::dash()
{
  if (!ready)
    return;
  Entity* player = GetPlayerEntity();
  Transform* transform = player->GetTransform();
  // rotation.z is the facing in radians, so (cos, sin) is a unit vector.
  const float angle = transform->rotation.z;
  dashDirection = Vector2(std::cos(angle), std::sin(angle));
  // Example: at (10, 0) facing angle 0, the target is (35, 0) with dashDistance 25.
  const Vector2 target = worldPosition(player) + dashDirection * dashDistance;
  if (RigidBody2D* body = player->GetComponent<RigidBody2D>())
  {
    // The normal limit is saved only on the first raise, so a dash started before the last one
    // ended does not save 200 as the normal limit.
    if (!raisedMaxSpeed_)
      normalMaxSpeed_ = body->GetMaxSpeed();
    raisedMaxSpeed_ = true;
    body->SetMaxSpeed(dashMaxSpeed);
    body->MoveTo(target, dashTime);
  }
  dashing = true;
  lock();
  recharge();
}

void Dash::pressDouble()
{
  if (!ready)
    return;
  if (!doubleWindow)
  {
    attachRam();
    dash();
  }
  // Trace: the first press dashes and sets doublePresses to 1. A press inside the window only
  // raises the count. The first press after the window closes dashes again. After that, ready
  // stays false until recharged resets the count to 0.
  if (doublePresses++ == 0)
  {
    // The first dash leaves a second one ready once the window closes
    doubleWindow = true;
    windowTimer_ = timers_.Create(doubleWindowTime).Completed([this] { doubleWindow = false; });
    // dash() cleared ready through recharge; it is set back so the next press passes the ready
    // test, while doubleWindow holds the second dash until the timer clears it.
    ready = true;
  }
}

void Dash::blink()
{
  if (!ready)
    return;
  Entity* player = GetPlayerEntity();
  const float angle = player->GetTransform()->rotation.z;
  dashDirection = Vector2(std::cos(angle), std::sin(angle));
  const Vector2 start = worldPosition(player);
  // Example: 25 × 1.25 gives a jump of 31.25 units, measured from where the creature was at the
  // press.
  const Vector2 target = start + dashDirection * (dashDistance * blinkScale);
  if (RigidBody2D* body = player->GetComponent<RigidBody2D>())
    body->SetVelocity(dashDirection * blinkSpeed);
  recharge();

  timers_.Create(blinkDelay)
      .Completed(
          [this, start, target]
          {
            Entity* player = GetPlayerEntity();
            // A creature that died during the delay does not jump.
            if (!isAlive())
              return;
            // The jump ends a creature's width before the first wall on the way, so it never lands in
            // one; creatures and other moving things do not stop it
            float reach = 1.0f;
            if (Simulation* simulation = player->GetWorld()->GetSystemManager()->GetSystem<Simulation>())
            {
              RaycastOptions options;
              options.skip = {player};
              options.ghosts = false;
              for (const RaycastResult& hit : simulation->RaycastAll(Ray{start, target, 1.0f}, options))
              {
                RigidBody2D* body = hit.entity ? hit.entity->GetComponent<RigidBody2D>() : nullptr;
                // Only static bodies stop the jump; dynamic and ghost bodies are passed over.
                if (!body || body->GetBodyType() != BodyType::Static)
                  continue;
                const Vector3& scale = player->GetTransform()->GetWorldScale();
                const float size = std::max(scale.x, scale.y);
                // hit.t is a fraction of the ray. Example: a 31.25-unit ray, a hit at t 0.5 and
                // size 2 give reach 0.5 − 0.064 = 0.436. A size longer than the distance to the
                // wall clamps to 0, the start.
                reach = std::max(0.0f, hit.t - size / (target - start).Length());
                break;
              }
            }
            Transform* transform = player->GetTransform();
            const Vector2 landing = start + (target - start) * reach;
            Vector2 local = landing;
            // The landing point is in world space and is turned into the parent's space when the
            // creature has one.
            if (Transform* parent = transform->GetParent())
              local = parent->ToLocal(landing);
            transform->SetPosition(local);
            dashing = true;
            lock();
            setInvulnerable();
            if (RigidBody2D* body = player->GetComponent<RigidBody2D>())
            {
              // The body's bounds are refreshed after the position is set directly.
              body->UpdateBounds();
              body->SetVelocity(dashDirection * dashDistance);
            }
            // This replaces the end timer recharge started at the press, so the dash ends dashTime
            // after the jump.
            endTimer_.Stop();
            endTimer_ = timers_.Create(dashTime).Completed([this] { endDash(); });
          });
}

void Dash::recharge()
{
  sprintSound_.Start();
  ready = false;
  colourNeurons(0.6f);
  endTimer_.Stop();
  endTimer_ = timers_.Create(dashTime).Completed([this] { endDash(); });
  // A second dash ("Double") recharges from its own start
  cooldownTimer_.Stop();
  cooldownTimer_ = timers_.Create(cooldown).Completed([this] { recharged(); });
}

void Dash::recharged()
{
  ready = true;
  // Recharging ends any Double sequence and its window.
  doubleWindow = false;
  doublePresses = 0;
  windowTimer_.Stop();
  colourNeurons(1.0f);
}

void Dash::endDash()
{
  dashing = false;
  Entity* player = GetPlayerEntity();
  if (RigidBody2D* body = player->GetComponent<RigidBody2D>(); body && raisedMaxSpeed_)
  {
    // Whoever changed the limit during the dash (a slow, a push) keeps theirs
    if (body->GetMaxSpeed() == dashMaxSpeed)
      body->SetMaxSpeed(normalMaxSpeed_);
  }
  raisedMaxSpeed_ = false;
  if (locked_)
    if (CharacterController* controller = player->GetComponent<CharacterController>())
      controller->Unlock(HoldCause::Dash);
  locked_ = false;
  // A body that is no longer the player's keeps its invulnerability.
  if (madeInvulnerable_ && isAlive())
    if (HealthComponent* health = player->GetComponent<HealthComponent>())
      health->SetInvulnerable(false);
  madeInvulnerable_ = false;
}

void Dash::lock()
{
  // The stick does not steer a dash; it takes over again when the dash ends
  if (locked_)
    return;
  if (CharacterController* controller = GetPlayerEntity()->GetComponent<CharacterController>())
  {
    // Unlocked in endDash with the same cause, so other holds on the controller are not released.
    controller->Lock(HoldCause::Dash);
    locked_ = true;
  }
}

void Dash::setInvulnerable()
{
  // Invulnerability already given by something else is left alone: madeInvulnerable_ stays false
  // and endDash does not turn it off.
  if (HealthComponent* health = GetPlayerEntity()->GetComponent<HealthComponent>();
      health && !health->IsInvulnerable())
  {
    health->SetInvulnerable(true);
    madeInvulnerable_ = true;
  }
}

void Dash::attachRam()
{
  // The listener is connected once; a repeat attach only restarts the timer, so the hook lasts
  // dashTime after the latest dash.
  if (!ramAttached_)
    GetPlayerEntity()->GetEvents().Connect(CollisionStarted, this, &Dash::onRamContact);
  ramAttached_ = true;
  ramTimer_.Stop();
  ramTimer_ = timers_.Create(dashTime).Completed(
      [this]
      {
        GetPlayerEntity()->GetEvents().Disconnect(CollisionStarted, this, &Dash::onRamContact);
        ramAttached_ = false;
      });
}

void Dash::onRamContact(void*, CollisionEventArgs* args)
{
  Entity* other = args ? args->other : nullptr;
  const PlayerInformation* self = GetPlayerInformation();
  if (!other || !self || !HasMutation("Ram") || other == GetPlayerEntity() || other->IsDeleting())
    return;
  const PlayerComponent* victim = other->GetComponent<PlayerComponent>();
  // Creatures that are not players, and the player's own creatures, are not rammed.
  if (!victim || !victim->GetInformation() || victim->GetInformation()->playerID == self->playerID)
    return;

  Vector2 away = worldPosition(other) - worldPosition(GetPlayerEntity());
  // Unit direction from rammer to victim; at the same position it stays zero and the impulse does
  // nothing.
  if (away.LengthSquared() > 0.0f)
    away = away / away.Length();
  if (RigidBody2D* body = other->GetComponent<RigidBody2D>())
    body->ApplyImpulse(away * ramImpulse);
  if (HealthComponent* health = other->GetComponent<HealthComponent>())
    health->ApplyDamage(MakeVerbDamage(ramDamage, self->playerID, pickRamVerb()));

  // The dust is parented to the victim and deleted after 1500 ms.
  Entity* dust = CreateEntity("DustEmitter");
  dust->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
  other->GetTransform()->AddChildAlreadyInLocal(dust->GetTransform());
  dust->GetTimers().Create(TimeSpan(1500)).Completed([dust] { dust->Delete(); });
}

void Dash::cheatRecharge()
{
  if (GetPlayerInformation()->stats.Get("cheats-toggle") == 0)
    return;
  // The pending cooldown is stopped so it does not complete later, after this early recharge.
  cooldownTimer_.Stop();
  recharged();
}

void Dash::colourNeurons(float brightness)
{
  const PlayerInformation* info = GetPlayerInformation();
  if (!info)
    return;
  const Color team = GetTeamColour(info->teamID);
  // Only the colour channels are scaled: team (1, 0.5, 0) at 0.6 gives (0.6, 0.3, 0), with alpha
  // unchanged.
  const Color colour(team.r * brightness, team.g * brightness, team.b * brightness, team.a);
  for (int side = 0; side < 2; ++side)
    if (Entity* neuron = GetNeuron(side))
      if (Renderable* renderable = neuron->GetComponent<Renderable>())
        renderable->SetTint(colour);
}

bool Dash::isAlive() const
{
  const PlayerInformation* info = GetPlayerInformation();
  // The player's record names the current body; after a death it names another body or none, and
  // this gives false.
  return info && info->entity == GetPlayerEntity();
}
