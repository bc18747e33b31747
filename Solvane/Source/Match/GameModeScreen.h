#pragma once

#include <Velmor/Systems/Screen/GameplayScreen.h>

namespace Velmor
{
struct GamepadConnectionArgs;
}

class GameModeSystem;

/// The screen of a match ("game-play"): its world holds the arena and the game mode, which it
/// configures with the screen's data (the lobby's match configuration). The world stands still
/// while anything lies on top (the countdown, the pause menu, the disconnect notice, the results)
class GameModeScreen : public Velmor::GameplayScreen
{
public:
  GameModeScreen();
  ~GameModeScreen() override;

  /// Relative mouse, the game's templates, the game mode configured with `data`, then the
  /// countdown over it
  void OnEntered(const Velmor::Json& data) override;
  /// The match's timers end with it
  void OnRemoved() override;
  /// Only while the match has the focus
  void Update() override;

  /// Null before the screen is entered
  GameModeSystem* GetGameMode() const { return gameMode_; }

private:
  void onGamepadDisconnected(void* sender, Velmor::GamepadConnectionArgs* args);

  GameModeSystem* gameMode_ = nullptr;
};
