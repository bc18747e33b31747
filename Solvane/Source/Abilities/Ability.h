#pragma once

#include <Abilities/AbilityRegistrar.h>
#include <Players/Claims.h>

#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/Tween.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmor
{
enum class GamepadButton : std::uint8_t;
enum class KeyboardKey : std::uint8_t;
enum class MouseButton : std::uint8_t;
struct GamepadButtonArgs;
struct KeyboardKeyArgs;
struct MouseButtonArgs;
namespace ECS
{
class Entity;
class World;
} // namespace ECS
} // namespace Velmor

class AbilityManager;
struct PlayerInformation;

/// Something a player can do. Owned by the player's AbilityManager; reaches the player's input only
/// through its bindings (made for the player's input source when it is added) and the condition
/// table, and keeps its own timers and tweens (paused with the match)
class Ability
{
public:
  using Callback = std::function<void()>;
  /// Whether a binding runs when its input goes down or comes up
  enum class On : std::uint8_t
  {
    Release = 0,
    Press = 1
  };
  /// Binding arguments that bind nothing of their kind
  static constexpr std::optional<Velmor::GamepadButton> NoGamepadButton{};
  static constexpr std::optional<Velmor::MouseButton> NoMouseButton{};
  static constexpr std::optional<Velmor::KeyboardKey> NoKey{};

  Ability(AbilityManager* manager, int typeId);
  virtual ~Ability();
  Ability(const Ability&) = delete;
  Ability& operator=(const Ability&) = delete;

  /// Subscribes to the input managers' button events
  virtual void OnAdded();
  /// Unsubscribes and cancels the ability's timers and tweens
  virtual void OnRemoved();

  /// For the player's input source now: a gamepad button, or a key and a mouse button (the key
  /// None binds no key: unmapped keys arrive as None). A later binding of the same input and edge
  /// replaces it
  void Bind(Callback callback, On when, std::optional<Velmor::GamepadButton> gamepadButton,
            std::optional<Velmor::MouseButton> mouseButton, std::optional<Velmor::KeyboardKey> keyboardKey);

  bool HasMutation(const std::string& name) const;
  void SetMutations(std::vector<std::string> mutations) { mutations_ = std::move(mutations); }
  const std::vector<std::string>& GetMutations() const { return mutations_; }

  /// False while disabled; otherwise the table's predicate for the id
  bool IsConditionMet(int conditionId) const;

  /// While the ability or its whole manager is disabled by any cause
  bool IsDisabled() const;
  /// Takes a claim of the cause on this ability alone
  void Disable(HoldCause cause) { disables_.Take(cause); }
  /// Gives back one claim of the cause; the ability works again once no cause holds it
  void Enable(HoldCause cause) { disables_.Release(cause); }
  int GetTypeID() const { return typeId_; }
  std::uint64_t GetTypeMask() const { return typeMask_; }
  AbilityManager* GetManager() const { return manager_; }

  Velmor::ECS::Entity* GetPlayerEntity() const;
  /// Through the player entity's PlayerComponent; null without one
  PlayerInformation* GetPlayerInformation() const;
  Velmor::ECS::World* GetWorld() const;
  /// Whether the screen showing the match has the input focus (a world without a screen has it)
  bool HasInputFocus() const;
  /// An entity from the template, with a CreatorComponent naming the player entity
  Velmor::ECS::Entity* CreateEntity(const std::string& templateName);

protected:
  Velmor::TimerGroup timers_;
  Velmor::TweenGroup tweens_;

private:
  void onGamepadButton(void* sender, Velmor::GamepadButtonArgs* args);
  void onKey(void* sender, Velmor::KeyboardKeyArgs* args);
  void onMouseButton(void* sender, Velmor::MouseButtonArgs* args);
  template <typename Input> static void run(const std::unordered_map<Input, Callback>& bindings, Input input);

  Claims disables_;
  int typeId_;
  std::uint64_t typeMask_;
  std::vector<std::string> mutations_;
  AbilityManager* manager_;
  // Indexed by On: 1 on press, 0 on release
  std::array<std::unordered_map<Velmor::GamepadButton, Callback>, 2> gamepadBindings_;
  std::array<std::unordered_map<Velmor::KeyboardKey, Callback>, 2> keyboardBindings_;
  std::array<std::unordered_map<Velmor::MouseButton, Callback>, 2> mouseBindings_;
};
