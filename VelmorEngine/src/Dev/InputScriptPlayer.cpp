/*
 * Plays an input script one step at a time through a ScriptedInput, driven by one Update call a
 * frame once Start has set the clock. Each step waits its afterMs from the end of the step before
 * it. run then finishes the step, leaves it pending, or reports a problem that stops the player
 * for good. Presses and axis moves with a hold time go into holds_, and releaseHolds undoes them
 * at the top of a later Update, never in the frame they were made.
 */
#include <Velmor/Dev/InputScriptPlayer.h>

#include <Velmor/Dev/Milestones.h>
#include <Velmor/Dev/QuitTimer.h>
#include <Velmor/Dev/TopScreen.h>

#include <algorithm>

namespace Velmor::Dev
{
using Action = InputStep::Action;

namespace
{
// A click through the X server that SDL has not seen after this long went to another window
constexpr std::uint32_t ArrivalWaitMs = 1000;

// Pad buttons and axes belong to one pad number, while keys and mouse buttons are shared by all
// pads.
bool isPadInput(Action action)
{
  return action == Action::PadButton || action == Action::PadAxis;
}
} // namespace

InputScriptPlayer::InputScriptPlayer(InputScript script, TakeScreenshot takeScreenshot)
    : script_(std::move(script)), takeScreenshot_(std::move(takeScreenshot))
{
}

// A second call is ignored, so the first time stays the base for the first step's afterMs.
void InputScriptPlayer::Start(std::uint32_t now)
{
  if (started_)
    return;
  started_ = true;
  lastEnd_ = now;
}

std::string InputScriptPlayer::DescribeNext() const
{
  if (IsDone())
    return {};
  return "step " + std::to_string(next_ + 1) + " (" + script_.steps[next_].Describe() + ")";
}

std::string InputScriptPlayer::Update(std::uint32_t now, TopScreen& top)
{
  // Counted before releaseHolds, so a hold made in an earlier call has a smaller frame and may be
  // let go now, while one made further down in this call cannot.
  ++frame_;
  // Holds are still released after the script is done or failed, so nothing stays down.
  releaseHolds(now);
  if (!started_ || failed_ || IsDone())
    return {};

  const InputStep& step = script_.steps[next_];
  // Differences of unsigned times stay right across the clock's wrap
  if (now - lastEnd_ < step.afterMs)
    return {};
  const std::string number = "step " + std::to_string(next_ + 1);
  std::string problem;
  // False with an empty problem means the step is still waiting, for example a screen not yet in
  // place or a screenshot refused this frame; it is tried again next frame with lastEnd_
  // unchanged.
  if (!run(step, now, top, problem))
  {
    if (problem.empty())
      return {};
    failed_ = true;
    return number + ": " + problem;
  }
  Milestone("input %s", number + ": " + step.Describe());
  // The next step's afterMs counts from when this one finished, not from when it became due.
  lastEnd_ = now;
  if (++next_ == script_.steps.size())
    Milestone("input script done");
  return {};
}

bool InputScriptPlayer::run(const InputStep& step, std::uint32_t now, TopScreen& top, std::string& problem)
{
  switch (step.action)
  {
  case Action::WaitScreen:
  {
    if (top.GetName() == step.name && top.IsInPlace())
      return true;
    // The timeout counts from when the step became due: with lastEnd_ 1000, afterMs 500 and
    // timeoutMs 2000 it fails once now reaches 3500.
    if (now - lastEnd_ - step.afterMs >= step.timeoutMs)
      problem = "screen \"" + step.name + "\" not in place after " + std::to_string(step.timeoutMs) +
                " ms (" + (top.GetId() < 0 ? std::string("no screen") : "\"" + top.GetName() + "\"") +
                " on top)";
    return false;
  }
  case Action::Key:
  case Action::MouseButton:
  case Action::PadButton:
    press(step, now);
    return true;
  case Action::MouseMove:
    input_.MoveMouse(step.x, step.y);
    return true;
  case Action::PadPlugIn:
    problem = input_.PlugIn(step.pad);
    if (!problem.empty())
      problem = "SDL would not plug in the pad: " + problem;
    return problem.empty();
  case Action::PadPlugOut:
    // Holds on the unplugged pad are dropped without a release, because its inputs go away with
    // it; key and mouse holds stay.
    std::erase_if(holds_, [&](const Hold& hold) { return hold.pad == step.pad && isPadInput(hold.action); });
    input_.Unplug(step.pad);
    return true;
  case Action::PadAxis:
  {
    const auto axis = static_cast<SDL_GameControllerAxis>(step.code);
    // A new value replaces any held one on that axis; without holdMs the value stays until another
    // step changes it.
    auto held = findHold(Action::PadAxis, step.pad, step.code);
    if (held != holds_.end())
      holds_.erase(held);
    input_.SetPadAxis(step.pad, axis, step.value);
    if (step.holdMs)
      holds_.push_back({Action::PadAxis, step.pad, step.code, now, *step.holdMs, frame_});
    return true;
  }
  case Action::Screenshot:
    // A false return leaves problem empty, so the step is tried again on the next Update.
    return takeScreenshot_("step-" + std::to_string(next_ + 1) + "-" + step.name + ".png");
  case Action::Quit:
    QuitTimer::PostQuit();
    return true;
  }
  return true;
}

void InputScriptPlayer::press(const InputStep& step, std::uint32_t now)
{
  // No holdMs gives a duration of 0, so the press is let go on the first later Update.
  const Hold hold{step.action, step.pad, step.code, now, step.holdMs.value_or(0), frame_};
  // What is still held from an earlier step stays down until this step's hold is over
  auto held = findHold(step.action, step.pad, step.code);
  // The input is already down, so no second down is sent; only the hold's timing is replaced.
  if (held != holds_.end())
  {
    *held = hold;
    return;
  }
  holds_.push_back(hold);
  setDown(step.action, step.pad, step.code, true);
}

void InputScriptPlayer::setDown(InputStep::Action action, int pad, int code, bool down)
{
  switch (action)
  {
  case Action::Key:
    input_.SetKey(static_cast<SDL_Scancode>(code), down);
    break;
  case Action::MouseButton:
    input_.SetMouseButton(code, down);
    break;
  default:
    // PadButton is the only other action that press and release pass in.
    input_.SetPadButton(pad, static_cast<SDL_GameControllerButton>(code), down);
    break;
  }
}

void InputScriptPlayer::releaseHolds(std::uint32_t now)
{
  for (auto hold = holds_.begin(); hold != holds_.end();)
  {
    const std::uint32_t held = now - hold->since;
    // The frame test keeps even a 0 ms hold down across at least one Update.
    bool over = hold->frame < frame_ && held >= hold->durationMs;
    // Let go only once SDL has seen the press, or its polled state would never show it
    if (over && hold->action == Action::MouseButton && !input_.HasMouseButtonArrived(hold->code, true))
      over = held >= hold->durationMs + ArrivalWaitMs;
    if (!over)
    {
      ++hold;
      continue;
    }
    release(*hold);
    // erase returns the following element, so the loop neither skips nor revisits one.
    hold = holds_.erase(hold);
  }
}

void InputScriptPlayer::release(const Hold& hold)
{
  switch (hold.action)
  {
  case Action::Key:
  case Action::MouseButton:
  case Action::PadButton:
    setDown(hold.action, hold.pad, hold.code, false);
    break;
  case Action::PadAxis:
    // An axis goes back to rest, not to the value it had before the hold.
    input_.ResetPadAxis(hold.pad, static_cast<SDL_GameControllerAxis>(hold.code));
    break;
  default:
    break;
  }
}

std::vector<InputScriptPlayer::Hold>::iterator InputScriptPlayer::findHold(InputStep::Action action, int pad,
                                                                           int code)
{
  return std::find_if(holds_.begin(), holds_.end(),
                      [&](const Hold& hold) {
                        // The pad is compared only for pad inputs, so a key or mouse button held
                        // under one pad number is found from any other.
                        return hold.action == action && hold.code == code &&
                               (!isPadInput(action) || hold.pad == pad);
                      });
}
} // namespace Velmor::Dev
