#pragma once

#include <Match/MatchEvents.h>

#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Screen/GameplayScreen.h>

namespace Velmor
{
struct SpaceMessageArgs;
}

class GameModeSystem;

/// The screen of a match ("game-play"): its world holds the arena and the game mode, which it
/// configures with the screen's data (the lobby's match configuration). The world stands still
/// while anything lies on top (the countdown, the pause menu, the disconnect notice, the results).
/// The match's messages go to the screen's page, its overlays above it.
///
/// A person whose pad goes stands still and the notice "gamepad-disconnected" {"index": the pad}
/// opens. No pad drives them again until the page hands one over with the message "take-pad"
/// {"player": playerID, "index": a free pad}, pressed on that notice; a pad plugged in during play
/// while somebody lacks theirs opens the notice again to offer itself.
///
/// The page's "ready" goes on to the match's rules (the bots answer it)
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
  void onGamepadConnected(void* sender, Velmor::GamepadConnectionArgs* args);
  void onTakePad(void* sender, Velmor::SpaceMessageArgs* args);
  void onPageMessage(void* sender, Velmor::SpaceMessageArgs* args);
  void openPadNotice(Velmor::GamepadIndex lostPad);

  GameModeSystem* gameMode_ = nullptr;
};
