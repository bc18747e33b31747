/*
 * Routes player input to an ability's callbacks. OnAdded subscribes the three input handlers, and
 * OnRemoved unsubscribes them and clears the timers and tweens. Bind fills per-edge maps for the
 * player's current input source only; each handler picks a map by its event's pressed flag and
 * runs the bound callback. Handlers drop input while the ability or its manager is disabled or the
 * world lacks focus. The player entity, its information and its world are all reached through the
 * manager.
 */
#include <Abilities/Ability.h>

#include <Abilities/AbilityManager.h>
#include <Abilities/Conditions.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>

#include <algorithm>

using namespace Velmor;
using namespace Velmor::ECS;

// An id outside 0 to MaxAbilityTypes - 1 gets mask 0 instead of an out-of-range shift; id 3 gives
// mask 8.
Ability::Ability(AbilityManager* manager, int typeId)
    : timers_(TimerGroups::Gameplay), tweens_(TweenGroups::Gameplay), typeId_(typeId),
      typeMask_(typeId >= 0 && typeId < MaxAbilityTypes ? std::uint64_t{1} << typeId : 0), manager_(manager)
{
}

Ability::~Ability() = default;

void Ability::OnAdded()
{
  // A manager with no instance gets no subscription, and OnRemoved skips it the same way.
  if (GamepadManager* gamepads = GamepadManager::Instance)
  {
    gamepads->Connect(GP_BUTTON_UP, this, &Ability::onGamepadButton);
    gamepads->Connect(GP_BUTTON_DOWN, this, &Ability::onGamepadButton);
  }
  if (KeyboardManager* keyboard = KeyboardManager::Instance)
  {
    keyboard->Connect(KM_KEY_UP, this, &Ability::onKey);
    keyboard->Connect(KM_KEY_DOWN, this, &Ability::onKey);
  }
  if (MouseManager* mouse = MouseManager::Instance)
  {
    mouse->Connect(MM_BUTTON_UP, this, &Ability::onMouseButton);
    mouse->Connect(MM_BUTTON_DOWN, this, &Ability::onMouseButton);
  }
}

void Ability::OnRemoved()
{
  if (GamepadManager* gamepads = GamepadManager::Instance)
  {
    gamepads->Disconnect(GP_BUTTON_UP, this, &Ability::onGamepadButton);
    gamepads->Disconnect(GP_BUTTON_DOWN, this, &Ability::onGamepadButton);
  }
  if (KeyboardManager* keyboard = KeyboardManager::Instance)
  {
    keyboard->Disconnect(KM_KEY_UP, this, &Ability::onKey);
    keyboard->Disconnect(KM_KEY_DOWN, this, &Ability::onKey);
  }
  if (MouseManager* mouse = MouseManager::Instance)
  {
    mouse->Disconnect(MM_BUTTON_UP, this, &Ability::onMouseButton);
    mouse->Disconnect(MM_BUTTON_DOWN, this, &Ability::onMouseButton);
  }
  // Cleared after unsubscribing, so none of the ability's pending timers or tweens run once it is
  // removed.
  timers_.Clear();
  tweens_.Clear();
}

void Ability::Bind(Callback callback, On when, std::optional<GamepadButton> gamepadButton,
                   std::optional<MouseButton> mouseButton, std::optional<KeyboardKey> keyboardKey)
{
  // Without player information nothing is bound. The source read here decides which maps are
  // filled.
  const PlayerInformation* player = GetPlayerInformation();
  if (!player)
    return;
  // Press gives index 1 and Release 0, matching the handlers' use of the pressed flag as the
  // index.
  const std::size_t edge = static_cast<std::size_t>(when);
  if (player->source == SOURCE_GAMEPAD)
  {
    // A gamepad player ignores the key and mouse arguments, and a keyboard-and-mouse player
    // ignores the gamepad button. Any other source binds nothing.
    if (gamepadButton)
      gamepadBindings_[edge][*gamepadButton] = callback;
  }
  else if (player->source == SOURCE_KEYBOARD_MOUSE)
  {
    if (keyboardKey && *keyboardKey != KeyboardKey::None)
      keyboardBindings_[edge][*keyboardKey] = callback;
    if (mouseButton)
      mouseBindings_[edge][*mouseButton] = callback;
  }
}

bool Ability::HasMutation(const std::string& name) const
{
  return std::find(mutations_.begin(), mutations_.end(), name) != mutations_.end();
}

bool Ability::IsConditionMet(int conditionId) const
{
  // While disabled, TestCondition is not called at all.
  return !IsDisabled() && TestCondition(conditionId, this);
}

bool Ability::IsDisabled() const
{
  return disables_.IsHeld() || manager_->AreAbilitiesDisabled();
}

Entity* Ability::GetPlayerEntity() const
{
  return manager_->GetEntity();
}

PlayerInformation* Ability::GetPlayerInformation() const
{
  Entity* entity = GetPlayerEntity();
  PlayerComponent* player = entity ? entity->GetComponent<PlayerComponent>() : nullptr;
  return player ? player->GetInformation() : nullptr;
}

World* Ability::GetWorld() const
{
  Entity* entity = GetPlayerEntity();
  return entity ? entity->GetWorld() : nullptr;
}

bool Ability::HasInputFocus() const
{
  const World* world = GetWorld();
  // A world without a screen counts as focused, so its abilities still take input.
  return !world || world->HasFocus();
}

Entity* Ability::CreateEntity(const std::string& templateName)
{
  Entity* entity = GetWorld()->CreateEntity(templateName);
  // Needs both a world and a player entity, since each is used without a check.
  entity->AddComponent(new CreatorComponent(GetPlayerEntity()->GetUniqueID()));
  return entity;
}

void Ability::onGamepadButton(void*, GamepadButtonArgs* args)
{
  const PlayerInformation* player = GetPlayerInformation();
  if (IsDisabled() || !HasInputFocus() || !player || args->gamepad != player->gamepadIndex)
    return;
  // Input from any gamepad other than the player's was dropped above. A pressed flag of true
  // selects the press map and false selects the release map.
  run(gamepadBindings_[args->pressed], args->button);
}

void Ability::onKey(void*, KeyboardKeyArgs* args)
{
  if (IsDisabled() || !HasInputFocus())
    return;
  run(keyboardBindings_[args->pressed], args->key);
}

void Ability::onMouseButton(void*, MouseButtonArgs* args)
{
  if (IsDisabled() || !HasInputFocus())
    return;
  run(mouseBindings_[args->pressed], args->button);
}

template <typename Input> void Ability::run(const std::unordered_map<Input, Callback>& bindings, Input input)
{
  auto found = bindings.find(input);
  if (found == bindings.end())
    return;
  // A copy: the callback may rebind
  Callback callback = found->second;
  // Running the copy keeps the function alive even if the callback replaces or erases its own map
  // entry.
  callback();
}
