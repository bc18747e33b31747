/*
 * Measures frame rate, frame-time spread, draw calls, overdraw, page-frame cost and CPU use per
 * top screen, printing a line every two seconds and on each screen change, then one summary per
 * screen at destruction. OnFrame is the only per-frame entry: it closes the occlusion query that
 * covered the previous frame's drawing, reads back finished queries, credits the frame to the
 * screen drawn, flushes the window when due, and starts the next query. Cumulative counters are
 * read as snapshots, and only their differences are added, so last_ must advance at every flush. A
 * page change is timed until the browser has shown it and the top screen reports being in place.
 */
#include <Velmor/Dev/FrameMeasure.h>

#include <Velmor/Dev/TopScreen.h>

#include <Velmor/Graphics/RenderCounters.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <GL/glew.h>
#include <SDL.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Velmor::Dev
{
namespace
{
// Length of a periodic window; a screen change closes one early.
constexpr auto kWindow = std::chrono::seconds(2);
/// A screen's entry transition is left out of its summary
constexpr auto kSettle = std::chrono::seconds(1);
// Size of the query pool. When all six are still waiting for results, no query starts and that
// frame is left out of sampledFrames, so overdraw averages over sampled frames only.
constexpr int kQueries = 6;

double seconds(const timeval& time)
{
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// User plus system CPU time of this process, in seconds.
double processCpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU time of the live processes of a process group (the browser and its renderers and helpers)
double groupCpuSeconds(int group)
{
  // The id is read as a process group; zero or negative means there is no browser to count.
  if (group <= 0)
    return 0.0;
  double ticks = 0.0;
  std::error_code error;
  // The error_code form makes an unreadable /proc yield 0 instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
  {
    const std::string name = entry.path().filename().string();
    // Only all-digit entries are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The command name sits in parentheses and may itself hold spaces or ')', so fields are taken
    // after the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
      continue;
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields;
    std::string field;
    while (fields.size() < 13 && rest >> field)
      fields.push_back(field);
    // From the state on: state ppid pgrp ... utime is the 12th, stime the 13th
    if (fields.size() == 13 && std::strtol(fields[2].c_str(), nullptr, 10) == group)
      ticks += std::strtod(fields[11].c_str(), nullptr) + std::strtod(fields[12].c_str(), nullptr);
  }
  // Clock ticks to seconds, e.g. 250 ticks at 100 per second give 2.5 s.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double loadAverage()
{
  // The first number of the file, the one-minute load average.
  std::ifstream file("/proc/loadavg");
  double load = 0.0;
  file >> load;
  return load;
}

// Nearest rank on a sorted copy: with 21 values and p = 0.95, 0.95 * 20 + 0.5 = 19.5 truncates to
// index 19.
double percentile(std::vector<double> values, double p)
{
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

double perItem(double total, std::uint64_t count)
{
  return count == 0 ? 0.0 : total / static_cast<double>(count);
}

// Queries need a current GL context and a loaded query entry point.
bool canCount()
{
  return SDL_GL_GetCurrentContext() != nullptr && glGenQueries != nullptr;
}
} // namespace

// Frame times are concatenated so a summary's p95 covers every window it absorbed.
void FrameMeasure::Totals::Add(const Totals& other)
{
  frames += other.frames;
  seconds += other.seconds;
  frameMs.insert(frameMs.end(), other.frameMs.begin(), other.frameMs.end());
  draws += other.draws;
  sampledFrames += other.sampledFrames;
  samples += other.samples;
  pageFrames += other.pageFrames;
  parseSeconds += other.parseSeconds;
  decodeSeconds += other.decodeSeconds;
  decoded += other.decoded;
  uploadSeconds += other.uploadSeconds;
  uploadedPixels += other.uploadedPixels;
  drawnPixels += other.drawnPixels;
  gameCpuSeconds += other.gameCpuSeconds;
  browserCpuSeconds += other.browserCpuSeconds;
}

FrameMeasure::FrameMeasure()
{
  if (canCount())
  {
    freeQueries_.resize(kQueries);
    glGenQueries(kQueries, freeQueries_.data());
  }
  // Baseline for the first window's counter differences.
  last_ = snapshot();
}

FrameMeasure::~FrameMeasure()
{
  // The last open window is printed before the summaries so its frames are not lost.
  flushWindow();
  for (const auto& [screen, totals] : screens_)
    if (totals.frames > 0)
      print("summary " + screen, totals);
  std::fflush(stdout);
  if (canCount())
  {
    if (activeQuery_ != 0)
      glEndQuery(GL_SAMPLES_PASSED);
    // Queries still awaiting results go back to the pool so the one delete call frees them.
    for (const Pending& pending : pending_)
      freeQueries_.push_back(pending.query);
    glDeleteQueries(static_cast<GLsizei>(freeQueries_.size()), freeQueries_.data());
  }
}

// Every field is a running total; without a UI system the page fields keep their defaults.
FrameMeasure::Snapshot FrameMeasure::snapshot() const
{
  Snapshot now;
  now.draws = RenderCounters::Get().drawCalls;
  if (const UI::UISystem* ui = UI::UISystem::Instance)
  {
    const UI::PageFrameStats page = ui->GetPageFrameStats();
    now.pageFrames = page.uploaded;
    now.decoded = page.decoded;
    now.parseSeconds = page.parseSeconds;
    now.decodeSeconds = page.decodeSeconds;
    now.uploadSeconds = page.uploadSeconds;
    now.uploadedPixels = page.uploadedPixels;
    now.drawnPixels = page.drawnPixels;
    now.browserCpuSeconds = groupCpuSeconds(ui->GetBrowserProcessId());
  }
  now.gameCpuSeconds = processCpuSeconds();
  return now;
}

void FrameMeasure::addDifference(Totals& into, const Snapshot& from, const Snapshot& to) const
{
  into.draws += to.draws - from.draws;
  into.pageFrames += to.pageFrames - from.pageFrames;
  into.decoded += to.decoded - from.decoded;
  into.parseSeconds += to.parseSeconds - from.parseSeconds;
  into.decodeSeconds += to.decodeSeconds - from.decodeSeconds;
  into.uploadSeconds += to.uploadSeconds - from.uploadSeconds;
  into.uploadedPixels += to.uploadedPixels - from.uploadedPixels;
  into.drawnPixels += to.drawnPixels - from.drawnPixels;
  into.gameCpuSeconds += to.gameCpuSeconds - from.gameCpuSeconds;
  // A restarted browser starts its count again
  into.browserCpuSeconds += std::max(0.0, to.browserCpuSeconds - from.browserCpuSeconds);
}

void FrameMeasure::collectSamples()
{
  // Results are taken in issue order and reading stops at the first one not yet available, so the
  // frame never waits on the GPU.
  while (!pending_.empty())
  {
    Pending& front = pending_.front();
    GLint available = 0;
    glGetQueryObjectiv(front.query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available)
      return;
    GLuint64 samples = 0;
    glGetQueryObjectui64v(front.query, GL_QUERY_RESULT, &samples);
    // Frames of a window already printed count for their screen's summary only
    if (front.screen == screen_)
    {
      ++window_.sampledFrames;
      window_.samples += samples;
    }
    // Only frames drawn at least one second after their screen came on top reach the summary.
    if (front.settled)
    {
      Totals& screen = screens_[front.screen];
      ++screen.sampledFrames;
      screen.samples += samples;
    }
    freeQueries_.push_back(front.query);
    pending_.pop_front();
  }
}

void FrameMeasure::OnFrame(TopScreen& top, bool changed)
{
  const Clock::time_point now = Clock::now();
  if (WindowManager::Instance)
    pixels_ = static_cast<double>(WindowManager::Instance->GetSize().x) *
              static_cast<double>(WindowManager::Instance->GetSize().y);

  // The query running since the last call counted this frame's drawing
  if (activeQuery_ != 0)
  {
    // The settled flag is taken before screen_ can change, so it describes the screen that was
    // drawn.
    glEndQuery(GL_SAMPLES_PASSED);
    pending_.push_back({activeQuery_, screen_, now - screenSince_ >= kSettle});
    activeQuery_ = 0;
  }
  if (canCount())
    collectSamples();

  // This frame belongs to the screen that was on top while it was drawn
  if (started_)
  {
    // The first call has no previous frame and only starts the clock.
    const double ms = std::chrono::duration<double, std::milli>(now - lastFrame_).count();
    ++window_.frames;
    window_.seconds += ms / 1000.0;
    window_.frameMs.push_back(ms);
  }
  started_ = true;
  lastFrame_ = now;

  UI::UISystem* ui = UI::UISystem::Instance;
  if (changePending_ && ui)
  {
    // A zero capture time means the browser has not reported one. In the fallback, a change
    // recorded at page frame 10 counts as shown once the count reaches 12 and a frame arrived
    // after the change.
    const std::chrono::system_clock::time_point captured = ui->GetPageFrameCaptured();
    // Without the browser's draw time, the second page frame received after the change shows it
    const bool shown =
        captured.time_since_epoch().count() != 0
            ? captured >= changeWall_
            : ui->GetPageFrameCount() >= changeFrames_ + 2 && ui->GetPageFrameReceived() >= changeAt_;
    if (shown)
    {
      changePending_ = false;
      changeOnScreenMs_ = std::chrono::duration<double, std::milli>(now - changeAt_).count();
    }
  }
  // Printed once the page is shown and the top screen reports being in place; changeOnScreenMs_
  // keeps the earlier moment.
  if (inPlacePending_ && !changePending_ && top.IsInPlace())
  {
    inPlacePending_ = false;
    std::printf("measure: page change to \"%s\" on screen after %.0f ms, in place after %.0f ms\n",
                changeScreen_.c_str(), changeOnScreenMs_,
                std::chrono::duration<double, std::milli>(now - changeAt_).count());
    std::fflush(stdout);
  }

  // Flushing before screen_ changes credits the closing window to the screen that was on top.
  if (changed || now - windowStart_ >= kWindow)
    flushWindow();
  if (changed)
  {
    screen_ = top.GetName();
    screenSince_ = now;
    // Only screens with a non-negative id and a running browser get change timing.
    if (top.GetId() >= 0 && ui && ui->HasBrowser())
    {
      changePending_ = true;
      inPlacePending_ = true;
      changeScreen_ = screen_;
      changeAt_ = now;
      changeWall_ = std::chrono::system_clock::now();
      changeFrames_ = ui->GetPageFrameCount();
    }
  }

  // The new query covers all drawing until the next call.
  if (!freeQueries_.empty() && canCount())
  {
    activeQuery_ = freeQueries_.back();
    freeQueries_.pop_back();
    glBeginQuery(GL_SAMPLES_PASSED, activeQuery_);
  }
}

void FrameMeasure::flushWindow()
{
  const Clock::time_point now = Clock::now();
  const Snapshot current = snapshot();
  addDifference(window_, last_, current);
  last_ = current;
  // Nothing prints before a screen is known or while windowStart_ still holds its default, as on
  // the first call.
  if (window_.frames > 0 && !screen_.empty() && windowStart_ != Clock::time_point())
  {
    print(screen_, window_);
    // Windows that began during the entry transition are printed but kept out of the summary.
    if (windowStart_ - screenSince_ >= kSettle)
    {
      // Samples reach the summary as they come back
      Totals settled = window_;
      // Settled samples were already added to screens_ by collectSamples, so copying them here
      // would count them twice.
      settled.sampledFrames = 0;
      settled.samples = 0;
      screens_[screen_].Add(settled);
    }
  }
  window_ = Totals();
  windowStart_ = now;
}

void FrameMeasure::print(const std::string& screen, const Totals& totals) const
{
  // Clamping to 1 avoids division by zero; an unknown window size reads as one pixel.
  const double frames = static_cast<double>(std::max<std::uint64_t>(totals.frames, 1));
  const double pages = static_cast<double>(std::max<std::uint64_t>(totals.pageFrames, 1));
  const double screens = pixels_ > 0.0 ? pixels_ : 1.0;
  // Overdraw is samples per sampled frame divided by window pixels, e.g. 4,147,200 samples at
  // 1920x1080 give 2.00. Json, upload and browser CPU are per page frame, decode is per decoded
  // image, and uploaded and drawn pixels are in screens per frame.
  std::printf("measure: %-20s %6.1f fps  frame %6.1f ms (p95 %6.1f)  draws %6.1f  overdraw %5.2f  "
              "page %5.1f fps: json %5.1f decode %5.1f upload %5.1f ms, browser %6.1f ms cpu; uploaded "
              "%5.2f drawn %5.2f screens  game cpu %5.1f ms/frame  load %5.2f\n",
              screen.c_str(),
              totals.seconds > 0.0 ? static_cast<double>(totals.frames) / totals.seconds : 0.0,
              perItem(totals.seconds * 1000.0, totals.frames), percentile(totals.frameMs, 0.95),
              static_cast<double>(totals.draws) / frames,
              perItem(static_cast<double>(totals.samples), totals.sampledFrames) / screens,
              totals.seconds > 0.0 ? static_cast<double>(totals.pageFrames) / totals.seconds : 0.0,
              totals.parseSeconds * 1000.0 / pages, perItem(totals.decodeSeconds * 1000.0, totals.decoded),
              totals.uploadSeconds * 1000.0 / pages, totals.browserCpuSeconds * 1000.0 / pages,
              static_cast<double>(totals.uploadedPixels) / frames / screens,
              static_cast<double>(totals.drawnPixels) / frames / screens,
              totals.gameCpuSeconds * 1000.0 / frames, loadAverage());
  std::fflush(stdout);
}
} // namespace Velmor::Dev
