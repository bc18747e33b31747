#pragma once

// A headless application with the two timing systems, stepped frame by frame on a clock the test owns

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

#include <cstdint>

struct FrameDriver
{
  Velmor::Application app{0, nullptr};
  std::uint32_t now = 0;
  Velmor::TimerManager* timers = app.AddSystem<Velmor::TimerManager>();
  Velmor::TweenManager* tweens = app.AddSystem<Velmor::TweenManager>();

  FrameDriver()
  {
    app.SetTargetFPS(0);
    app.SetClock([this] { return now; }, [](std::uint32_t) {});
  }

  /// One update of both systems by `milliseconds`, as one step of a frame, however long
  void Update(float milliseconds)
  {
    timers->Update(milliseconds / 1000.0f);
    tweens->Update(milliseconds / 1000.0f);
  }

  /// One frame whose delta time is `milliseconds`: steps of at most 1/60 s (SplitFrame)
  void Step(std::uint32_t milliseconds)
  {
    now += milliseconds;
    app.RunFrame();
  }
  void Steps(int count, std::uint32_t milliseconds)
  {
    for (int i = 0; i < count; ++i)
      Step(milliseconds);
  }
};
