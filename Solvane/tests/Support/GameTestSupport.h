#pragma once

// A headless match: an application whose clock the test drives (timers, tweens, gamepads, content),
// a gameplay world that reads the game's templates, and a game mode configured as the pages do it

#include <Match/ComponentOrder.h>
#include <Match/GameModeSystem.h>
#include <Match/MatchEvents.h>
#include <Match/PlayerSystem.h>

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameTesting
{
using namespace Velmor;
using namespace Velmor::ECS;

/// Puts a body at the world point, turned by the angle and standing still
inline void PlaceStill(Entity* entity, float x, float y, float angle = 0.0f)
{
  entity->GetTransform()->SetPosition(Vector3(x, y, 0.0f));
  entity->GetTransform()->rotation.z = angle;
  entity->GetTransform()->UpdateRotation();
  entity->GetComponent<RigidBody2D>()->SetVelocity(Vector2());
  entity->GetComponent<RigidBody2D>()->UpdateBounds();
}

/// The entity's world position in the plane
inline Vector2 WorldXY(Entity* entity)
{
  const Vector3& position = entity->GetTransform()->GetWorldPosition();
  return Vector2(position.x, position.y);
}

/// Sets the game's component ids once per test program, as main does
inline void UseGameComponentOrder()
{
  static const bool done = []
  {
    SetComponentOrder();
    return true;
  }();
  (void)done;
}

/// What a match tells its page and which overlays it opens, in order, as the match screen would
/// pass them on
struct MatchLog : MatchEventSink
{
  void Message(const std::string& name, const Json& data) override { messages.emplace_back(name, data); }
  void OpenOverlay(const std::string& name, const Json& data) override { overlays.emplace_back(name, data); }

  std::vector<Json> Messages(const std::string& name) const { return named(messages, name); }
  std::vector<Json> Overlays(const std::string& name) const { return named(overlays, name); }

  std::vector<std::pair<std::string, Json>> messages;
  std::vector<std::pair<std::string, Json>> overlays;

private:
  static std::vector<Json> named(const std::vector<std::pair<std::string, Json>>& list,
                                 const std::string& name)
  {
    std::vector<Json> out;
    for (const auto& [entry, data] : list)
      if (entry == name)
        out.push_back(data);
    return out;
  }
};

struct GameWorld
{
  GameWorld()
  {
    UseGameComponentOrder();
    app.SetTargetFPS(0);
    app.SetClock([this] { return now; }, [](std::uint32_t) {});
    app.AddSystem<TimerManager>();
    app.AddSystem<TweenManager>();
    gamepads = app.AddSystem<GamepadManager>();
    app.AddSystem<KeyboardManager>();
    app.AddSystem<MouseManager>();
    // Tests plug SDL virtual joysticks in and push SDL key events, as a player would
    InstallDesktopInput(app);
    app.AddSystem<ContentManager>();
    world = std::make_unique<World>();
    world->GetEntityManager()->SetTemplateFolder("Assets/Entities/");
  }

  /// One frame of `milliseconds`: the core systems (timers, tweens, input), then the world
  void Frame(std::uint32_t milliseconds = 16)
  {
    now += milliseconds;
    app.RunFrame();
    world->Update(static_cast<float>(milliseconds) / 1000.0f);
  }
  void Frames(int count, std::uint32_t milliseconds = 16)
  {
    for (int i = 0; i < count; ++i)
      Frame(milliseconds);
  }

  /// A game mode on the proving arena with these players (a JSON array) and any extra keys
  GameModeSystem* StartMatch(const std::string& players, const std::string& extra = "")
  {
    std::string error;
    const Json config = Json::parse(R"({"map": "Proving", "modeName": "battle", "players": )" + players +
                                        (extra.empty() ? "" : ", " + extra) + "}",
                                    error);
    mode = world->GetSystemManager()->AddSystem<GameModeSystem>();
    mode->SetEventSink(&log);
    mode->Configure(config);
    playerSystem = world->GetSystemManager()->GetSystem<PlayerSystem>();
    return mode;
  }

  PlayerInformation& Player(int id) { return playerSystem->Lookup(id); }

  Application app{0, nullptr};
  std::uint32_t now = 0;
  GamepadManager* gamepads = nullptr;
  /// Declared before the world, so it outlives the match that tells it
  MatchLog log;
  std::unique_ptr<World> world;
  GameModeSystem* mode = nullptr;
  PlayerSystem* playerSystem = nullptr;
};
} // namespace GameTesting
