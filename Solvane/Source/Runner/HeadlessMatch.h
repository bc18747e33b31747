#pragma once

// A whole match without window, GL, audio device or browser: the game's own rules (the same game
// mode, arena world, systems and players as the game) stepped at a fixed rate, as fast as the CPU
// allows. It plays the pages' part: the "ready" of a page that has drawn the match, the countdown's
// wait before play, and the end where the results page would open. Every player of the
// configuration drives a virtual gamepad fed by a pad script; the configuration's "botCount" bots
// join as in the game, through the arena's own systems

#include <Match/MatchConfig.h>
#include <Match/MatchEvents.h>
#include <Runner/PadScript.h>

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Input/VirtualGamepad.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GameModeSystem;

namespace Velmor
{
class HeadlessHost;
namespace ECS
{
class World;
}
} // namespace Velmor

struct HeadlessMatchSettings
{
  /// The step of every frame, seconds
  float step = 1.0f / 144.0f;
  /// Simulated seconds, countdown included, after which the match is left unfinished
  double maxSeconds = 600.0;
  /// What the countdown page holds the match for before play
  std::uint32_t countdownMs = 3000;
};

struct HeadlessResult
{
  /// The winner's name, or empty when nobody won in time
  std::string winner;
  std::uint64_t frames = 0;
  double simSeconds = 0.0;
  /// Process CPU time spent stepping, per frame
  double cpuMsPerFrame = 0.0;
  /// Every entity's place and turn each frame, then the players' statistics, folded together
  std::uint64_t hash = 0;
};

class HeadlessMatch
{
public:
  /// Every message the match sends (name, data); the results overlay ("game-post") included
  using EventCallback = std::function<void(const std::string& name, const Velmor::Json& data)>;

  /// Sets up the engine's core systems, the world and the match (whose first messages, the players'
  /// spawns, already reach `onEvent`); the players' sources become the virtual gamepads the script
  /// drives. A configuration that fails its checks is the engine's assertion, as in the game
  HeadlessMatch(MatchConfig config, PadScript input, HeadlessMatchSettings settings = {},
                EventCallback onEvent = {});
  ~HeadlessMatch();
  HeadlessMatch(const HeadlessMatch&) = delete;
  HeadlessMatch& operator=(const HeadlessMatch&) = delete;

  /// Plays until the results would open or the time is up
  HeadlessResult Run();
  /// One frame; false once the match is over
  bool Step();

  GameModeSystem& GetGameMode() const { return *mode_; }
  Velmor::ECS::World& GetWorld() const { return *world_; }
  std::uint64_t GetFrames() const { return frames_; }
  std::uint64_t GetHash() const { return hash_; }
  /// The results page would be open now
  bool IsOver() const { return over_; }

private:
  class Sink;

  void applyInput();
  void foldFrame();

  MatchConfig config_;
  PadScript input_;
  HeadlessMatchSettings settings_;
  std::unique_ptr<Velmor::HeadlessHost> host_;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<Velmor::ECS::World> world_;
  GameModeSystem* mode_ = nullptr;
  EventCallback onEvent_;
  /// The virtual gamepads by the script's pad number, and their sticks (left, right)
  std::vector<Velmor::VirtualGamepad> pads_;
  std::vector<std::pair<Velmor::Vector2, Velmor::Vector2>> sticks_;
  std::size_t nextStep_ = 0;
  /// A press or push to undo once the match has played `atMs` milliseconds
  struct Release
  {
    std::uint64_t atMs;
    PadStep step;
  };
  std::vector<Release> releases_;
  std::uint64_t frames_ = 0;
  std::uint64_t playFrames_ = 0;
  std::uint64_t hash_ = 14695981039346656037ull;
  bool counting_ = true;
  bool over_ = false;
};
