/*
 * Drives each player's creature every frame from its input source: gamepad sticks, or W A S D and
 * the mouse cursor, set the controller's movement and the creature's facing. OnAdded hooks the
 * frame and collision events and the cheat buttons, and OnRemoved undoes those hooks. A contact
 * with a stunning entity the player did not make calls Stun, which parents a spinning image to the
 * creature and keeps stunnable false until the stun's timer calls endStun. The cheat handlers act
 * only while the player's "cheats-toggle" stat is non-zero.
 */
#include <Abilities/Control/Control.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>
#include <Players/PlayerCreatorComponent.h>
#include <Players/PlayerEvents.h>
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
#include <Velmor/Systems/Input/MouseManager.h>

#include <cmath>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
constexpr float Pi = 3.1415927f;

// atan2 gives the angle in radians from +x, so direction (0, 1) gives Pi/2; UpdateRotation follows
// the write to rotation.z, as every writer of rotation.z in this code does.
void face(Transform* transform, const Vector2& direction)
{
  transform->rotation.z = WrapAngle(std::atan2(direction.y, direction.x));
  transform->UpdateRotation();
}
} // namespace

Control::Control(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Control>::id) {}

void Control::OnAdded()
{
  Ability::OnAdded();
  Entity* player = GetPlayerEntity();
  world_ = player->GetWorld();
  player->GetEvents().Connect(CollisionStarted, this, &Control::onContact);
  player->GetEvents().Connect(PlayerFrameEvent, this, &Control::onFrame);
  Bind([this] { cheatKill(); }, On::Press, GamepadButton::DPadRight, NoMouseButton, KeyboardKey::N);
  Bind([this] { cheatHeal(); }, On::Press, GamepadButton::DPadLeft, NoMouseButton, KeyboardKey::L);
  Bind([this] { toggleCheats(); }, On::Press, GamepadButton::Back, NoMouseButton, KeyboardKey::M);
  // Fixed rotation keeps collisions from turning the body, so the facing comes only from face().
  if (RigidBody2D* body = player->GetComponent<RigidBody2D>())
    body->SetFixedRotation(true);
  // The in-game mouse cursor is the keyboard player's: it takes the player's colour
  if (const PlayerInformation* info = GetPlayerInformation(); info && info->source == SOURCE_KEYBOARD_MOUSE)
    if (Entity* cursor = world_->GetEntityByTag("MouseCursor"))
      if (Renderable* renderable = cursor->GetComponent<Renderable>())
        renderable->SetTint(GetTeamColour(info->teamID));
}

void Control::OnRemoved()
{
  Ability::OnRemoved();
  // The stun's timer may still be pending when the ability goes, so the spin and the image are
  // ended here too.
  stunSpin_.Stop();
  if (hasStunImage_ && world_)
    if (Entity* image = world_->GetEntityUnique(stunImage_))
      image->Delete();
  hasStunImage_ = false;
  Entity* player = GetPlayerEntity();
  player->GetEvents().Disconnect(CollisionStarted, this, &Control::onContact);
  player->GetEvents().Disconnect(PlayerFrameEvent, this, &Control::onFrame);
}

// The table puts diagonals before single keys. Keys an entry does not name may also be held.
bool Control::KeyboardAngle(bool w, bool a, bool s, bool d, float& degrees)
{
  struct Entry
  {
    bool w, a, s, d;
    float degrees;
  };
  static const Entry table[] = {{true, true, false, false, 135.0f},  {true, false, false, true, 45.0f},
                                {false, true, true, false, 225.0f},  {false, false, true, true, 315.0f},
                                {true, false, false, false, 90.0f},  {false, true, false, false, 180.0f},
                                {false, false, true, false, 270.0f}, {false, false, false, true, 0.0f}};
  // An entry matches when every key it names is held: W+A+D matches W+A first and gives 135, while
  // W+S matches no diagonal and falls through to W, giving 90.
  for (const Entry& entry : table)
    if ((!entry.w || w) && (!entry.a || a) && (!entry.s || s) && (!entry.d || d))
    {
      degrees = entry.degrees;
      return true;
    }
  return false;
}

void Control::onFrame(void*, PlayerFrameArgs*)
{
  // While disabled or held still, the controller is left as it is rather than told to stop.
  if (IsDisabled() || !IsMovementEnabled())
    return;
  PlayerInformation* player = GetPlayerInformation();
  Entity* entity = GetPlayerEntity();
  if (!player)
    return;
  CharacterController* controller = entity->GetComponent<CharacterController>();
  Transform* transform = entity->GetTransform();

  if (player->source == SOURCE_GAMEPAD)
  {
    const GamepadState* state =
        GamepadManager::Instance ? GamepadManager::Instance->GetState(player->gamepadIndex) : nullptr;
    if (!state)
    {
      // The pad is gone: the creature stops rather than running on in its last direction
      if (controller)
        controller->SetMoving(false);
      return;
    }
    const Vector2& left = state->GetStickLeft();
    if (controller)
    {
      // Any non-zero deflection counts as moving, and the raw stick vector is passed on as the
      // direction.
      if (left.x != 0.0f || left.y != 0.0f)
      {
        controller->SetMoving(true);
        controller->SetDirection(left);
      }
      else
        controller->SetMoving(false);
    }
    const Vector2& right = state->GetStickRight();
    // A centred right stick keeps the last facing.
    if (right.x != 0.0f || right.y != 0.0f)
      face(transform, right);
    return;
  }

  if (player->source != SOURCE_KEYBOARD_MOUSE || !HasInputFocus())
    return;
  if (MouseManager* mouse = MouseManager::Instance)
  {
    // The cursor is turned into world coordinates so it can be compared with the creature's world
    // position.
    const Vector2 cursor = world_->GetCamera().ScreenToWorld(mouse->GetPosition());
    const Vector3& position = transform->GetWorldPosition();
    const Vector2 towards = cursor - Vector2(position.x, position.y);
    // A camera without a window has no cursor to face
    if (std::isfinite(towards.x) && std::isfinite(towards.y) && towards.LengthSquared() > 0.0f)
      face(transform, towards);
  }
  KeyboardManager* keys = KeyboardManager::Instance;
  if (!keys || !controller)
    return;
  float degrees = 0.0f;
  if (KeyboardAngle(keys->IsDown(KeyboardKey::W), keys->IsDown(KeyboardKey::A), keys->IsDown(KeyboardKey::S),
                    keys->IsDown(KeyboardKey::D), degrees))
  {
    controller->SetMoving(true);
    // KeyboardAngle gives degrees and the controller takes radians: 135 becomes about 2.356.
    controller->SetDirectionAngle(degrees * Pi / 180.0f);
  }
  else
    controller->SetMoving(false);
}

