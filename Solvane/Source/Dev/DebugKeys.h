#pragma once

// Keys for developers: each bound key runs its action when it goes down (auto-repeats are
// ignored). The game's own binding, for a match configured with "cheats": true only:
//   ` (key 192)  switches the physics debug drawing of the match on screen on, and off again

#include <Velmor/Systems/Input/KeyboardManager.h>

#include <functional>
#include <map>

class DebugKeys
{
public:
  static constexpr Velmor::KeyboardKey PhysicsDebugKey = Velmor::KeyboardKey::Grave;

  /// Listens to the keyboard manager, when there is one, with the game's bindings in place
  DebugKeys();
  ~DebugKeys();

  DebugKeys(const DebugKeys&) = delete;
  DebugKeys& operator=(const DebugKeys&) = delete;

  /// Replaces the key's action
  void Bind(Velmor::KeyboardKey key, std::function<void()> action);

  /// Switches the physics debug drawer of the main screen's match, and of the one waiting to follow
  /// it, on or off; a match whose configuration does not allow cheats is left alone
  static void TogglePhysicsDebug();

private:
  void onKeyDown(void* sender, Velmor::KeyboardKeyArgs* args);

  std::map<Velmor::KeyboardKey, std::function<void()>> actions_;
  Velmor::KeyboardManager* keyboard_ = nullptr;
};
