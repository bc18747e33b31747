#include "UnattendedRun.h"

#include "Milestones.h"

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/UI/UISystem.h>

#include <SDL.h>

UnattendedRun::UnattendedRun(UnattendedSettings settings)
    : settings_(std::move(settings)), quitTimer_(settings_.quitAfterMs), screenshots_(settings_),
      keys_(settings_.keys)
{
  if (Velmor::UI::UISystem::Instance)
  {
    Velmor::UI::UISystem::Instance->Connect(Velmor::UI::UI_READY, this, &UnattendedRun::onUIReady);
    uiConnected_ = true;
  }
}

UnattendedRun::~UnattendedRun()
{
  // A screenshot of the very last frame
  screenshots_.FinishScreen();
  if (uiConnected_ && Velmor::UI::UISystem::Instance)
    Velmor::UI::UISystem::Instance->Disconnect(Velmor::UI::UI_READY, this, &UnattendedRun::onUIReady);
}

void UnattendedRun::onUIReady(void*, Velmor::EventArgs*)
{
  Milestone("page ready");
}

void UnattendedRun::OnUpdate()
{
  const std::uint32_t now = SDL_GetTicks();

  // The screen screenshot of the previous frame is whole now: give it its name, then act on it
  if (screenshots_.FinishScreen())
  {
    if (settings_.quitAfterScreens > 0 && screenshots_.GetScreenCount() >= settings_.quitAfterScreens)
      QuitTimer::PostQuit();
    else
      keys_.PressNext();
  }

  bool requested = false;
  if (screenshots_.IsOn())
  {
    // A quit seen this frame makes it the last one drawn
    const bool last = Velmor::Application::Instance && !Velmor::Application::Instance->IsRunning();
    requested = screenshots_.OnFrame(now, last);
    if (last)
      return;
  }

  if (top_.Update())
    topShot_ = false;
  // One screenshot per frame: a screen screenshot waits for a frame without another
  if (requested || topShot_ || !screenshots_.IsOn() || top_.GetId() < 0 ||
      !top_.IsSettled(settings_.settleMs))
    return;
  screenshots_.TakeScreen(top_.GetName());
  topShot_ = true;
}
