/*
 * Gives a player its basic attack. OnAdded hooks onFrame to the player's frame event and binds the
 * auto-shoot and cheat buttons, and OnRemoved undoes the frame hook. Each frame, onFrame asks
 * condition 0, registered once by RegisterConditions, whether fire is held. Fire then shoots only
 * when the cooldown has run out, so a held button gives at most one shot per fireInterval. The
 * "shoot-auto-toggle" stat, flipped here, switches the gamepad check between the right stick and
 * the right trigger.
 */
#include <Abilities/Shoot/Shoot.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/Conditions.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/HeldInput.h>
#include <Abilities/Shared/Projectile.h>
#include <Players/PlayerEvents.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>

using namespace Velmor;
using namespace Velmor::ECS;

Shoot::Shoot(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Shoot>::id) {}

void Shoot::RegisterConditions()
{
  // The condition is handed only an Ability, so the aim threshold comes through a dynamic_cast. If
  // the ability is not a Shoot, it falls back to 0.0025, which is a stick length of 0.05.
  RegisterCondition(0,
                    [](const Ability* ability)
                    {
                      PlayerInformation* player = ability->GetPlayerInformation();
                      return IsInputHeld(player, MouseButton::Left,
                                         [&](const GamepadState& pad)
                                         {
                                           // Any non-zero toggle means auto-shoot, and then the
                                           // right trigger must be pressed past half way.
                                           if (player->stats.Get("shoot-auto-toggle") != 0)
                                             return pad.IsButtonDown(GamepadButton::RightTrigger, 0.5f);
                                           const Shoot* shoot = dynamic_cast<const Shoot*>(ability);
                                           const float threshold = shoot ? shoot->aimThreshold : 0.0025f;
                                           return pad.GetStickRight().LengthSquared() > threshold;
                                         });
                    });
}

void Shoot::OnAdded()
{
  Ability::OnAdded();
  GetPlayerEntity()->GetEvents().Connect(PlayerFrameEvent, this, &Shoot::onFrame);
  Bind([this] { toggleAutoShoot(); }, On::Release, GamepadButton::RightStick, NoMouseButton, NoKey);
  Bind([this] { applyCheats(); }, On::Release, GamepadButton::DPadRight, NoMouseButton, KeyboardKey::P);
}

void Shoot::OnRemoved()
{
  Ability::OnRemoved();
  GetPlayerEntity()->GetEvents().Disconnect(PlayerFrameEvent, this, &Shoot::onFrame);
}

void Shoot::onFrame(void*, PlayerFrameArgs*)
{
  if (IsConditionMet(0))
    Fire();
}

void Shoot::Fire()
{
  PlayerInformation* shooter = GetPlayerInformation();
  if (cooldown.IsCoolingDown() || !shooter)
    return;
  Entity* player = GetPlayerEntity();
  const Muzzle muzzle = GetMuzzle(*player);
  Entity* projectile = FireShot(*player, *shooter, muzzle.direction * projectileSpeed, muzzle.position,
                                damage, ProjectileContact::Default);
  if (Renderable* renderable = projectile->GetComponent<Renderable>())
    renderable->SetTint(GetTeamColour(shooter->teamID));
  // The cooldown starts only after a shot, so a call that returned early leaves it as it was.
  cooldown.Start(fireInterval);
  fireSound_.Start();
}

void Shoot::toggleAutoShoot()
{
  PlayerInformation* player = GetPlayerInformation();
  // 0 becomes 1 and 1 becomes 0; any other value becomes 1.
  player->stats.Set("shoot-auto-toggle", player->stats.Get("shoot-auto-toggle") != 1 ? 1 : 0);
}

void Shoot::applyCheats()
{
  // The damage stays at cheatDamage afterwards; nothing here restores it.
  if (GetPlayerInformation()->stats.Get("cheats-toggle") != 0)
    damage = cheatDamage;
}
