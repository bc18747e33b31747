/*
 * Drives the scatter shot. Holding the bound button charges, releasing fires, and a cooldown timer
 * then makes the ability ready again. A normal charge starts at `maxPellets` and loses one pellet
 * every `chargeStep` while adding damage and speed, so a longer hold fires fewer, stronger, faster
 * pellets. "Megashot" instead fills from 0 to 1 in quarters and fires one big pellet only when
 * full. A child "Scatter" entity shows the charge with one picture per pellet count and by its
 * tint. `ready` and `released` are the state shared by the press, the charge timer, the release
 * and the cooldown.
 */
#include <Abilities/Scattershot/Scattershot.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Abilities/Shared/Projectile.h>
#include <Players/PlayerInformation.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Dynamics/LayerMask.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/MouseManager.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
const Color White(1.0f, 1.0f, 1.0f, 1.0f);
const Color Black(0.0f, 0.0f, 0.0f, 1.0f);
const Color Red(1.0f, 0.0f, 0.0f, 1.0f);
// After the ready flash, the indicator waits this long before returning to the team colour.
const TimeSpan TeamColourDelay(75);

float radians(float degrees)
{
  return degrees * Math::Pi / 180.0f;
}
} // namespace

Scattershot::Scattershot(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Scattershot>::id) {}

void Scattershot::OnAdded()
{
  Ability::OnAdded();
  Bind([this] { Press(); }, On::Press, GamepadButton::RightShoulder, MouseButton::Middle, NoKey);
  Bind([this] { Release(); }, On::Release, GamepadButton::RightShoulder, MouseButton::Middle, NoKey);

  // The indicator is a child of the creature, so it moves and turns with it.
  Entity* indicator = CreateEntity("Scatter");
  Transform* transform = indicator->GetTransform();
  GetPlayerEntity()->GetTransform()->AddChildAlreadyInLocal(transform);
  // The pictures' pellets lie at +x: turned round, they hang behind the creature
  transform->rotation.z = Math::Pi;
  transform->UpdateRotation();
  indicator_ = indicator->GetUniqueID();
  // Megashot shows the one-pellet picture, enlarged to 3, from the start.
  if (HasMutation("Megashot"))
  {
    showCharge(1, false);
    setIndicatorScale(3.0f);
  }
  tintIndicator(teamColour());
}

void Scattershot::OnRemoved()
{
  Ability::OnRemoved();
  if (Entity* indicator = GetIndicator())
    indicator->Delete();
  indicator_ = 0;
}

Entity* Scattershot::GetIndicator() const
{
  World* world = GetWorld();
  Entity* indicator = world && indicator_ != 0 ? world->GetEntityUnique(indicator_) : nullptr;
  return indicator && !indicator->IsDeleting() ? indicator : nullptr;
}

void Scattershot::Press()
{
  // Damage is reset on every press, so a previous charge's additions do not carry over. The
  // mutation settings written below stay in the public fields afterwards.
  damage = 10.0f;
  if (HasMutation("Megashot"))
  {
    // Megashot counts its charge up from zero instead of down from `maxPellets`.
    pellets = 0.0f;
    damage = 80.0f;
    megaCharge();
    return;
  }
  // Only the first of "Coolshot", "Bigshot", "Quickshot" and "Powershot" that the player has takes
  // effect.
  if (HasMutation("Coolshot"))
  {
    cooldown = TimeSpan(1340);
    chargeStep = TimeSpan(250);
  }
  else if (HasMutation("Bigshot"))
    pelletScale = 1.5f;
  else if (HasMutation("Quickshot"))
    chargeStep = TimeSpan(250);
  else if (HasMutation("Powershot"))
    damage = 20.0f;
  startCharge();
}

