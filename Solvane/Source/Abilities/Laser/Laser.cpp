/*
 * Fires a beam along the creature's facing while the laser input is held. Fire starts a shot that
 * narrows width to zero over shotTime, locks the controller and disables Shoot, and endShot gives
 * these back. Each frame of firing, castBeam raycasts from just outside the creature. It stops at
 * the first blocking entity, which it damages if it is a player, and recurses off "Reflect"
 * entities, collecting the path in beamPoints_ and drawing each segment. used_ holds the cooldown
 * between shots, and a burn emitter entity, found by unique id, is moved to the beam's end and
 * emits only while firing.
 */
#include <Abilities/Laser/Laser.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/Beam/BeamSegment.h>
#include <Abilities/Conditions.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Abilities/Shared/HeldInput.h>
#include <Abilities/Shared/Verbs.h>
#include <Abilities/Shoot/Shoot.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>
#include <Players/PlayerCreatorComponent.h>
#include <Players/PlayerEvents.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Physics/Collision/Ray.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>

#include <algorithm>
#include <cmath>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
bool reflects(const Entity* entity)
{
  const std::vector<std::string>& groups = entity->GetGroups();
  return std::find(groups.begin(), groups.end(), "Reflect") != groups.end();
}

/// Pools, trails and zones lie in the liquid: the beam passes over them. A reflecting bubble is a
/// ghost as well, and stands in its way
bool passesOver(const Entity* entity)
{
  const RigidBody2D* body = entity->GetComponent<RigidBody2D>();
  // Entities with no body, and all non-ghost bodies, stop the beam.
  return body && body->GetBodyType() == BodyType::Ghost && !reflects(entity);
}

/// The player's creature and everything the player made
bool isOwn(const Entity* entity, const Entity* player, int playerID)
{
  if (entity == player)
    return true;
  if (const PlayerCreatorComponent* made = entity->GetComponent<PlayerCreatorComponent>())
    if (made->creator == playerID)
      return true;
  // CreatorComponent stores the maker's entity unique id, while PlayerCreatorComponent stores a
  // player id, so each is compared with its own kind of id.
  if (const CreatorComponent* made = entity->GetComponent<CreatorComponent>())
    if (made->creator == player->GetUniqueID())
      return true;
  return false;
}
} // namespace

Laser::Laser(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Laser>::id) {}

void Laser::RegisterConditions()
{
  // Condition 1 reads the right mouse button or, for a pad, the right trigger past 0.5.
  RegisterCondition(1,
                    [](const Ability* ability)
                    {
                      return IsInputHeld(ability->GetPlayerInformation(), MouseButton::Right,
                                         [](const GamepadState& pad)
                                         { return pad.IsButtonDown(GamepadButton::RightTrigger, 0.5f); });
                    });
}

void Laser::OnAdded()
{
  Ability::OnAdded();
  Entity* player = GetPlayerEntity();
  player->GetEvents().Connect(PlayerFrameEvent, this, &Laser::onFrame);

  Entity* burn = CreateEntity("LaserBurnEmitter");
  burnEmitter_ = burn->GetUniqueID();
  if (ParticleEmitter* emitter = burn->GetComponent<ParticleEmitter>())
  {
    // The emitter stays off until a beam first places it.
    emitter->emit = false;
    if (const PlayerInformation* info = GetPlayerInformation())
      emitter->color = GetTeamColour(info->teamID);
  }
  const Vector3& at = player->GetTransform()->GetWorldPosition();
  burn->GetTransform()->SetPosition(Vector2(at.x, at.y));

  // The controller is cached here and cleared in OnRemoved before the creature goes.
  controller_ = player->GetComponent<CharacterController>();
  // Shares its button and its release trigger with Dash's recharge cheat.
  Bind([this] { cheatReset(); }, On::Release, GamepadButton::DPadUp, NoMouseButton, KeyboardKey::O);
}

void Laser::OnRemoved()
{
  // The creature is going with its controller: only the sound and the burn need ending
  locked_ = false;
  // With locked_ and controller_ cleared first, stopBeam skips the Unlock.
  controller_ = nullptr;
  stopBeam();
  Ability::OnRemoved();
  Entity* player = GetPlayerEntity();
  player->GetEvents().Disconnect(PlayerFrameEvent, this, &Laser::onFrame);
  if (Entity* burn = GetBurnEmitter())
    burn->Delete();
  burnEmitter_ = 0;
  // Shoot may already be gone, which releaseShoot allows for.
  releaseShoot();
}

Entity* Laser::GetBurnEmitter() const
{
  World* world = GetWorld();
  // An id of 0 means no emitter; one being deleted also counts as none.
  Entity* burn = world && burnEmitter_ != 0 ? world->GetEntityUnique(burnEmitter_) : nullptr;
  return burn && !burn->IsDeleting() ? burn : nullptr;
}

void Laser::onFrame(void*, PlayerFrameArgs* args)
{
  // Fire is called on every held frame, but it returns at once during the cooldown, so a held
  // input fires again each time used_ runs out.
  if (IsConditionMet(1))
    Fire();
  else if (firing)
    stopBeam();
  if (!firing)
    return;

  Entity* player = GetPlayerEntity();
  Transform* transform = player->GetTransform();
  const float angle = transform->rotation.z;
  const Vector2 direction(std::cos(angle), std::sin(angle));
  const Vector3& position = transform->GetWorldPosition();
  const Vector3& scale = transform->GetWorldScale();
  // The beam starts the creature's larger scale out along the facing: at (0, 0), facing +x, scale
  // 2 gives (2, 0).
  const Vector2 start = Vector2(position.x, position.y) + direction * std::max(scale.x, scale.y);
  std::vector<const Entity*> hits;
  // The path is rebuilt each frame from the start point.
  beamPoints_.assign(1, start);
  // Damage is spread over frames: 30 per second at a 0.016 s frame deals 0.48 this frame.
  castBeam(start, direction, range, hits, damagePerSecond * args->deltaTime);

  const PlayerInformation* info = GetPlayerInformation();
  if (info && info->source == SOURCE_GAMEPAD && GamepadManager::Instance)
    GamepadManager::Instance->Vibrate(info->gamepadIndex, width / FullWidth, TimeSpan(25));
}

