#pragma once

// The measuring mode (VELMOR_MEASURE=1): what each screen costs. Every two seconds, and once per
// screen at the end, one line on stdout:
//   measure: lobby           58.3 fps  frame  17.2 ms (p95  21.0)  draws   3.0  overdraw  1.02
//            page 24.0 fps: json 3.1 decode 21.0 upload 1.2 ms, browser 40.2 ms cpu; uploaded 1.00
//            drawn 1.00 screens  game cpu 15.0 ms/frame  load 1.20
// fps and frame times from the frame starts (the frame cap included), draw calls per frame, pixels
// shaded per frame as a multiple of the window (GL's sample count), and per page frame the CPU
// time of the pipe reader's JSON, the decoder's base64 and PNG, the main thread's upload and the
// browser's processes; then the page texture's pixels uploaded and drawn per frame, in windows, the game's
// process's CPU time per frame and the machine's load. A page change (a screen coming on top) is
// timed to the first frame that draws a page frame the browser drew after it:
//   measure: page change to "pause" on screen after 143 ms, in place after 612 ms
// scripts/input/measure.json walks through the title, the menu, the lobby, a four-player match at
// rest and under crossfire and the pause menu; scripts/input/measure-results.json plays a match of
// one kill to the results. For example, under Xvfb at 1920x1080:
//   VELMOR_MEASURE=1 VELMOR_INPUT_SCRIPT=$PWD/scripts/input/measure.json scripts/play

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Velmor::Dev
{
class TopScreen;

class FrameMeasure
{
public:
  FrameMeasure();
  /// Prints the summary of every screen measured
  ~FrameMeasure();

  FrameMeasure(const FrameMeasure&) = delete;
  FrameMeasure& operator=(const FrameMeasure&) = delete;

  /// Once a frame, after everything was drawn; `changed`: another screen came on top this frame
  void OnFrame(TopScreen& top, bool changed);

  /// A window of frames, or all of a screen's
  struct Totals
  {
    std::uint64_t frames = 0;
    double seconds = 0.0;
    std::vector<double> frameMs;
    std::uint64_t draws = 0;
    /// Frames whose samples came back, and their samples
    std::uint64_t sampledFrames = 0;
    std::uint64_t samples = 0;
    std::uint64_t pageFrames = 0;
    double parseSeconds = 0.0;
    double decodeSeconds = 0.0;
    std::uint64_t decoded = 0;
    double uploadSeconds = 0.0;
    std::uint64_t uploadedPixels = 0;
    std::uint64_t drawnPixels = 0;
    double gameCpuSeconds = 0.0;
    double browserCpuSeconds = 0.0;

    void Add(const Totals& other);
  };

private:
  /// The counters now, as totals since start-up
  struct Snapshot
  {
    std::uint64_t draws = 0;
    std::uint64_t pageFrames = 0;
    std::uint64_t decoded = 0;
    double parseSeconds = 0.0;
    double decodeSeconds = 0.0;
    double uploadSeconds = 0.0;
    std::uint64_t uploadedPixels = 0;
    std::uint64_t drawnPixels = 0;
    double gameCpuSeconds = 0.0;
    double browserCpuSeconds = 0.0;
  };
  Snapshot snapshot() const;
  void addDifference(Totals& into, const Snapshot& from, const Snapshot& to) const;
  void collectSamples();
  void print(const std::string& screen, const Totals& totals) const;
  void flushWindow();

  using Clock = std::chrono::steady_clock;

  std::string screen_;
  Clock::time_point lastFrame_;
  Clock::time_point windowStart_;
  Clock::time_point screenSince_;
  bool started_ = false;
  Snapshot last_;
  Totals window_;
  /// Per screen, leaving out the first second after it came on top (its entry transition)
  std::map<std::string, Totals> screens_;
  double pixels_ = 0.0;

  // Sample counting: a query per frame, read back once the GL has the answer
  struct Pending
  {
    unsigned query = 0;
    std::string screen;
    bool settled = false;
  };
  std::vector<unsigned> freeQueries_;
  std::deque<Pending> pending_;
  unsigned activeQuery_ = 0;

  // The page change being timed
  bool changePending_ = false;
  bool inPlacePending_ = false;
  std::string changeScreen_;
  Clock::time_point changeAt_;
  std::chrono::system_clock::time_point changeWall_;
  std::uint64_t changeFrames_ = 0;
  double changeOnScreenMs_ = -1.0;
};
} // namespace Velmor::Dev
