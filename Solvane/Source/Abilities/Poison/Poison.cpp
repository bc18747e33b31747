/*
 * Carries out the poison ability. `Use` picks a pool or a trail from the mutations, and both start
 * the shared `uses_` cooldown once they have begun. A pool is one entity dropped ahead of the
 * creature. It grows in over `GrowTime` and gets a `PoisonPool` holding copies of the settings.
 * After `poolLife` its own timer shrinks it and deletes it. A trail is a repeating timer on the
 * ability that drops a short-lived `PoisonPatch` entity under the creature at each repeat. Once
 * placed, the dropped entities act only on the settings copied into them.
 */
#include <Abilities/Poison/Poison.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Poison/PoisonPool.h>
#include <Players/PlayerCreatorComponent.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Utilities/Tween.h>

using namespace Velmor;
using namespace Velmor::ECS;

const TimeSpan Poison::GrowTime{800};

namespace
{
// Converts a world position into the parent's space when there is a parent and keeps the entity's
// depth. `UpdatePosition` then applies the change.
void placeAt(Entity* entity, const Vector2& position)
{
  Transform* transform = entity->GetTransform();
  Vector2 local = position;
  if (Transform* parent = transform->GetParent())
    local = parent->ToLocal(position);
  transform->position = Vector3(local.x, local.y, transform->position.z);
  transform->UpdatePosition();
}

// Tweens set properties through these setters. The captured pointer stays usable because every
// tween using it is created in the same entity's own tween group.
std::function<void(const Vector3&)> scaleSetter(Entity* entity)
{
  Transform* transform = entity->GetTransform();
  return [transform](const Vector3& scale) { transform->SetScale(scale); };
}

std::function<void(const Color&)> tintSetter(Renderable* renderable)
{
  return [renderable](const Color& tint) { renderable->SetTint(tint); };
}
} // namespace

Poison::Poison(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Poison>::id) {}

void Poison::OnAdded()
{
  Ability::OnAdded();
  Bind([this] { Use(); }, On::Press, GamepadButton::Y, NoMouseButton, KeyboardKey::C);
  Bind([this] { cheatReset(); }, On::Release, GamepadButton::DPadUp, NoMouseButton, KeyboardKey::O);
}

Entity* Poison::GetPool() const
{
  World* world = GetWorld();
  Entity* found = world && pool_ != 0 ? world->GetEntityUnique(pool_) : nullptr;
  return found && !found->IsDeleting() ? found : nullptr;
}

// For example, with both "Contagion" and "Slow" a pool is dropped and the contagion has no effect,
// since the pool's rules have no contagion setting.
void Poison::Use()
{
  // The first of "Trail", "Slow", "Buff", "Contagion" decides
  if (HasMutation("Trail"))
    trail();
  else if (HasMutation("Slow") || HasMutation("Buff"))
    pool();
  else if (HasMutation("Contagion"))
    trail();
  else
    pool();
}

