/*
 * Lets match rules reach the screen layer without knowing it. Each call first checks for its
 * world, the owning screen or the screen manager, and quietly does nothing when one is missing.
 */
#include <Match/MatchScreen.h>

#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Screen/Screen.h>
#include <Velmor/Systems/Screen/ScreenManager.h>

void PostMatchMessage(Velmor::ECS::World* world, const std::string& name, const Velmor::Json& data)
{
  if (Velmor::Screen* screen = world ? world->GetOwner() : nullptr)
    screen->GetSpace().Message(name, data);
}

void OpenMatchOverlay(const std::string& name, const Velmor::Json& data)
{
  if (Velmor::ScreenManager::Instance)
    Velmor::ScreenManager::Instance->AddOverlay(name, data);
}

bool HasMatchInputFocus(const Velmor::ECS::World* world)
{
  const Velmor::Screen* screen = world ? world->GetOwner() : nullptr;
  return !screen || screen->IsFocused();
}
