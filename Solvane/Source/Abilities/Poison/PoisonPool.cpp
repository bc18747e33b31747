/*
 * Applies the poison's effects from the dropped entities. `PoisonPool` listens for contact start
 * and end on its pool. Entering starts one repeating timer per victim, keyed by unique id, and
 * each repeat hurts the victim, or with "Buff" heals the owner. Leaving stops that timer and
 * undoes the slow. With "Mark", leaving also starts a countdown of hits on the victim. A tick that
 * finds its victim gone removes that victim's entry itself. `PoisonPatch` hurts once per touch
 * and, with "Contagion", adds an `InfectedComponent`.
 */
#include <Abilities/Poison/PoisonPool.h>

#include <Abilities/PlayerComponent.h>
#include <Abilities/Poison/InfectedComponent.h>
#include <Abilities/Shared/Verbs.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/Simulation.h>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_COMPONENT(PoisonPool);
VELMOR_REGISTER_COMPONENT(PoisonPatch);

namespace
{
/// The player of a live creature, or null
const PlayerInformation* playerOf(const Entity* entity)
{
  if (!entity || entity->IsDeleting())
    return nullptr;
  const PlayerComponent* player = entity->GetComponent<PlayerComponent>();
  return player ? player->GetInformation() : nullptr;
}
} // namespace

const std::string& PickPoisonVerb(const std::string& kind)
{
  // Any kind other than "mark" draws from the fallback list. The lists are static, so the returned
  // reference stays valid.
  static const std::string fallback[] = {"melted", "vaccinated", "fumigated"};
  static const std::string mark[] = {"poisoned", "corroded"};
  if (kind == "mark")
    return PickVerb(mark);
  return PickVerb(fallback);
}

PoisonPool::PoisonPool() : Component(ComponentRegistrar::ID<PoisonPool>()) {}

PoisonPool::PoisonPool(const PoisonPool& other)
    : Component(other), owner(other.owner), buff(other.buff), slow(other.slow), mark(other.mark),
      damagePerTick(other.damagePerTick), tickInterval(other.tickInterval), slowTime(other.slowTime),
      slowDivisor(other.slowDivisor), markInterval(other.markInterval), markTicks(other.markTicks)
{
}

PoisonPool::~PoisonPool()
{
  // Every victim's timer calls back into this component, so all of them are stopped before it
  // goes.
  for (const auto& [victim, timer] : ticking_)
    timer.Stop();
  if (Entity* pool = GetEntity())
  {
    pool->GetEvents().Disconnect(CollisionStarted, this, &PoisonPool::onEnter);
    pool->GetEvents().Disconnect(CollisionEnded, this, &PoisonPool::onLeave);
  }
}

void PoisonPool::OnInitialize()
{
  Entity* pool = GetEntity();
  pool->GetEvents().Connect(CollisionStarted, this, &PoisonPool::onEnter);
  pool->GetEvents().Connect(CollisionEnded, this, &PoisonPool::onLeave);
}

Entity* PoisonPool::victimOf(CollisionEventArgs* args, bool& isOwner) const
{
  Entity* other = args ? args->other : nullptr;
  const PlayerInformation* player = playerOf(other);
  if (!player)
    return nullptr;
  // `isOwner` is written before the "Buff" check. Callers read it only when a victim is returned.
  isOwner = player->playerID == owner;
  // The owner's own creature only stands in a pool that heals it (also a creature of a later
  // life, which the simulation was not told to keep apart from the pool)
  if (isOwner && !buff)
    return nullptr;
  return other;
}

void PoisonPool::onEnter(void*, CollisionEventArgs* args)
{
  bool isOwner = false;
  Entity* victim = victimOf(args, isOwner);
  // A further start of contact from a victim who is already ticking adds no second timer, so the
  // damage never doubles.
  if (!victim || ticking_.count(victim->GetUniqueID()) != 0)
    return;
  if (slow)
    if (CharacterController* controller = victim->GetComponent<CharacterController>())
    {
      // With a base cap of 10 and the default divisor of 2.5, the cap becomes 4. The victim's own
      // timer resets it after `slowTime`, even if the victim is still inside.
      controller->SetVelCap(controller->GetBaseVelCap() / slowDivisor);
      victim->GetTimers().Create(slowTime).Completed([controller] { controller->ResetVelCap(); });
    }

  const std::uint32_t id = victim->GetUniqueID();
  const bool heals = isOwner && buff;
  // The timer has no completion. It is stopped only by `onLeave`, by `tick` once the victim is
  // gone, or by the destructor. It captures the id rather than the entity, so it never holds a
  // dangling pointer.
  ticking_[id] = GetEntity()
                     ->GetTimers()
                     .Create(tickInterval)
                     .Repeat(-1)
                     .Repeated([this, id, heals] { tick(id, heals); });
}

