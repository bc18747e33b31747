/*
 * Implements the bot actions as immediate steps that set the bot's virtual gamepad or its
 * AIController move target, and schedule later releases on the bot's own timers and tweens. The
 * gamepad and the target are looked up from the bot's components on each call, so an action
 * lacking them does nothing and still reports done by returning true. Only PlaceBombs returns
 * false, asking to be run again.
 */
#include <AI/Bots/BotActions.h>

#include <AI/Bots/AIController.h>
#include <AI/Bots/AITargetFinder.h>
#include <AI/Bots/BotSensors.h>
#include <AI/Bots/BotWorld.h>
#include <Abilities/Bomb/Bomb.h>
#include <Abilities/PlayerComponent.h>
#include <Combat/HealthComponent.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Utilities/Ease.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/Tween.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
const TimeSpan AimTime(400);
const TimeSpan LaserHold(3000);
const TimeSpan LaserAimEvery(100);
const TimeSpan BombTapEvery(100);
const TimeSpan BombTapHold(50);
const TimeSpan ButtonTapHold(100);

std::optional<VirtualGamepad> padOf(const Entity* bot)
{
  const auto* controller = bot->GetComponent<AIController>();
  return controller ? controller->GetVirtualGamepad() : std::nullopt;
}

Entity* targetOf(const Entity* bot)
{
  const auto* finder = bot->GetComponent<AITargetFinder>();
  return finder ? finder->GetTarget() : nullptr;
}

/// A uniform draw in [0, 1]
float draw()
{
  return static_cast<float>(Math::Rand()) / static_cast<float>(Math::RandMax);
}

/// Presses the button now and lets it go after `hold`, on the bot's timers
void tap(Entity* bot, VirtualGamepad pad, GamepadButton button, TimeSpan hold)
{
  pad.Press(button);
  // The lambda holds its own copy of the pad, so the release does not depend on the caller's copy.
  bot->GetTimers().Create(hold).Completed([pad, button]() mutable { pad.Release(button); });
}
} // namespace

bool BotActions::Aim(Entity* bot)
{
  const Entity* target = targetOf(bot);
  std::optional<VirtualGamepad> pad = padOf(bot);
  if (!target || !pad || !GamepadManager::Instance)
    return true;
  const Vector2 towards = BotWorld::PositionOf(target) - BotWorld::PositionOf(bot);
  const float length = towards.Length();
  if (length <= 0.0f)
    return true;
  // The tween starts from the stick's current reading, so repeated aiming eases on from wherever
  // the last aim left it.
  const Vector2 from = GamepadManager::Instance->GetState(pad->GetIndex())->GetStickRight();
  // It ends on the unit vector towards the target; a zero-length offset has already returned, so
  // the division cannot be by zero.
  bot->GetTweens().Create().Property<Vector2>([pad = *pad](const Vector2& stick) mutable
                                              { pad.SetStickRight(stick); },
                                              from, towards * (1.0f / length), AimTime, Ease::BackOut);
  return true;
}

bool BotActions::Shoot(Entity* bot)
{
  std::optional<VirtualGamepad> pad = padOf(bot);
  if (!pad)
    return true;
  pad->SetTriggerRight(1.0f);
  // The trigger is pressed first and let go only when the target's health is zero or below; a
  // target without health keeps it held.
  if (const Entity* target = targetOf(bot))
    if (const auto* health = target->GetComponent<HealthComponent>(); health && health->GetHealth() <= 0.0f)
      pad->SetTriggerRight(0.0f);
  return true;
}

bool BotActions::Chase(Entity* bot)
{
  const Entity* target = targetOf(bot);
  auto* controller = bot->GetComponent<AIController>();
  if (!target || !controller)
    return true;
  const float angle = draw() * Math::TwoPi;
  // The point lies on a circle of radius 10 around the target at a random angle; for example,
  // angle 0 lands 10 units along x.
  controller->SetMoveTarget(BotWorld::PositionOf(target) + Vector2(std::cos(angle), std::sin(angle)) * 10.0f);
  return true;
}

