/*
 * Maps keyboard keys to actions and runs them on key-down events from the keyboard manager. The
 * constructor binds the physics debug toggle and subscribes, and the destructor unsubscribes. The
 * toggle looks at the screen manager's main and pending screens to reach each match's physics
 * debug drawer.
 */
#include "DebugKeys.h"

#include <Match/GameModeSystem.h>

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>
#include <Velmor/Systems/Screen/GameplayScreen.h>
#include <Velmor/Systems/Screen/ScreenManager.h>

DebugKeys::DebugKeys() : keyboard_(Velmor::KeyboardManager::Instance)
{
  // Bound before subscribing, so the first key-down already finds it.
  Bind(PhysicsDebugKey, &DebugKeys::TogglePhysicsDebug);
  if (keyboard_)
    keyboard_->Connect(Velmor::KM_KEY_DOWN, this, &DebugKeys::onKeyDown);
}

DebugKeys::~DebugKeys()
{
  // Disconnects only from the manager it connected to, and only while that manager is still the
  // current instance.
  if (keyboard_ && Velmor::KeyboardManager::Instance == keyboard_)
    keyboard_->Disconnect(Velmor::KM_KEY_DOWN, this, &DebugKeys::onKeyDown);
}

void DebugKeys::Bind(Velmor::KeyboardKey key, std::function<void()> action)
{
  actions_[key] = std::move(action);
}

void DebugKeys::onKeyDown(void*, Velmor::KeyboardKeyArgs* args)
{
  if (args->repeat)
    return;
  // Keys without a binding, or bound to an empty action, do nothing.
  auto found = actions_.find(args->key);
  if (found != actions_.end() && found->second)
    found->second();
}

void DebugKeys::TogglePhysicsDebug()
{
  const Velmor::ScreenManager* screens = Velmor::ScreenManager::Instance;
  if (!screens)
    return;
  using Mode = Velmor::ECS::PhysicsDebugDrawer::Mode;
  // Overlays have no world; a screen waiting for the page to remove the current one already has its
  for (Velmor::Screen* screen : {screens->GetMainScreen(), screens->GetPendingScreen()})
    if (auto* gameplay = dynamic_cast<Velmor::GameplayScreen*>(screen))
    {
      Velmor::ECS::SystemManager* systems = gameplay->GetWorld().GetSystemManager();
      const GameModeSystem* mode = systems->GetSystem<GameModeSystem>();
      if (!mode || !mode->GetConfig().cheats)
        continue;
      if (auto* drawer = systems->GetSystem<Velmor::ECS::PhysicsDebugDrawer>())
        drawer->SetMode(drawer->GetMode() == Mode::Off ? Mode::On : Mode::Off);
    }
}
