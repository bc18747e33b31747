#pragma once

#include <Match/MatchEvents.h>

#include <Velmor/Systems/Screen/GameplayScreen.h>

namespace Velmor
{
struct GamepadConnectionArgs;
}

class GameModeSystem;

/// The screen of a match ("game-play"): its world holds the arena and the game mode, which it
/// configures with the screen's data (the lobby's match configuration). The world stands still
/// while anything lies on top (the countdown, the pause menu, the disconnect notice, the results).
/// The match's messages go to the screen's page, its overlays above it
class GameModeScreen : public Velmor::GameplayScreen, public MatchEventSink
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

  /// A message of the screen's space for its page
  void Message(const std::string& name, const Velmor::Json& data) override;
  void OpenOverlay(const std::string& name, const Velmor::Json& data) override;

  /// Null before the screen is entered
  GameModeSystem* GetGameMode() const { return gameMode_; }

private:
  void onGamepadDisconnected(void* sender, Velmor::GamepadConnectionArgs* args);

  GameModeSystem* gameMode_ = nullptr;
};