Vector2 BotActions::PickRunPoint(Entity* bot)
{
  std::vector<Vector2> others;
  for (Entity* other : BotWorld::LivePlayers(*bot->GetWorld()))
    if (other != bot)
      others.push_back(BotWorld::PositionOf(other));

  // Crowded arenas may leave no point clear of everybody: after enough draws the roomiest one
  // found will do, rather than drawing for ever
  Vector2 best;
  float bestRoom = -1.0f;
  for (int attempt = 0; attempt < RunDraws; ++attempt)
  {
    const float x = draw() * 2.0f * RunReach - RunReach;
    const float y = draw() * 2.0f * RunReach - RunReach;
    // The square reaches far past the arena's glass, where a run would end pressed against it
    // out of the fight: points beyond the open floor are drawn in to its edge
    Vector2 point(x, y);
    // Scaling onto the circle keeps the direction: (60, 80) has length 100 and becomes (33, 44) at
    // radius 55.
    if (const float length = point.Length(); length > RunFloorRadius)
      point = point * (RunFloorRadius / length);
    // Room is the squared distance to the nearest other creature; with nobody else it stays at the
    // float maximum, so the first point is taken.
    float room = std::numeric_limits<float>::max();
    for (const Vector2& other : others)
      room = std::fmin(room, (other - point).LengthSquared());
    // The check is made on squares: being 50 units clear means room of at least 2500.
    if (room >= RunClearance * RunClearance)
      return point;
    // Room is never negative, so the first draw always replaces the -1 start, and best is always a
    // drawn point.
    if (room > bestRoom)
    {
      bestRoom = room;
      best = point;
    }
  }
  return best;
}

bool BotActions::Run(Entity* bot)
{
  if (auto* controller = bot->GetComponent<AIController>())
    controller->SetMoveTarget(PickRunPoint(bot));
  return true;
}

bool BotActions::Laser(Entity* bot)
{
  std::optional<VirtualGamepad> pad = padOf(bot);
  if (!pad)
    return true;
  // The laser fires while the right trigger is past half-way
  pad->SetTriggerRight(1.0f);
  // Repeat(-1) keeps re-aiming until the hold's completion stops this timer by its id.
  const TimerID aiming = bot->GetTimers().Create(LaserAimEvery).Repeat(-1).Repeated([bot] { Aim(bot); });
  bot->GetTimers().Create(LaserHold).Completed(
      [pad = *pad, aiming]() mutable
      {
        pad.SetTriggerRight(0.0f);
        aiming.Stop();
      });
  return true;
}

bool BotActions::PlaceBombs(Entity* bot)
{
  Chase(bot);
  // Chasing first means each frame spent out of range still moves the bot nearer.
  if (!BotSensors::Read(AtomTargetWithin40, bot))
    return false;
  std::optional<VirtualGamepad> pad = padOf(bot);
  if (!pad)
    return true;
  // The bot taps X three times, 0.1 s apart, holding each tap for 0.05 s.
  bot->GetTimers()
      .Create(BombTapEvery)
      .Repeat(3)
      .Repeated([bot, pad = *pad] { tap(bot, pad, GamepadButton::X, BombTapHold); });
  auto* player = bot->GetComponent<PlayerComponent>();
  const ::Bomb* bomb = player ? player->GetAbilities().Get<::Bomb>() : nullptr;
  // While the bomb ability still has a chain, the step stays unfinished and runs again; Y is
  // pressed only when the chain is empty or there is no bomb ability.
  if (bomb && !bomb->GetChain().empty())
    return false;
  tap(bot, *pad, GamepadButton::Y, ButtonTapHold);
  return true;
}

bool BotActions::Scattershot(Entity* bot)
{
  std::optional<VirtualGamepad> pad = padOf(bot);
  if (!pad)
    return true;
  const float seconds = 0.1f + static_cast<float>(Math::Rand()) / 29788.182f;
  tap(bot, *pad, GamepadButton::RightShoulder, TimeSpan::FromSeconds(seconds));
  return true;
}

bool BotActions::Shield(Entity* bot)
{
  if (std::optional<VirtualGamepad> pad = padOf(bot))
    tap(bot, *pad, GamepadButton::A, ButtonTapHold);
  return true;
}