void PoisonPool::onLeave(void*, CollisionEventArgs* args)
{
  bool isOwner = false;
  Entity* victim = victimOf(args, isOwner);
  if (!victim)
    return;
  // The cap is restored at once on leaving. The slow timer that may still be pending resets it
  // again later, to the same base.
  if (slow)
    if (CharacterController* controller = victim->GetComponent<CharacterController>())
      controller->SetVelCap(controller->GetBaseVelCap());

  auto found = ticking_.find(victim->GetUniqueID());
  if (found != ticking_.end())
  {
    found->second.Stop();
    ticking_.erase(found);
  }

  // With the defaults the mark repeats 6 times, 3 s apart, each hit a fixed 2 damage credited to
  // the owner. The pool's `damagePerTick` is not used here. An owner healed by "Buff" is never
  // marked.
  if (mark && !isOwner)
  {
    const int from = owner;
    // The victim's own timers: the mark ends with the creature, whatever becomes of the pool
    victim->GetTimers()
        .Create(markInterval)
        .Repeat(markTicks)
        .Repeated(
            [victim, from]
            {
              if (HealthComponent* health = victim->GetComponent<HealthComponent>())
                health->ApplyDamage(MakeVerbDamage(2.0f, from, PickPoisonVerb("mark")));
            });
  }
}

void PoisonPool::tick(std::uint32_t victim, bool heals)
{
  // Looking the victim up by id each time means a deleted creature yields null here instead of a
  // stale pointer.
  Entity* entity = GetEntity()->GetWorld()->GetEntityUnique(victim);
  HealthComponent* health =
      entity && !entity->IsDeleting() ? entity->GetComponent<HealthComponent>() : nullptr;
  if (!health)
  {
    // Gone without leaving (a death removes the body without an end of contact)
    auto found = ticking_.find(victim);
    if (found != ticking_.end())
    {
      found->second.Stop();
      ticking_.erase(found);
    }
    return;
  }
  // The owner's heal is nobody's damage: whoever hurt the owner last keeps the credit
  if (heals)
    health->Heal(damagePerTick);
  else
    health->ApplyDamage(MakeVerbDamage(damagePerTick, owner, PickPoisonVerb("default")));
}

PoisonPatch::PoisonPatch() : Component(ComponentRegistrar::ID<PoisonPatch>()) {}

PoisonPatch::~PoisonPatch()
{
  if (Entity* patch = GetEntity())
    patch->GetEvents().Disconnect(CollisionStarted, this, &PoisonPatch::onContact);
}

void PoisonPatch::OnInitialize()
{
  GetEntity()->GetEvents().Connect(CollisionStarted, this, &PoisonPatch::onContact);
}

void PoisonPatch::onContact(void*, CollisionEventArgs* args)
{
  Entity* victim = args ? args->other : nullptr;
  const PlayerInformation* player = playerOf(victim);
  // A patch spares only its owner. There is no healing and no lasting effect from standing on it.
  if (!player || player->playerID == owner)
    return;
  // Each start of contact deals `damage` once (0.1 as set by `Poison`). Staying on the patch adds
  // nothing more.
  if (HealthComponent* health = victim->GetComponent<HealthComponent>())
    health->ApplyDamage(MakeVerbDamage(damage, owner, PickPoisonVerb("default")));
  // The new infection keeps its own default interval, tick count and damage. Only the creator is
  // set.
  if (contagion && !victim->IsDeleting() && !victim->HasComponent<InfectedComponent>())
  {
    auto* infection = new InfectedComponent();
    infection->creator = owner;
    victim->AddComponent(infection);
  }
}
