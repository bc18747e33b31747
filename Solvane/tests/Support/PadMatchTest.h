#pragma once

// A match whose players a test drives as people would: two SDL virtual pads plugged in before the
// match starts, SDL key events, and the stick, button and placing helpers the ability tests share.
// The test program adds the engine's input test folder (InputTestSupport.h) to its includes

#include "GameTestSupport.h"
#include "InputTestSupport.h"

#include <Abilities/AbilityManager.h>
#include <Abilities/PlayerComponent.h>
#include <Combat/HealthComponent.h>
#include <Players/PlayerCreatorComponent.h>

#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTesting
{
using InputTesting::VirtualJoystick;

class PadMatchTest : public ::testing::Test
{
protected:
  static constexpr Sint16 Full = 32767;

  /// A frame for the pads to be seen, then the match with these players (a JSON array) and any
  /// extra keys of the match configuration
  void Start(const std::string& players, const std::string& extra = "")
  {
    game.Frame();
    game.StartMatch(players, extra);
  }

  Entity* Creature(int id) { return game.Player(id).entity; }
  AbilityManager& Abilities(int id) { return Creature(id)->GetComponent<PlayerComponent>()->GetAbilities(); }
  template <typename T> T* AbilityOf(int id) { return Abilities(id).Get<T>(); }
  float HealthOf(Entity* entity) { return entity->GetComponent<HealthComponent>()->GetHealth(); }

  /// At the world point, facing right
  static void Place(Entity* entity, float x, float y)
  {
    entity->GetTransform()->SetPosition(Vector3(x, y, 0.0f));
    entity->GetTransform()->rotation.z = 0.0f;
    entity->GetTransform()->UpdateRotation();
    entity->GetComponent<RigidBody2D>()->UpdateBounds();
  }

  /// A key going down or up, seen in the next frame
  void Key(SDL_Scancode code, bool down)
  {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
    game.Frame();
  }
  void Tap(SDL_Scancode code)
  {
    Key(code, true);
    Key(code, false);
  }
  /// A press and a release of the pad's button, a frame each
  void Button(int pad, SDL_GameControllerButton button)
  {
    pads[pad].SetButton(button, true);
    game.Frame();
    pads[pad].SetButton(button, false);
    game.Frame();
  }
  /// The pad's right stick towards (x, y) in world directions (y up)
  void Aim(int pad, float x, float y)
  {
    pads[pad].SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, static_cast<Sint16>(x * Full));
    pads[pad].SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, static_cast<Sint16>(-y * Full));
  }

  /// What the players' abilities launched that is still flying
  std::vector<Entity*> Projectiles()
  {
    std::vector<Entity*> found;
    for (Entity* entity : game.world->GetEntities(Filter().All<PlayerCreatorComponent>()))
      if (!entity->IsDeleting())
        found.push_back(entity);
    return found;
  }

  VirtualJoystick pads[2];
  GameWorld game;
};
/// A keyboard player, Kim (0), Pat on pad 0 (1) and Sam on pad 1 (2), in a match that allows cheats
class KeyboardAndPadsTest : public PadMatchTest
{
protected:
  void SetUp() override
  {
    Start(R"([{"name": "Kim", "id": 0, "source": 0},
              {"name": "Pat", "id": 1, "source": 1, "gamepadIndex": 0},
              {"name": "Sam", "id": 2, "source": 1, "gamepadIndex": 1}])",
          R"("cheats": true)");
    game.Frame();
  }

  int Cheats(int id) { return game.Player(id).stats.Get("cheats-toggle"); }
};
} // namespace GameTesting
