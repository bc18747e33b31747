/*
 * Runs one infection on its host. On initialization it listens for the host's contacts and starts
 * a timer that repeats `ticks` times, `interval` apart. Each repeat hurts the host with damage
 * credited to `creator`, and the timer's completion removes the component. Each other player the
 * host touches gets a new component with the same settings, as long as that player is not the
 * creator and is not already infected.
 */
#include <Abilities/Poison/InfectedComponent.h>

#include <Abilities/PlayerComponent.h>
#include <Combat/HealthComponent.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Physics/Dynamics/Simulation.h>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_COMPONENT(InfectedComponent);

InfectedComponent::InfectedComponent() : Component(ComponentRegistrar::ID<InfectedComponent>()) {}

InfectedComponent::InfectedComponent(const InfectedComponent& other)
    : Component(other), interval(other.interval), ticks(other.ticks), damagePerTick(other.damagePerTick),
      creator(other.creator)
{
}

InfectedComponent::~InfectedComponent()
{
  tickTimer.Stop();
  if (Entity* host = GetEntity())
    host->GetEvents().Disconnect(CollisionStarted, this, &InfectedComponent::onCollision);
}

void InfectedComponent::OnInitialize()
{
  Entity* host = GetEntity();
  host->GetEvents().Connect(CollisionStarted, this, &InfectedComponent::onCollision);
  // With the defaults the repeats come 800 ms apart and carry 2 damage each. The timer sits in the
  // host's own timer group, so it ends with the host.
  tickTimer = host->GetTimers()
                  .Create(interval)
                  .Repeat(ticks)
                  .Repeated([this] { onTick(); })
                  .Completed([this] { onLastTick(); });
}

void InfectedComponent::onTick()
{
  if (HealthComponent* health = GetEntity()->GetComponent<HealthComponent>())
    health->ApplyDamage(MakeVerbDamage(damagePerTick, creator, "Infected"));
}

void InfectedComponent::onLastTick()
{
  // The timer is ending by itself; removing the component must not stop it a second time
  tickTimer = TimerID();
  // Destroys this component: nothing may follow
  GetEntity()->RemoveComponent<InfectedComponent>();
}

void InfectedComponent::onCollision(void*, CollisionEventArgs* args)
{
  Entity* other = args ? args->other : nullptr;
  // Already infected players are skipped, so a touch never adds a second infection to them or
  // restarts their countdown.
  if (!other || other->IsDeleting() || other->HasComponent<InfectedComponent>())
    return;
  PlayerComponent* player = other->GetComponent<PlayerComponent>();
  if (!player || !player->GetInformation() || player->GetInformation()->playerID == creator)
    return;
  // Only the settings are copied, never the timer: the victim's countdown starts from the
  // beginning when this component is added and initialized.
  InfectedComponent* spread = new InfectedComponent();
  spread->interval = interval;
  spread->ticks = ticks;
  spread->damagePerTick = damagePerTick;
  spread->creator = creator;
  other->AddComponent(spread);
}