void Control::onContact(void*, CollisionEventArgs* args)
{
  Entity* other = args ? args->other : nullptr;
  PlayerInformation* player = GetPlayerInformation();
  if (!other || !player || other == GetPlayerEntity())
    return;
  // The player's own creations never stun it
  if (PlayerCreatorComponent* creator = other->GetComponent<PlayerCreatorComponent>())
    if (creator->creator == player->playerID)
      return;
  // While a stun is shown, stunnable is false and Stun returns at once, so touching several
  // stunning entities shows one image.
  if (const StunComponent* stun = other->GetComponent<StunComponent>())
    Stun(stun->duration);
}

void Control::Stun(float seconds)
{
  // stunnable also marks a running stun: it is cleared below and set again only by endStun.
  if (!stunnable)
    return;
  Entity* player = GetPlayerEntity();
  Entity* image = world_->CreateEntity("StunImage");
  Transform* transform = image->GetTransform();
  // Once the image is attached in local space, the zero position puts it at the creature's origin.
  transform->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
  player->GetTransform()->AddChildAlreadyInLocal(transform);
  if (Renderable* renderable = image->GetComponent<Renderable>())
    if (const PlayerInformation* info = GetPlayerInformation())
      renderable->SetTint(GetTeamColour(info->teamID));
  // The image is kept by unique id and looked up each time, so a deleted image reads as null
  // rather than a dangling pointer.
  stunImage_ = image->GetUniqueID();
  hasStunImage_ = true;
  stunnable = false;

  // A turn every 1.5 s, queued again at its end for as long as the stun lasts. The stun's timer
  // owns the step; the queued calls only look it up
  stunSpin_ = player->GetTweens().Create();
  // The queued calls hold only weakStep, so the step does not keep itself alive; once the timer's
  // lambda that captures step is gone, lock fails and the spin chain ends.
  auto step = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakStep = step;
  const std::uint32_t imageId = stunImage_;
  World* world = world_;
  *step = [this, world, imageId, weakStep]
  {
    Entity* found = world->GetEntityUnique(imageId);
    if (!found)
      return;
    Transform* spinning = found->GetTransform();
    // Each step tweens the image from 0 to -2 Pi, one full turn, over 1500 ms, then queues the
    // next step after it.
    stunSpin_.Property<float>(
        [spinning](const float& angle)
        {
          spinning->rotation.z = WrapAngle(angle);
          spinning->UpdateRotation();
        },
        0.0f, -2.0f * Pi, TimeSpan(1500));
    stunSpin_.Call(
        [weakStep]
        {
          if (auto next = weakStep.lock())
            (*next)();
        });
  };
  (*step)();
  // step is captured only to keep it alive for the stun's length.
  player->GetTimers().Create(TimeSpan::FromSeconds(seconds)).Completed([this, step] { endStun(); });
}

void Control::endStun()
{
  // Clears the same state OnRemoved does and also makes the creature stunnable again.
  stunSpin_.Stop();
  if (hasStunImage_)
    if (Entity* image = world_->GetEntityUnique(stunImage_))
      image->Delete();
  hasStunImage_ = false;
  stunnable = true;
}

void Control::toggleCheats()
{
  PlayerInformation* player = GetPlayerInformation();
  // Only a match set up for developers lets them on; in any other the cheat buttons do nothing
  if (!player || !player->cheats)
    return;
  // Flips the stat between 0 and 1; the cheat handlers treat any non-zero value as on.
  player->stats.Set("cheats-toggle", player->stats.Get("cheats-toggle") != 0 ? 0 : 1);
}

void Control::cheatKill()
{
  PlayerInformation* player = GetPlayerInformation();
  if (player->stats.Get("cheats-toggle") == 0)
    return;
  // The player is credited with a kill and named both killer and victim, with CheatDeathInfo as
  // the damage.
  player->stats.Increment("kills");
  PlayerDiedArgs args;
  args.killer = player;
  args.victim = player;
  args.damage = std::make_shared<CheatDeathInfo>(player->playerID);
  GetPlayerEntity()->GetEvents().Dispatch(PlayerAnnouncedDeathEvent, &args);
}

void Control::cheatHeal()
{
  PlayerInformation* player = GetPlayerInformation();
  if (player->stats.Get("cheats-toggle") == 0)
    return;
  if (HealthComponent* health = GetPlayerEntity()->GetComponent<HealthComponent>())
    health->Heal(health->GetMaxHealth());
}
