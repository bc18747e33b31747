#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Systems/Input/VirtualGamepad.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <utility>
#include <vector>

struct PageMessageArgs;

/// Fills a match with computer players: the configuration's "botCount" of them, "CPU 1", "CPU 2",
/// and so on, each on a virtual gamepad of its own, added once the match's own players are set up
/// (on the first timer update after the world is loaded). The page's "ready" is answered with a
/// "monkey-spawned" {"name", "id"} per bot, in the order they came. Named by the arena's world file
/// ("MonkeyTestSystem"); it works for the match's game mode, added to the world before it, and
/// stays idle in a world without one
class MonkeyTestSystem : public Velmor::ECS::EntitySystem
{
public:
  explicit MonkeyTestSystem(Velmor::ECS::World* world);

  void OnInitialize() override;
  void OnRemove() override;

  /// The bots so far, in order: their pad and playerID
  const std::vector<std::pair<Velmor::VirtualGamepad, int>>& GetBots() const { return bots_; }

private:
  void onWorldLoaded(void* sender, Velmor::EventArgs* args);
  void onReady(void* sender, PageMessageArgs* args);
  void addBot();

  std::vector<std::pair<Velmor::VirtualGamepad, int>> bots_;
  // A single entity's group: the countdown that holds the match's own timers must not hold the bots
  Velmor::TimerGroup arrival_{Velmor::TimerGroups::Entity};
};
