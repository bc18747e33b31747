#include "Solvane.h"

#include <Dev/DebugKeys.h>
#include <Screens/GameModeScreen.h>

#include <Velmor/Dev/UnattendedRun.h>
#include <Velmor/Math/Color.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Audio/AudioManager.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Screen/LoadingScreen.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <GL/glew.h>

using namespace Velmor;
using Velmor::UI::UISystem;

namespace
{
// The whole window shows the square from (−1, −1) to (1, 1); cameras do the rest
void setProjection(int width, int height)
{
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glViewport(0, 0, width, height);
  glOrtho(-1.0, 1.0, -1.0, 1.0, -100.0, 100.0);
}
} // namespace

Solvane::Solvane(int argc, char** argv) : Application(argc, argv)
{
  SetTargetFPS(144);

  // Core systems in creation order, which is also their update order; each may rely on the ones
  // before it while it starts, and they are destroyed in reverse:
  //   1. TimerManager
  //   2. TweenManager
  //   3. WindowManager
  //   4. GamepadManager
  //   5. KeyboardManager
  //   6. MouseManager, then the three read SDL's devices
  //   7. AudioManager with "GUIDs.txt"
  //   8. ContentManager
  //   9. ScreenManager, then its screen factories: "loading" and "game-play" (the match)
  //  10. UISystem with "file:///Assets/UI/game.html"
  AddSystem<TimerManager>();
  AddSystem<TweenManager>();
  // The window opens at the desktop's size, so the first frames, shown before the page is ready,
  // fill the screen with the background instead of a small rectangle on black
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0)
  {
    desktop.w = 1280;
    desktop.h = 720;
  }
  WindowManager* window = AddSystem<WindowManager>("Solvane", desktop.w, desktop.h, SDL_WINDOW_RESIZABLE,
                                                   static_cast<int>(SDL_WINDOWPOS_CENTERED),
                                                   static_cast<int>(SDL_WINDOWPOS_CENTERED));
  // The window holds its own reference to the video subsystem
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  AddSystem<GamepadManager>();
  AddSystem<KeyboardManager>();
  MouseManager* mouse = AddSystem<MouseManager>();
  InstallDesktopInput(*this);
  AddSystem<AudioManager>("GUIDs.txt");
  AddSystem<ContentManager>();
  ScreenManager* screens = AddSystem<ScreenManager>();
  screens->RegisterFactory("loading", [] { return std::make_unique<LoadingScreen>(); });
  screens->RegisterFactory("game-play", [] { return std::make_unique<GameModeScreen>(); });
  // Last: it draws the page over everything the screens drew
  UISystem* ui = AddSystem<UISystem>("file:///Assets/UI/game.html");

  // The game draws its own cursor; aiming reads relative motion
  mouse->ShowCursor(false);
  mouse->SetRelativeMode(true);
  ui->Connect(UI::UI_READY, this, &Solvane::onUIReady);
  debugKeys_ = std::make_unique<DebugKeys>();

  // Screenshots and timed quits for runs without a player; after every drawing system
  Dev::UnattendedSettings unattended = Dev::UnattendedSettings::FromEnvironment();
  if (unattended.IsRequested())
    AddSystem<Dev::UnattendedRun>(std::move(unattended));

  setProjection(desktop.w, desktop.h);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);

  window->Connect(WM_RESIZE, this, &Solvane::onWindowResize);
  window->SetBackgroundColor(Color(0xFF373645u));

  window->SetFullScreen(true);
  SDL_RaiseWindow(window->GetHandle());
}

Solvane::~Solvane()
{
  if (UISystem::Instance)
    UISystem::Instance->Disconnect(UI::UI_READY, this, &Solvane::onUIReady);
  if (WindowManager::Instance)
    WindowManager::Instance->Disconnect(WM_RESIZE, this, &Solvane::onWindowResize);
}

void Solvane::onWindowResize(void*, WindowResizeArgs* args)
{
  setProjection(args->width, args->height);
}

void Solvane::onUIReady(void*, EventArgs*)
{
  // Through a timer, so the overlay opens at the start of a frame like every page request
  Timer::Create(TimeSpan::Zero, TimerGroups::Default)
      .Completed(
          []
          {
            if (ScreenManager::Instance)
              ScreenManager::Instance->AddOverlay("splash", Json());
          });
}
