#pragma once

// Plays an input script (see InputScript.h for the steps) through the scripted devices: one step a
// frame at most, so the program sees every step, and a milestone for each

#include <Velmor/Dev/InputScript.h>
#include <Velmor/Dev/ScriptedInput.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmor::Dev
{
class TopScreen;

class InputScriptPlayer
{
public:
  /// Asks for a picture of the frame being drawn, saved as that file name; false when none can be
  /// taken in this frame (the step then tries again in the next)
  using TakeScreenshot = std::function<bool(const std::string& file)>;

  InputScriptPlayer(InputScript script, TakeScreenshot takeScreenshot);

  /// The first step's time counts from here (milliseconds on the clock Update is given); later calls
  /// change nothing
  void Start(std::uint32_t now);
  bool IsStarted() const { return started_; }
  /// Every step has run (holds may still be going on)
  bool IsDone() const { return next_ >= script_.steps.size(); }
  /// The step the script is at, as problems name it ("step 2 (screen "lobby" in place)"); empty
  /// when done
  std::string DescribeNext() const;

  /// Lets go of the holds that are over, then runs the next step if its time has come. On failure (a
  /// screen that never came, a pad SDL would not plug in) the script stops and the problem is
  /// returned, naming the step ("step 3: ..."); otherwise the result is empty
  std::string Update(std::uint32_t now, TopScreen& top);

private:
  struct Hold
  {
    InputStep::Action action;
    int pad = 0;
    int code = 0;
    std::uint32_t since = 0;
    std::uint32_t durationMs = 0;
    /// The frame of the press: a release waits for a later one
    std::uint64_t frame = 0;
  };

  /// False while the step cannot run yet; a problem goes into `problem`
  bool run(const InputStep& step, std::uint32_t now, TopScreen& top, std::string& problem);
  void press(const InputStep& step, std::uint32_t now);
  void releaseHolds(std::uint32_t now);
  void release(const Hold& hold);
  /// Presses or lets go of a key, a mouse button or a pad button
  void setDown(InputStep::Action action, int pad, int code, bool down);
  std::vector<Hold>::iterator findHold(InputStep::Action action, int pad, int code);

  InputScript script_;
  TakeScreenshot takeScreenshot_;
  ScriptedInput input_;
  std::vector<Hold> holds_;
  std::size_t next_ = 0;
  bool started_ = false;
  bool failed_ = false;
  /// When the step before the next one ended (or the script started)
  std::uint32_t lastEnd_ = 0;
  std::uint64_t frame_ = 0;
};
} // namespace Velmor::Dev
