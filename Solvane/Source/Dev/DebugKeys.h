#pragma once

// Keys for developers, live in every build: each bound key runs its action when it goes down
// (auto-repeats are ignored). The game's own binding:
//   ` (key 192)  steps the physics debug drawing of the worlds on screen: off → on → on with
//                details → off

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

  /// Steps the physics debug drawer of the main screen's world and of the one waiting to follow it
  static void TogglePhysicsDebug();

private:
  void onKeyDown(void* sender, Velmor::KeyboardKeyArgs* args);

  std::map<Velmor::KeyboardKey, std::function<void()>> actions_;
  Velmor::KeyboardManager* keyboard_ = nullptr;
};