void Poison::pool()
{
  const PlayerInformation* owner = GetPlayerInformation();
  // A use during the cooldown, or one without a player record, does nothing and starts no
  // cooldown.
  if (!IsReady() || !owner)
    return;
  Entity* player = GetPlayerEntity();
  World* world = GetWorld();

  // This is a point 1.5 units along the creature's local x axis, taken through its world matrix.
  // The drop therefore lands in front of the creature whichever way it faces.
  const Vector3 drop = player->GetTransform()->GetWorldMatrix() * Vector3(1.5f, 0.0f, 1.0f);
  Entity* pool = CreateEntity("AbilityPoisonPool");
  // Only the newest pool is remembered, and `GetPool` returns null once that one is deleted.
  pool_ = pool->GetUniqueID();
  placeAt(pool, Vector2(drop.x, drop.y));
  const Vector2& listener = world->GetCamera().GetPosition();
  // The listener is the camera position, so the drop is heard from where the view is, not from the
  // creature.
  dropSound_.SetPosition(Vector3(listener.x, listener.y, 0.0f), Vector3(drop.x, drop.y, 0.0f));
  dropSound_.Start();

  Color colour = GetTeamColour(owner->teamID);
  // The pool fades in from fully clear to half opacity in the team colour while its scale grows
  // from 0 to `poolScale`. Both run in one group over `GrowTime`.
  colour.a = 0.5f;
  Color clear = colour;
  clear.a = 0.0f;
  const Vector3 none(0.0f, 0.0f, 1.0f);
  const Vector3 full(poolScale, poolScale, 1.0f);
  // The scale is zeroed before the grow tween starts, so the pool appears from nothing rather than
  // at its default size.
  pool->GetTransform()->SetScale(none);
  Renderable* renderable = pool->GetComponent<Renderable>();
  TweenGrouped& grow = pool->GetTweens().Create().BeginGroup();
  grow.Property<Vector3>(scaleSetter(pool), none, full, GrowTime);
  if (renderable)
  {
    renderable->SetTint(clear);
    grow.Property<Color>(tintSetter(renderable), clear, colour, GrowTime);
  }

  pool->AddComponent(new PlayerCreatorComponent(owner->playerID));
  // Without "Buff" the owner walks over the pool as if it were not there
  if (!HasMutation("Buff"))
    if (Simulation* simulation = world->GetSystemManager()->GetSystem<Simulation>())
      simulation->SetIgnoreCollision(pool, player, true);
  // The rules take copies of the ability's settings and mutations at the moment of the drop. Later
  // changes to the ability do not reach a pool already placed.
  auto* rules = new PoisonPool();
  rules->owner = owner->playerID;
  rules->buff = HasMutation("Buff");
  rules->slow = HasMutation("Slow");
  rules->mark = HasMutation("Mark");
  rules->damagePerTick = PoolDamage;
  rules->tickInterval = tickInterval;
  rules->slowTime = slowTime;
  rules->slowDivisor = slowDivisor;
  rules->markInterval = markInterval;
  rules->markTicks = markTicks;
  pool->AddComponent(rules);

  // After `poolLife` any grow tween still running is cleared, and a shrink group mirrors it over
  // `GrowTime`. The pool is deleted when the shrink ends. With the defaults a pool is on screen
  // for 5 s plus 0.8 s.
  pool->GetTimers().Create(poolLife).Completed(
      [pool, renderable, full, colour, clear, none]
      {
        pool->GetTweens().Clear();
        TweenGrouped& shrink = pool->GetTweens().Create().BeginGroup();
        shrink.Property<Vector3>(scaleSetter(pool), full, none, GrowTime);
        if (renderable)
          shrink.Property<Color>(tintSetter(renderable), colour, clear, GrowTime);
        shrink.EndGroup().Call([pool] { pool->Delete(); });
      });
  // The cooldown counts from the drop: with the defaults the next pool can come 8 s after this
  // one, while this one is still shrinking.
  uses_.Start(cooldown);
}

void Poison::trail()
{
  if (!IsReady() || !GetPlayerInformation())
    return;
  // The timer lives in the ability's group and drops `trailPatches` patches `trailInterval` apart.
  // With the defaults that is 50 patches 100 ms apart, about 5 s of trail, each patch lasting 1.4
  // s.
  timers_.Create(trailInterval).Repeat(trailPatches).Repeated([this] { dropPatch(); });
  // The cooldown starts with the first patch, not the last, so with the defaults 3 s remain after
  // the trail ends.
  uses_.Start(cooldown);
}

void Poison::dropPatch()
{
  const PlayerInformation* owner = GetPlayerInformation();
  if (!owner)
    return;
  Entity* player = GetPlayerEntity();
  Transform* from = player->GetTransform();
  Entity* patch = CreateEntity("AbilityTrail");
  // The patch is placed at the creature's world position and takes its z rotation, so each patch
  // points the way the creature faced at that moment.
  const Vector3& at = from->GetWorldPosition();
  placeAt(patch, Vector2(at.x, at.y));
  patch->GetTransform()->SetScale(Vector3(patchScale, patchScale, 1.0f));
  patch->GetTransform()->SetRotation(Vector3(0.0f, 0.0f, from->rotation.z));
  patch->AddComponent(new PlayerCreatorComponent(owner->playerID));
  if (Renderable* renderable = patch->GetComponent<Renderable>())
    renderable->SetTint(GetTeamColour(owner->teamID));
  // Keeping the creature apart from its own patch means it does not bump into the trail it leaves
  // behind.
  if (Simulation* simulation = GetWorld()->GetSystemManager()->GetSystem<Simulation>())
    simulation->SetIgnoreCollision(patch, player, true);
  auto* rules = new PoisonPatch();
  rules->owner = owner->playerID;
  rules->contagion = HasMutation("Contagion");
  rules->damage = PatchDamage;
  patch->AddComponent(rules);
  patch->GetTimers().Create(patchLife).Completed([patch] { patch->Delete(); });
}

void Poison::cheatReset()
{
  PlayerInformation* info = GetPlayerInformation();
  // A reset is honoured only while the player's "cheats-toggle" stat is nonzero. It clears only
  // the cooldown, not a trail already running.
  if (!info || info->stats.Get("cheats-toggle") == 0)
    return;
  uses_.Reset();
}
