#include <Runner/HeadlessMatch.h>

#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/FrameSteps.h>
#include <Velmor/Systems/Headless/HeadlessHost.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/VirtualGamepad.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Utilities/Assert.h>

#include <bit>
#include <ctime>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
void fold(std::uint64_t& hash, std::uint32_t word)
{
  // FNV-1a, a byte at a time
  for (int shift = 0; shift < 32; shift += 8)
  {
    hash ^= (word >> shift) & 0xFFu;
    hash *= 1099511628211ull;
  }
}

void fold(std::uint64_t& hash, float value)
{
  fold(hash, std::bit_cast<std::uint32_t>(value));
}

double cpuSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Sticks as pads report them: y points down
void applyAxis(VirtualGamepad pad, Vector2& left, Vector2& right, PadStep::Axis axis, float value)
{
  switch (axis)
  {
  case PadStep::Axis::LeftX:
    left.x = value;
    pad.SetStickLeft(left);
    break;
  case PadStep::Axis::LeftY:
    left.y = -value;
    pad.SetStickLeft(left);
    break;
  case PadStep::Axis::RightX:
    right.x = value;
    pad.SetStickRight(right);
    break;
  case PadStep::Axis::RightY:
    right.y = -value;
    pad.SetStickRight(right);
    break;
  case PadStep::Axis::LeftTrigger:
    pad.SetTriggerLeft(value);
    break;
  case PadStep::Axis::RightTrigger:
    pad.SetTriggerRight(value);
    break;
  }
}
} // namespace

class HeadlessMatch::Sink : public MatchEventSink
{
public:
  explicit Sink(HeadlessMatch& match) : match_(match) {}

  void Message(const std::string& name, const Json& data) override
  {
    if (match_.onEvent_)
      match_.onEvent_(name, data);
  }

  void OpenOverlay(const std::string& name, const Json& data) override
  {
    Message(name, data);
    // Where the results page would open, the match is over
    if (name == "game-post")
      match_.over_ = true;
  }

private:
  HeadlessMatch& match_;
};

HeadlessMatch::HeadlessMatch(MatchConfig config, PadScript input, HeadlessMatchSettings settings,
                             EventCallback onEvent)
    : config_(std::move(config)), input_(std::move(input)), settings_(settings),
      host_(std::make_unique<HeadlessHost>()), sink_(std::make_unique<Sink>(*this)),
      onEvent_(std::move(onEvent))
{
  // Every player of the configuration plays with a pad of the script
  for (MatchPlayer& player : config_.players)
  {
    const VirtualGamepad pad = GamepadManager::Instance->CreateVirtualGamepad();
    player.source = SOURCE_GAMEPAD;
    player.gamepadIndex = pad.GetIndex();
    pads_.push_back(pad);
  }
  const int highest = input_.HighestPad();
  if (highest >= static_cast<int>(pads_.size()))
    FatalError("Pad %d of the input drives no player: the match has %d.", highest,
               static_cast<int>(pads_.size()));
  sticks_.resize(pads_.size());

  world_ = std::make_unique<World>();
  world_->GetEntityManager()->SetTemplateFolder("Assets/Entities/");
  // The players act once the countdown is over, as the page's countdown holds the screen's focus
  world_->SetFocusSource([this] { return !counting_; });
  mode_ = world_->GetSystemManager()->AddSystem<GameModeSystem>();
  mode_->SetEventSink(sink_.get());
  mode_->Configure(config_);

  // The countdown holds the match's own timers and tweens; those of single entities run on
  TimerManager::Instance->PauseGroup(TimerGroups::Gameplay);
  TweenManager::Instance->PauseGroup(TweenGroups::Gameplay);
}

HeadlessMatch::~HeadlessMatch()
{
  // The world's entities and systems let go of timers, tweens and content before the host goes
  world_.reset();
  host_.reset();
}

