#pragma once

#include <Players/PlayerEvents.h>

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Utilities/EventDispatcher.h>

class GameModeSystem;

/// The onlookers behind the glass: every death draws the death cue at once and their reaction half a
/// second later, until the kill that wins the match (that one still gets its reaction; the
/// eradication that follows gets none). Named by the arena's world file ("ScientistSystem"); it
/// watches the match's game mode, added to the world before it, and stays idle in a world without one
class ScientistSystem : public Velmor::ECS::EntitySystem
{
public:
  static constexpr Velmor::TimeSpan ReactionDelay{500};
  static constexpr float DeathVolume = 0.7f;

  explicit ScientistSystem(Velmor::ECS::World* world);

  void OnInitialize() override;
  void OnRemove() override;

  /// Whether deaths still draw reactions
  bool IsWatching() const { return watching_ != nullptr; }

private:
  void onWorldLoaded(void* sender, Velmor::EventArgs* args);
  void onPlayerDied(void* sender, PlayerDiedArgs* args);
  void stopWatching();

  Velmor::SoundCue reaction_{"event:/SFX/scientists"};
  Velmor::SoundCue death_{"event:/SFX/Player/Dead"};
  /// The game mode whose deaths it hears, while it does
  GameModeSystem* watching_ = nullptr;
};