void Laser::Fire()
{
  if (used_.IsCoolingDown())
    return;
  // Lock and disable are taken once per shot and given back in stopBeam and releaseShoot.
  if (controller_ && !locked_)
  {
    controller_->Lock(HoldCause::Laser);
    locked_ = true;
  }
  if (Shoot* shoot = GetManager()->Get<Shoot>(); shoot && !shootDisabled_)
  {
    shoot->Disable(HoldCause::Laser);
    shootDisabled_ = true;
  }
  // The sound starts only when a run of firing begins, placed from the camera toward the creature.
  if (!firing)
  {
    World* world = GetWorld();
    const Vector2& listener = world->GetCamera().GetPosition();
    beamSound_.SetPosition(Vector3(listener.x, listener.y, 0.0f),
                           GetPlayerEntity()->GetTransform()->GetWorldPosition());
    beamSound_.Start();
    firing = true;
  }
  // The width runs out with the shot, which a timer ends to the frame
  shotTween_ =
      tweens_.Create().Property<float>([this](const float& value) { width = value; }, width, 0.0f, shotTime);
  // The timer, not the tween, ends the shot, at shotTime.
  timers_.Create(shotTime).Completed([this] { endShot(); });
  // The cooldown starts with the shot.
  used_.Start(cooldown);
}

void Laser::stopBeam()
{
  firing = false;
  if (locked_ && controller_)
    controller_->Unlock(HoldCause::Laser);
  locked_ = false;
  beamSound_.Stop(true);
  if (Entity* burn = GetBurnEmitter())
    if (ParticleEmitter* emitter = burn->GetComponent<ParticleEmitter>())
      emitter->emit = false;
}

void Laser::endShot()
{
  shotTween_.Stop();
  // Width goes back to full for the next shot's tween.
  width = FullWidth;
  releaseShoot();
  stopBeam();
}

void Laser::releaseShoot()
{
  // Shoot goes first when the creature is removed: then there is nothing to give back
  if (shootDisabled_)
    if (Shoot* shoot = GetManager()->Get<Shoot>())
      shoot->Enable(HoldCause::Laser);
  shootDisabled_ = false;
}

void Laser::castBeam(const Vector2& start, const Vector2& direction, float remaining,
                     std::vector<const Entity*>& hits, float damage)
{
  // Each reflection subtracts its segment's length, so the whole path is at most range and a
  // negative budget ends the recursion.
  if (remaining < 0.0f)
    return;
  World* world = GetWorld();
  Entity* player = GetPlayerEntity();
  const PlayerInformation* info = GetPlayerInformation();
  const int playerID = info ? info->playerID : -1;

  RaycastOptions options;
  // Reflectors already struck are skipped, so the mirrored ray does not hit the surface it leaves.
  options.skip = hits;
  options.skip.push_back(player);
  RaycastResult hit;
  bool found = false;
  if (Simulation* simulation = world->GetSystemManager()->GetSystem<Simulation>())
    for (const RaycastResult& candidate :
         simulation->RaycastAll(Ray{start, start + direction * remaining, 1.0f}, options))
      if (candidate.entity && !isOwn(candidate.entity, player, playerID) && !passesOver(candidate.entity))
      {
        hit = candidate;
        found = true;
        break;
      }

  Vector2 end = start + direction * remaining;
  if (found)
  {
    // Only entities with both health and a PlayerComponent take damage.
    if (HealthComponent* health = hit.entity->GetComponent<HealthComponent>())
      if (hit.entity->HasComponent<PlayerComponent>())
        health->ApplyDamage(MakeVerbDamage(damage, playerID, PickLaserVerb()));
    // hit.t is the fraction along the ray: remaining 40 and t 0.25 put the end 10 units out.
    end = start + direction * (remaining * hit.t);
  }
  // Points are pushed before the recursion, so beamPoints_ lists the path in order.
  beamPoints_.push_back(end);
  if (found && reflects(hit.entity))
  {
    hits.push_back(hit.entity);
    const Vector2& n = hit.normal;
    // Reflection d − 2(d·n)n: d (1, 0) against n (−1, 0) becomes (−1, 0).
    const Vector2 mirrored = direction - n * (2.0f * Vector2::Dot(direction, n));
    castBeam(end, mirrored, remaining - (end - start).Length(), hits, damage);
  }

  const Color colour = info ? GetTeamColour(info->teamID) : Color();
  // Each segment is drawn for 100 ms and redrawn each frame of firing.
  DrawBeamSegment(world, start, end, width, colour, TimeSpan(100));
  if (Entity* burn = GetBurnEmitter())
  {
    burn->GetTransform()->SetPosition(end);
    // The burn faces along this segment's direction.
    burn->GetTransform()->SetRotation(Vector3(0.0f, 0.0f, std::atan2(direction.y, direction.x)));
    if (ParticleEmitter* emitter = burn->GetComponent<ParticleEmitter>())
      emitter->emit = true;
  }
}

void Laser::cheatReset()
{
  PlayerInformation* info = GetPlayerInformation();
  if (!info || info->stats.Get("cheats-toggle") == 0)
    return;
  // Clears the cooldown so the next held frame can fire.
  used_.Reset();
}