HeadlessResult HeadlessMatch::Run()
{
  const double started = cpuSeconds();
  while (Step())
  {
  }
  const double spent = cpuSeconds() - started;

  // The players' statistics close the hash
  std::uint64_t hash = hash_;
  if (PlayerSystem* players = world_->GetSystemManager()->GetSystem<PlayerSystem>())
    for (char c : ExportPlayers(players->GetPlayers()).dump())
      fold(hash, static_cast<std::uint32_t>(static_cast<unsigned char>(c)));

  HeadlessResult result;
  if (const PlayerInformation* winner = mode_->GetWinner())
    result.winner = winner->playerName;
  result.frames = frames_;
  result.simSeconds = static_cast<double>(frames_) * settings_.step;
  result.cpuMsPerFrame = frames_ ? spent * 1000.0 / static_cast<double>(frames_) : 0.0;
  result.hash = hash;
  return result;
}

bool HeadlessMatch::Step()
{
  if (over_)
    return false;
  if (counting_)
  {
    host_->Step(settings_.step);
    ++frames_;
    // The page, once it has drawn the match, asks who else is in it: the bots, added by now,
    // announce themselves
    if (frames_ == 1)
      mode_->Receive("ready", Json::object{});
    if (static_cast<double>(frames_) * settings_.step * 1000.0 >= settings_.countdownMs)
    {
      // "Go": the countdown page leaves and the match has the focus again
      counting_ = false;
      TimerManager::Instance->ResumeGroup(TimerGroups::Gameplay);
      TweenManager::Instance->ResumeGroup(TweenGroups::Gameplay);
    }
  }
  else
  {
    applyInput();
    // A frame longer than the physics' step is cut as the game cuts one, so the world and its
    // timers keep one clock whatever --dt says; up to 1/60 s it is one step
    const FrameSteps steps = SplitFrame(settings_.step);
    for (int step = 0; step < steps.count; ++step)
    {
      host_->Step(steps.step);
      world_->Update(steps.step);
    }
    foldFrame();
    ++playFrames_;
    ++frames_;
  }
  if (static_cast<double>(frames_) * settings_.step >= settings_.maxSeconds)
    over_ = true;
  return !over_;
}

void HeadlessMatch::applyInput()
{
  const double nowMs = static_cast<double>(playFrames_) * settings_.step * 1000.0;

  // What was tapped in the frame before, or held long enough, goes back first
  for (std::size_t i = 0; i < releases_.size();)
  {
    const Release& release = releases_[i];
    if (static_cast<double>(release.atMs) > nowMs)
    {
      ++i;
      continue;
    }
    const PadStep& step = release.step;
    VirtualGamepad pad = pads_[static_cast<std::size_t>(step.pad)];
    if (step.kind == PadStep::Kind::Button)
      pad.Release(step.button);
    else
      applyAxis(pad, sticks_[static_cast<std::size_t>(step.pad)].first,
                sticks_[static_cast<std::size_t>(step.pad)].second, step.axis, 0.0f);
    releases_.erase(releases_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  while (nextStep_ < input_.steps.size() && static_cast<double>(input_.steps[nextStep_].atMs) <= nowMs)
  {
    const PadStep& step = input_.steps[nextStep_++];
    VirtualGamepad pad = pads_[static_cast<std::size_t>(step.pad)];
    // Without a hold, the next frame lets go
    const Release release{step.holdMs ? step.atMs + *step.holdMs : 0, step};
    if (step.kind == PadStep::Kind::Button)
    {
      pad.Press(step.button);
      releases_.push_back(release);
    }
    else
    {
      applyAxis(pad, sticks_[static_cast<std::size_t>(step.pad)].first,
                sticks_[static_cast<std::size_t>(step.pad)].second, step.axis, step.value);
      if (step.holdMs)
        releases_.push_back(release);
    }
  }
}

void HeadlessMatch::foldFrame()
{
  for (Entity* entity : world_->GetEntityManager()->GetActiveEntities())
  {
    const Transform* transform = entity->GetTransform();
    const Vector3& position = transform->GetWorldPosition();
    fold(hash_, position.x);
    fold(hash_, position.y);
    fold(hash_, transform->rotation.z);
  }
}