void Scattershot::startCharge()
{
  // A press during the cooldown changes nothing, not even the pellet count.
  if (!ready)
    return;
  // A release the ability never heard (stunned, or the match paused) leaves the last charge's
  // timer behind: two timers would count the pellets down past one
  chargeTimer_.Stop();
  pellets = maxPellets;
  released = false;
  speedFactor = 3.0f;
  // If `maxPellets` is 5, there are 4 steps. Pellets go 5, 4, 3, 2, 1, damage rises from 10 to 30,
  // and `speedFactor` from 3 to 7.
  const int steps = static_cast<int>(maxPellets) - 1;
  // With `maxPellets` below 2 no timer starts, and the shot fires at the full count with the
  // starting damage.
  if (steps < 1)
    return;
  chargeTimer_ = timers_.Create(chargeStep)
                     .Repeat(steps)
                     .Repeated(
                         [this]
                         {
                           pellets -= 1.0f;
                           damage += 5.0f;
                           speedFactor += 5.0f / maxPellets;
                           play(chargeSound_);
                           showCharge(static_cast<int>(pellets), true);
                           tintIndicator(Color::Lerp(White, teamColour(), 0.6f));
                           if (released || pellets <= 1.0f)
                             chargeTimer_.Stop();
                         });
}

void Scattershot::megaCharge()
{
  if (!ready)
    return;
  chargeTimer_.Stop();
  released = false;
  speedFactor = 3.0f;
  // Four quarter steps are needed to reach a full charge. Quarters are exact in floating point, so
  // the later `pellets == 1.0f` checks do hold after four steps.
  const int steps = static_cast<int>(maxPellets) - 1;
  if (steps < 1)
    return;
  chargeTimer_ = timers_.Create(megaStep).Repeat(steps).Repeated(
      [this]
      {
        pellets += 0.25f;
        speedFactor += 5.0f / maxPellets;
        play(chargeSound_);
        // 5, 7, 9 and 11 for a quarter, a half, three quarters and a full charge
        setIndicatorScale(3.0f + pellets * 8.0f);
        tintIndicator(Red);
        if (released || pellets >= 1.0f)
        {
          tintIndicator(teamColour());
          chargeTimer_.Stop();
        }
      });
}

void Scattershot::Release()
{
  const bool mega = HasMutation("Megashot");
  // Megashot's damage at release is 60, replacing the 80 written by `Press`. It is set before the
  // checks below.
  if (mega)
    damage = 60.0f;
  // `released` is true from the end of a cooldown until the next accepted press. A release with no
  // press in between fires nothing.
  if (!ready || released)
    return;
  chargeTimer_.Stop();
  ready = false;
  if (mega)
    fireSingle();
  else
    fire();
  // The single-shot sound plays only when exactly one pellet is left. An early Megashot release,
  // which fires nothing, still plays the many-pellet sound.
  play(pellets == 1.0f ? shootOneSound_ : shootManySound_);

  // The display resets to a full charge at once, shown in black while the cooldown runs.
  pellets = maxPellets;
  showCharge(mega ? 1 : static_cast<int>(maxPellets), !mega);
  tintIndicator(Black);
  // The cooldown counts from the release. When it ends, the indicator flashes white (red for
  // Megashot) for `TeamColourDelay`, then takes the team colour again.
  timers_.Create(cooldown).Completed(
      [this, mega]
      {
        ready = true;
        released = true;
        tintIndicator(mega ? Red : White);
        timers_.Create(TeamColourDelay).Completed([this] { tintIndicator(teamColour()); });
      });
}

void Scattershot::fire()
{
  const Muzzle muzzle = GetMuzzle(*GetPlayerEntity());
  // `level` grows as pellets are spent. If `maxPellets` is 5, 5 pellets give level 1 and 1 pellet
  // gives level 5. It scales both the recoil and each pellet's density.
  const float level = maxPellets + 1.0f - pellets;
  kick(muzzle.direction, level);

  const int count = std::max(1, static_cast<int>(pellets));
  // The fan is `arc` wide split into `count` steps. With 3 pellets the offsets are minus one step,
  // zero and plus one step around the facing. With 4 they are -2, -1, 0 and +1 steps, each turned
  // by 11.25 degrees.
  const float step = arc / static_cast<float>(count);
  // Counted from the middle pellet; an even fan has no middle, and its turn keeps every pellet off
  // the line of the facing
  const float shift = count % 2 == 0 ? 90.0f / static_cast<float>(count) * 0.5f : 0.0f;
  const float facing = std::atan2(muzzle.direction.y, muzzle.direction.x);
  for (int i = 0; i < count; ++i)
  {
    const float angle = facing + radians(static_cast<float>(i - count / 2) * step + shift);
    // A single remaining pellet is fired as the big one.
    firePellet(muzzle.position, Vector2(std::cos(angle), std::sin(angle)), level, count == 1);
  }
}

