/*
 * A screen that owns an ECS world and forwards its update, draw and focus changes to it. Losing
 * focus pauses the gameplay timer and tween groups, and gaining focus resumes them; either way the
 * world's systems then get a focus-changed event.
 */
#include <Velmor/Systems/Screen/GameplayScreen.h>

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

namespace Velmor
{
GameplayScreen::GameplayScreen(const std::string& name)
    : Screen(false, name), world_(std::make_unique<ECS::World>())
{
  // The world can ask for focus at any time through this lambda. It holds this screen, which owns
  // the world and so outlives it.
  world_->SetOwner(this);
  world_->SetFocusSource([this] { return IsFocused(); });
}

GameplayScreen::~GameplayScreen() = default;

void GameplayScreen::OnFocusChanged(bool focused)
{
  if (focused)
  {
    // Each manager is optional; a missing one is skipped.
    if (TimerManager::Instance)
      TimerManager::Instance->ResumeGroup(TimerGroups::Gameplay);
    if (TweenManager::Instance)
      TweenManager::Instance->ResumeGroup(TweenGroups::Gameplay);
  }
  else
  {
    if (TimerManager::Instance)
      TimerManager::Instance->PauseGroup(TimerGroups::Gameplay);
    if (TweenManager::Instance)
      TweenManager::Instance->PauseGroup(TweenGroups::Gameplay);
  }
  // Systems are told only after timers and tweens are paused or resumed, so they already see the
  // new state.
  ECS::FocusChangedArgs args;
  args.focused = focused;
  world_->GetSystemManager()->Dispatch(ECS::SM_FOCUS_CHANGED, &args);
}

void GameplayScreen::Update()
{
  // A match on screen advances by the step of the frame's clock, as its timers and tweens do
  world_->Update(Application::Instance ? Application::Instance->GetDeltaTime() : 0.0f);
}

void GameplayScreen::Draw()
{
  world_->Draw();
}
} // namespace Velmor
