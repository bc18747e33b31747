#include <Velmor/Application/Application.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/Utils.h>

#include <string>

namespace Velmor
{
Application* Application::Instance = nullptr;

namespace
{
// The folder of the running executable, so assets are found whichever way the program was started
// (from PATH, a shortcut or another folder); argv[0] only when the system cannot say
std::string programFolder(const char* argv0)
{
  if (char* base = SDL_GetBasePath())
  {
    std::string folder = base;
    SDL_free(base);
    return folder;
  }
  const std::string path = argv0 ? argv0 : "";
  return path.find_first_of("/\\") == std::string::npos ? std::string() : Utils::GetDirectory(path);
}
} // namespace

Application::Application(int argc, char** argv)
    : argc_(argc), argv_(argv), ticks_([] { return SDL_GetTicks(); }),
      delay_([](std::uint32_t ms) { SDL_Delay(ms); })
{
  Assert(Instance == nullptr, "More than one instance of an Application created.");
  Instance = this;
  // Image files are read with SDL_image and kept on the GPU while a window's context exists
  Texture2D::SetBackend(&DesktopTextureBackend());
  sdlEvents_.SetSender(this);

  SetTargetFPS(60);
  SDL_Init(SDL_INIT_TIMER | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);

  // Without a command line (tests, embedding) the caller's working directory stays
  if (argc > 0)
  {
    const std::string folder = programFolder(argv ? argv[0] : nullptr);
    if (!folder.empty())
      Utils::SetWorkingDirectory(folder);
  }
}

Application::~Application()
{
  DestroySystems();
  SDL_Quit();
  if (Instance == this)
    Instance = nullptr;
}

void Application::Run()
{
  while (running_)
    RunFrame();
}

void Application::RunFrame()
{
  beginFrame();

  SDL_Event event;
  while (SDL_PollEvent(&event))
  {
    // The rest of the batch and this frame still run; the loop ends after it
    if (event.type == SDL_QUIT)
      running_ = false;
    SDLEventArgs args;
    args.event = &event;
    sdlEvents_.Dispatch(event.type, &args);
  }

  // Engine tests run without a window: nothing to clear or show, and always "focused"
  FrameTarget* target = frameTarget_;
  if (!target || target->IsFocused())
  {
    if (target)
      target->BeginFrame();
    // The frame's time in steps the physics takes whole, shared by timers, tweens and worlds
    RunSystems(frameTimer_.deltaTime);
    if (target)
      target->EndFrame();
  }
  else
  {
    // Nothing advances while the player is away
    delay_(120);
  }

  endFrame();
}

void Application::Exit()
{
  running_ = false;
}

void Application::SetTargetFPS(unsigned fps)
{
  frameTimer_.framePeriod = fps == 0 ? 0 : 1000 / fps;
}

void Application::SetClock(TickSource ticks, DelayFunction delay)
{
  ticks_ = ticks ? std::move(ticks) : TickSource([] { return SDL_GetTicks(); });
  delay_ = delay ? std::move(delay) : DelayFunction([](std::uint32_t ms) { SDL_Delay(ms); });
}

void Application::beginFrame()
{
  const std::uint32_t now = ticks_();
  const std::uint32_t elapsed = now - frameTimer_.lastFrameStart;
  frameTimer_.deltaTime = static_cast<float>(elapsed) / 1000.0f;
  frameTimer_.frameStart = now;
}

void Application::endFrame()
{
  frameTimer_.lastFrameStart = frameTimer_.frameStart;
  // Sleep through most of what is left, then spin: a sleep can overshoot by a scheduler tick,
  // which would cost a frame at 144 per second, but spinning the whole wait takes a core from
  // the browser, which draws the pages on the same machine
  constexpr std::uint32_t spinMs = 2;
  for (;;)
  {
    const std::uint32_t spent = ticks_() - frameTimer_.lastFrameStart;
    if (spent >= frameTimer_.framePeriod)
      break;
    const std::uint32_t left = frameTimer_.framePeriod - spent;
    if (left > spinMs)
      delay_(left - spinMs);
  }
}
} // namespace Velmor
