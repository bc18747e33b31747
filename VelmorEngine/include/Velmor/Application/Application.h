#pragma once

#include <Velmor/Systems/SystemContainer.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <SDL.h>

#include <cstdint>
#include <functional>

namespace Velmor
{
/// Arguments of every SDL event dispatched by the application
struct SDLEventArgs : EventArgs
{
  SDL_Event* event = nullptr;
};

/// Measures whole milliseconds between frame starts and holds the frame limiter's period
struct FrameTimer
{
  float deltaTime = 1.0f;
  std::uint32_t framePeriod = 16;
  std::uint32_t frameStart = 0;
  std::uint32_t lastFrameStart = 0;
};

/// Where the frames go: the window. The loop runs the systems only while it has the player's
/// focus, between BeginFrame (a cleared picture) and EndFrame (the picture shown)
class FrameTarget
{
public:
  virtual bool IsFocused() const = 0;
  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;

protected:
  ~FrameTarget() = default;
};

/// The one application: owns the core systems and runs the frame loop on the main thread
class Application : public SystemContainer
{
public:
  /// Milliseconds since start-up; SDL_GetTicks unless a test injects its own
  using TickSource = std::function<std::uint32_t()>;
  /// Sleeps the given milliseconds; SDL_Delay unless a test injects its own
  using DelayFunction = std::function<void(std::uint32_t)>;

  Application(int argc, char** argv);
  ~Application() override;

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Runs frames until Exit or a quit event
  void Run();
  /// One pass of the frame loop (events, updates or the unfocused sleep, the limiter)
  void RunFrame();
  /// Ends the loop after the current frame
  void Exit();
  bool IsRunning() const { return running_; }

  EventDispatcher<std::uint32_t>& GetSDLEventDispatcher() { return sdlEvents_; }
  void SetTargetFPS(unsigned fps);
  std::uint32_t GetFramePeriod() const { return frameTimer_.framePeriod; }

  /// Replaces the clock and the sleep, so tests step frames with chosen delta times
  void SetClock(TickSource ticks, DelayFunction delay);

  /// The window sets itself here while it exists. Without a target (engine tests, tools without a
  /// window) every frame runs the systems and shows nothing
  void SetFrameTarget(FrameTarget* target) { frameTarget_ = target; }
  FrameTarget* GetFrameTarget() const { return frameTarget_; }

  int GetArgc() const { return argc_; }
  char** GetArgv() const { return argv_; }

  static Application* Instance;

private:
  void beginFrame();
  void endFrame();

  int argc_;
  char** argv_;
  bool running_ = true;
  FrameTimer frameTimer_;
  EventDispatcher<std::uint32_t> sdlEvents_;
  TickSource ticks_;
  DelayFunction delay_;
  FrameTarget* frameTarget_ = nullptr;
};
} // namespace Velmor
