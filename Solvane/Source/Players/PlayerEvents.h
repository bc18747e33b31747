#pragma once

// What happens to players, as events: what a player entity hears besides its collisions, and the
// deaths a match announces

#include <Combat/DamageInfo.h>

#include <Velmor/Utilities/EventDispatcher.h>

#include <memory>

struct PlayerInformation;

/// The entity event a player entity gets once per frame from the match's PlayerSystem: its
/// abilities' per-frame work. Apart from the collision events (0 to 2), so a frame never passes
/// for a contact
inline constexpr int PlayerFrameEvent = 16;

struct PlayerFrameArgs : Velmor::EventArgs
{
  float deltaTime = 0.0f;
};

/// Events of the match's game mode
enum GameModeEvent
{
  GM_PLAYER_DIED = 0
};

struct PlayerDiedArgs : Velmor::EventArgs
{
  /// Null when nobody is credited
  PlayerInformation* killer = nullptr;
  PlayerInformation* victim = nullptr;
  std::shared_ptr<DamageInfo> damage;
};

/// The entity event (PlayerDiedArgs) by which something on a player entity announces a death that
/// no health saw (the kill cheat); the match passes it on as GM_PLAYER_DIED
inline constexpr int PlayerAnnouncedDeathEvent = 17;
