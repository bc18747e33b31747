#pragma once

#include <Players/PlayerEvents.h>
#include <Players/PlayerInformation.h>
#include <Players/SpawnLocation.h>

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct HealthEventArgs;
struct MatchConfig;

/// The match's players: one record per playerID, the creature that embodies each one, what a hit
/// and a death do to them, and their return after a delay. Added to the match's world by the game
/// mode, which hands it the match's players and respawn time
class PlayerSystem : public Velmor::ECS::EntitySystem
{
public:
  static constexpr const char* Templates[4] = {"Player_Stabby", "Player_Roundy", "Player_Blocky",
                                               "Player_Spikey"};

  explicit PlayerSystem(Velmor::ECS::World* world);
  ~PlayerSystem() override;

  void OnInitialize() override;
  void OnRemove() override;

  /// Takes the configuration's players as records (a later entry replaces an earlier one of the
  /// same id) and its respawn time
  void Setup(const MatchConfig& config);
  /// Makes the player's creature at the spawn location farthest from every living player
  void Spawn(int playerID);
  /// A new record whose id is the number of records so far, or the next free one above it;
  /// returns the id
  int AddPlayer(const std::string& name, int source);

  /// The record of the id, made fresh for an id not seen before
  PlayerInformation& Lookup(int playerID) { return players_[playerID]; }
  PlayerMap& GetPlayers() { return players_; }

  /// The index into the spawn list that Spawn would take now
  std::size_t ChooseSpawnLocation();
  const std::vector<SpawnLocation>& GetSpawnLocations() const { return spawnLocations_; }
  void SetSpawnLocations(std::vector<SpawnLocation> locations) { spawnLocations_ = std::move(locations); }

  /// Cancels every pending respawn (the end of a match)
  void StopRespawns() { respawnTimers_.Clear(); }

  /// The pad index of a person who lost theirs: no gamepad has it, so nothing drives them
  static constexpr Velmor::GamepadIndex NoGamepad = 0x7FFFFFFFu;
  /// A pad went: the person it drove stands still until a pad is handed to them, whichever pad
  /// arrives in its slot meanwhile. Returns that person, or null when it drove nobody
  PlayerInformation* LosePad(Velmor::GamepadIndex pad);
  /// Gives a person who lost their pad a connected pad that drives nobody; false for anything else
  bool HandPad(int playerID, Velmor::GamepadIndex pad);
  /// The pad a person lost, while they are without one
  std::optional<Velmor::GamepadIndex> LostPad(int playerID) const;
  /// The first person (by playerID) still without their pad, or -1
  int FirstWithoutPad() const;
  /// Whether a pad drives anybody
  bool PadInUse(Velmor::GamepadIndex pad) const;

  /// From the fifth player on, creatures and colours come round again: each of those creatures
  /// wears a badge with its player's number, upright beside it. The badge's entity, or null
  Velmor::ECS::Entity* FindMark(int playerID) const;
  /// Where a badge sits from its creature's centre
  static constexpr float MarkOffset = 6.0f;

private:
  void onWorldLoaded(void* sender, Velmor::EventArgs* args);
  void onUpdate(void* sender, Velmor::EventArgs* args);
  void onDamaged(void* sender, HealthEventArgs* args);
  void onDied(void* sender, HealthEventArgs* args);
  void onAnnouncedDeath(void* sender, PlayerDiedArgs* args);
  void fallAway(Velmor::ECS::Entity* entity, PlayerInformation& victim);
  void burst(Velmor::ECS::Entity* entity, PlayerInformation& victim);
  /// A dying creature's abilities and movement stop, whichever way it dies
  void stopActing(Velmor::ECS::Entity& entity);
  void postMessage(const std::string& name, const Velmor::Json& data);
  void addMark(int playerID);
  /// Badges follow their creatures and go with them
  void updateMarks();

  PlayerMap players_;
  float respawnTime_ = 3.0f;
  std::vector<SpawnLocation> spawnLocations_;
  Velmor::TimerGroup respawnTimers_{Velmor::TimerGroups::Gameplay};
  /// playerID -> the pad it lost, for the people without one
  std::unordered_map<int, Velmor::GamepadIndex> lostPads_;
  /// playerID -> the unique id of its creature's badge
  std::unordered_map<int, std::uint32_t> marks_;
};
