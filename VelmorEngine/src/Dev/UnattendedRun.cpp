#include <Velmor/Dev/UnattendedRun.h>

#include <Velmor/Dev/Milestones.h>

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Utilities/Assert.h>

#include <SDL.h>

namespace Velmor::Dev
{
UnattendedRun::UnattendedRun(UnattendedSettings settings)
    : settings_(std::move(settings)), quitTimer_(settings_.quitAfterMs), screenshots_(settings_),
      keys_(settings_.keys)
{
  // First: a script at fault ends the run before anything listens to the page
  if (!settings_.inputScript.empty())
    loadScript();
  if (settings_.measure)
    measure_ = std::make_unique<FrameMeasure>();
  if (UI::UISystem::Instance)
  {
    UI::UISystem::Instance->Connect(UI::UI_READY, this, &UnattendedRun::onUIReady);
    uiConnected_ = true;
  }
}

UnattendedRun::~UnattendedRun()
{
  // A screenshot of the very last frame
  screenshots_.FinishScreen();
  if (uiConnected_ && UI::UISystem::Instance)
    UI::UISystem::Instance->Disconnect(UI::UI_READY, this, &UnattendedRun::onUIReady);
}

void UnattendedRun::onUIReady(void*, EventArgs*)
{
  Milestone("page ready");
  if (script_)
    script_->Start(SDL_GetTicks());
}

void UnattendedRun::loadScript()
{
  std::string problem;
  InputScript script = InputScript::Load(settings_.inputScript, problem);
  if (!problem.empty())
    failScript(problem);
  if (const int step = script.FirstScreenshotStep(); step > 0 && !screenshots_.IsOn())
    failScript("step " + std::to_string(step) + ": a screenshot needs VELMOR_SCREENSHOT_DIR");
  const std::size_t steps = script.steps.size();
  Milestone("input script %s",
            settings_.inputScript + ": " + std::to_string(steps) + (steps == 1 ? " step" : " steps"));
  script_ = std::make_unique<InputScriptPlayer>(std::move(script),
                                                [this](const std::string& file)
                                                {
                                                  // One screenshot a frame
                                                  if (shotRequested_)
                                                    return false;
                                                  screenshots_.TakeNamed(file);
                                                  shotRequested_ = true;
                                                  return true;
                                                });
}

void UnattendedRun::playScript(std::uint32_t now)
{
  // Without a browser no page will say it is ready
  UI::UISystem* ui = UI::UISystem::Instance;
  if (!script_->IsStarted() && (!ui || !ui->HasBrowser()))
    script_->Start(now);
  const std::string problem = script_->Update(now, top_);
  if (!problem.empty())
    failScript(problem);
}

void UnattendedRun::failScript(const std::string& problem) const
{
  Milestone("input script failed: %s", settings_.inputScript + ": " + problem);
  FatalError("Input script failed.\n- file: %s\n- problem: %s", settings_.inputScript, problem);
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

  // A run that ends (the quit timer, most often) with script steps left did not do what it was for
  if (script_ && !script_->IsDone() && Application::Instance && !Application::Instance->IsRunning())
    failScript("the run ended with " + script_->DescribeNext() + " not done" +
               (settings_.quitAfterMs > 0
                    ? "; VELMOR_QUIT_AFTER_MS is " + std::to_string(settings_.quitAfterMs)
                    : std::string()));

  shotRequested_ = false;
  if (screenshots_.IsOn())
  {
    // A quit seen this frame makes it the last one drawn
    const bool last = Application::Instance && !Application::Instance->IsRunning();
    shotRequested_ = screenshots_.OnFrame(now, last);
    if (last)
      return;
  }

  const bool topChanged = top_.Update();
  if (topChanged)
    topShot_ = false;
  if (measure_)
    measure_->OnFrame(top_, topChanged);
  if (script_)
    playScript(now);

  // One screenshot per frame: a screen screenshot waits for a frame without another
  if (shotRequested_ || topShot_ || !screenshots_.IsOn() || top_.GetId() < 0 ||
      !top_.IsSettled(settings_.settleMs))
    return;
  screenshots_.TakeScreen(top_.GetName());
  topShot_ = true;
}
} // namespace Velmor::Dev