void Scattershot::fireSingle()
{
  const Muzzle muzzle = GetMuzzle(*GetPlayerEntity());
  const float level = maxPellets + 1.0f - pellets;
  kick(muzzle.direction, level);
  setIndicatorScale(3.0f);
  // An early Megashot release still recoils and resets the indicator, but fires no pellet.
  if (pellets != 1.0f)
  {
    tintIndicator(teamColour());
    return;
  }
  firePellet(muzzle.position, muzzle.direction, level, true);
}

Entity* Scattershot::firePellet(const Vector2& from, const Vector2& direction, float level, bool big)
{
  Entity* player = GetPlayerEntity();
  const PlayerInformation& shooter = *GetPlayerInformation();
  Entity* pellet = FireShot(*player, shooter, direction * (baseSpeed * speedFactor), from, damage,
                            ProjectileContact::PassThrough);
  // Other pass-through projectiles let it by, as they do mines
  pellet->AddComponent(new MineComponent());
  if (Renderable* renderable = pellet->GetComponent<Renderable>())
    renderable->SetTint(GetTeamColour(shooter.teamID));
  Transform* transform = pellet->GetTransform();
  // A big pellet gets an absolute scale and drops the one `FireShot` gave it. A normal pellet
  // multiplies its existing x and y scale by `pelletScale` and keeps its z.
  if (big)
    transform->SetScale(Vector3(bigScale * 3.0f, bigScale * 3.0f, 3.0f));
  else
    transform->SetScale(
        Vector3(transform->scale.x * pelletScale, transform->scale.y * pelletScale, transform->scale.z));
  if (RigidBody2D* body = pellet->GetComponent<RigidBody2D>())
  {
    // The mask takes out the pellet layer, so pellets do not collide with one another.
    LayerMask mask;
    mask.Remove(PelletLayer);
    body->SetLayer(PelletLayer);
    body->SetLayerMask(mask);
    body->UpdateBounds();
    // The heavier the charge, the harder a pellet shoves what it meets
    body->SetDensity(level);
  }
  return pellet;
}

void Scattershot::kick(const Vector2& facing, float level)
{
  // On a driven body an impulse becomes a push that the controller adds to its steering and lets
  // fade, so the recoil carries the creature instead of being steered away at once
  if (RigidBody2D* body = GetPlayerEntity()->GetComponent<RigidBody2D>())
    body->ApplyImpulse(facing * (-level * recoil));
}

void Scattershot::showCharge(int count, bool scaled)
{
  Entity* indicator = GetIndicator();
  // Only counts 1 to 5 have pictures ("ScatterCharge1.png" to "ScatterCharge5.png"). Any other
  // count leaves the indicator unchanged.
  if (!indicator || count < 1 || count > 5)
    return;
  if (Renderable* renderable = indicator->GetComponent<Renderable>(); renderable && ContentManager::Instance)
    renderable->SetTexture(ContentManager::Instance->Load<Texture2D>("Assets/Art/Ability/ScatterCharge" +
                                                                     std::to_string(count) + ".png"));
  // One pellet at the creature's size, up to five at twice that
  if (scaled)
    setIndicatorScale(0.75f + 0.25f * static_cast<float>(count));
}

void Scattershot::tintIndicator(const Color& tint)
{
  if (Entity* indicator = GetIndicator())
    if (Renderable* renderable = indicator->GetComponent<Renderable>())
      renderable->SetTint(tint);
}

void Scattershot::setIndicatorScale(float scale)
{
  if (Entity* indicator = GetIndicator())
    indicator->GetTransform()->SetScale(Vector3(scale, scale, 1.0f));
}

Color Scattershot::teamColour() const
{
  const PlayerInformation* info = GetPlayerInformation();
  // Without a player record the team colour falls back to white.
  return info ? GetTeamColour(info->teamID) : White;
}

void Scattershot::play(SoundCue& cue)
{
  Entity* player = GetPlayerEntity();
  const Vector2& listener = player->GetWorld()->GetCamera().GetPosition();
  // The sound is placed at the creature's world position, heard from the camera as listener.
  cue.SetPosition(Vector3(listener.x, listener.y, 0.0f), player->GetTransform()->GetWorldPosition());
  cue.Play(0);
}
