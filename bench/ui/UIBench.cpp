// The user interface's costs at 1280x720 on a real browser and a real GL context:
// - start-up: from the UI system's construction to UI_READY (the page called Game.ready());
// - latency: from a page's DOM change to the frame that shows it drawn in the game's frame;
// - main thread: what the UI system's update costs the game per frame while the page animates.
// The game frame here yields a millisecond instead of busy-waiting, as a vsync'd game would.

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

using namespace Velmor;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double millisecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double wallMilliseconds()
{
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// CPU time used so far by the live processes of the browser's process group (the browser, its
// renderers and helpers): with the machine shared, it tells the browser's own cost from waiting
double browserCpuMilliseconds(pid_t group)
{
  double ticks = 0.0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
  {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
      continue;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    std::vector<std::string> fields;
    while (rest >> field)
      fields.push_back(field);
    // From the state on: state ppid pgrp ... utime is the 12th, stime the 13th
    if (fields.size() > 12 && std::stol(fields[2]) == group)
      ticks += std::stod(fields[11]) + std::stod(fields[12]);
  }
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> values, double p)
{
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// The game's shell around the UI system: application, timers, a 1280x720 window
struct Host
{
  std::unique_ptr<Application> app;
  WindowManager* window = nullptr;
  UI::UISystem* ui = nullptr;
  bool ready = false;

  Host()
  {
    app = std::make_unique<Application>(0, nullptr);
    app->SetTargetFPS(0);
    app->AddSystem<TimerManager>();
    window = app->AddSystem<WindowManager>("bench", kWidth, kHeight, 0, 0, 0);
  }

  void startUI(const char* page)
  {
    ui = app->AddSystem<UI::UISystem>(std::string("file:///Assets/UI/") + page);
    ui->Connect(UI::UI_READY, this, &Host::onReady);
  }

  void onReady(void*, EventArgs*) { ready = true; }

  void frame()
  {
    app->RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  bool frameUntil(const std::function<bool()>& done, double seconds = 30.0)
  {
    const auto start = Clock::now();
    while (!done())
    {
      if (millisecondsSince(start) > seconds * 1000.0)
        return false;
      frame();
    }
    return true;
  }

  Json eval(const std::string& script)
  {
    Json value;
    bool done = false;
    ui->Evaluate(script,
                 [&](const Json& result)
                 {
                   value = result;
                   done = true;
                 });
    frameUntil([&] { return done; }, 10.0);
    return value;
  }
};

bool sameColour(std::uint32_t pixel, int r, int g, int b)
{
  auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
  return (pixel >> 24) == 0xFF && near(static_cast<int>(pixel & 0xFF), r) &&
         near(static_cast<int>((pixel >> 8) & 0xFF), g) && near(static_cast<int>((pixel >> 16) & 0xFF), b);
}
} // namespace

static void BM_StartUpToReady(benchmark::State& state)
{
  std::vector<double> startCpu;
  for (auto _ : state)
  {
    Host host;
    const auto start = Clock::now();
    host.startUI("latency.html");
    if (!host.frameUntil([&] { return host.ready; }))
    {
      state.SkipWithError("the page never got ready");
      return;
    }
    state.SetIterationTime(millisecondsSince(start) / 1000.0);
    startCpu.push_back(browserCpuMilliseconds(host.ui->GetBrowserProcessId()));
  }
  state.counters["browser_cpu_ms"] = percentile(startCpu, 0.5);
}
BENCHMARK(BM_StartUpToReady)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

static void BM_DomChangeToTexture(benchmark::State& state)
{
  Host host;
  host.startUI("latency.html");
  if (!host.frameUntil([&] { return host.ready && host.ui->GetPageFrameCount() > 0; }))
  {
    state.SkipWithError("no page frame");
    return;
  }

  const pid_t browser = host.ui->GetBrowserProcessId();
  const double browserCpuBefore = browserCpuMilliseconds(browser);
  std::vector<double> fromChange;
  std::vector<double> fromEvent;
  std::vector<double> receivedToDrawn;
  std::vector<double> browserShare;
  std::vector<double> showingFrame;
  int step = 0;
  for (auto _ : state)
  {
    ++step;
    const int r = (step * 67) % 200 + 40, g = (step * 131) % 200 + 40, b = (step * 29) % 200 + 40;
    const auto start = Clock::now();
    host.ui->Send("colour", Json::object{{"r", r}, {"g", g}, {"b", b}});
    double lastFrame = 0.0;
    bool shown = false;
    while (millisecondsSince(start) < 5000.0)
    {
      const auto frameStart = Clock::now();
      host.app->RunFrame();
      lastFrame = millisecondsSince(frameStart);
      if (sameColour(host.ui->GetPagePixel(kWidth / 2, kHeight / 2), r, g, b))
      {
        shown = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    showingFrame.push_back(lastFrame);
    const double drawnAt = wallMilliseconds();
    const double total = millisecondsSince(start);
    // Where the time goes: the browser up to the frame's arrival, then decoding and drawing here
    receivedToDrawn.push_back(millisecondsSince(host.ui->GetPageFrameReceived()));
    if (!shown)
    {
      state.SkipWithError("the change never reached the texture");
      return;
    }
    state.SetIterationTime(total / 1000.0);
    fromEvent.push_back(total);
    // Read outside the timed part
    fromChange.push_back(drawnAt - host.eval("window.changedAt").number_value());
    // The browser's own share, from the change to the frame on the pipe: the floor for the rest
    browserShare.push_back(fromChange.back() - receivedToDrawn.back());
  }
  state.counters["browser_cpu_per_change_ms"] =
      (browserCpuMilliseconds(browser) - browserCpuBefore) / static_cast<double>(fromChange.size());
  state.counters["change_median_ms"] = percentile(fromChange, 0.5);
  state.counters["change_p90_ms"] = percentile(fromChange, 0.9);
  state.counters["event_median_ms"] = percentile(fromEvent, 0.5);
  state.counters["event_p90_ms"] = percentile(fromEvent, 0.9);
  state.counters["received_to_drawn_median_ms"] = percentile(receivedToDrawn, 0.5);
  state.counters["browser_share_median_ms"] = percentile(browserShare, 0.5);
  state.counters["showing_frame_median_ms"] = percentile(showingFrame, 0.5);
}
BENCHMARK(BM_DomChangeToTexture)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

static void BM_MainThreadPerFrame(benchmark::State& state)
{
  Host host;
  host.startUI("animate.html");
  if (!host.frameUntil([&] { return host.ready && host.ui->GetPageFrameCount() > 5; }))
  {
    state.SkipWithError("the page does not animate");
    return;
  }

  // The game's frame at 144 Hz: clear, the UI system's update (timed), swap
  const auto period = std::chrono::microseconds(1000000 / 144);
  std::vector<double> costs;
  const std::uint64_t framesBefore = host.ui->GetPageFrameCount();
  const auto began = Clock::now();
  for (auto _ : state)
  {
    const auto frameStart = Clock::now();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto start = Clock::now();
    host.ui->OnUpdate();
    const double cost = millisecondsSince(start);
    host.window->SwapBuffers();
    state.SetIterationTime(cost / 1000.0);
    costs.push_back(cost);
    std::this_thread::sleep_until(frameStart + period);
  }
  const double seconds = millisecondsSince(began) / 1000.0;
  state.counters["p50_ms"] = percentile(costs, 0.5);
  state.counters["p99_ms"] = percentile(costs, 0.99);
  state.counters["textures_per_s"] =
      static_cast<double>(host.ui->GetPageFrameCount() - framesBefore) / seconds;
}
BENCHMARK(BM_MainThreadPerFrame)->UseManualTime()->Iterations(1440)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
