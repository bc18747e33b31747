/*
 * Keeps one PlayerInformation record per player id in players_, makes each player's creature from
 * one of four templates, and reacts to that creature's health events. Setup or AddPlayer fill the
 * records. Spawn links a record and its entity both ways. A death unlinks them at once in fallAway
 * or burst, so later hits and deaths of the fading body are ignored. A respawn timer then calls
 * Spawn again unless the game mode already has a winner. Spawn locations come from the world's
 * "spawn_locations" attribute. Every frame it dispatches PlayerFrameEvent to living creatures and
 * moves the badges of players five to eight. lostPads_ records people whose pad disconnected until
 * HandPad gives them another.
 */
#include <Match/PlayerSystem.h>

#include <AI/Bots/BotLoadouts.h>
#include <Abilities/PlayerComponent.h>
#include <Combat/HealthComponent.h>
#include <Match/GameModeSystem.h>
#include <Match/MatchConfig.h>
#include <Players/CharacterController.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Utilities/Assert.h>

#include <limits>
#include <string>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(PlayerSystem, false);

namespace
{
PlayerInformation* playerOf(Entity* entity)
{
  PlayerComponent* player = entity ? entity->GetComponent<PlayerComponent>() : nullptr;
  return player ? player->GetInformation() : nullptr;
}

GameModeSystem* gameModeOf(World* world)
{
  return world->GetSystemManager()->GetSystem<GameModeSystem>();
}
} // namespace

PlayerSystem::PlayerSystem(World* world) : EntitySystem(world, 0) {}

PlayerSystem::~PlayerSystem()
{
  // Pending respawn callbacks capture this, so they are cleared before the system goes away.
  respawnTimers_.Clear();
}

void PlayerSystem::OnInitialize()
{
  SystemManager* systems = world_->GetSystemManager();
  systems->Connect(SM_WORLD_LOADED, this, &PlayerSystem::onWorldLoaded);
  systems->Connect(SM_UPDATE, this, &PlayerSystem::onUpdate);
  // A system added after the world finished loading never hears SM_WORLD_LOADED, so it reads the
  // locations here instead.
  if (world_->IsLoaded())
    spawnLocations_ = ReadSpawnLocations(world_->GetAttribute("spawn_locations"));
}

void PlayerSystem::OnRemove()
{
  SystemManager* systems = world_->GetSystemManager();
  systems->Disconnect(SM_WORLD_LOADED, this, &PlayerSystem::onWorldLoaded);
  systems->Disconnect(SM_UPDATE, this, &PlayerSystem::onUpdate);
}

void PlayerSystem::Setup(const MatchConfig& config)
{
  ReadPlayers(config.players, players_);
  respawnTime_ = config.respawnTime;
}

int PlayerSystem::AddPlayer(const std::string& name, int source)
{
  // The configuration's ids need not run from 0 without a gap: a newcomer never takes the record
  // (and so the creature and statistics) of a player already there
  int id = static_cast<int>(players_.size());
  // Example: with records 0, 1 and 3 the size is 3, and 3 is taken, so the newcomer gets 4.
  while (players_.contains(id))
    ++id;
  players_[id] = PlayerInformation(name, id, source);
  return id;
}

std::size_t PlayerSystem::ChooseSpawnLocation()
{
  // Spawn checks for an empty list itself; other callers must do the same.
  Assert(!spawnLocations_.empty(), "No spawn locations.");
  const std::vector<Entity*>& living = world_->GetGroup("players");
  std::size_t best = 0;
  float bestDistance = 0.0f;
  // For each location, nearest is its distance to the closest living creature, and the location
  // whose nearest is largest wins. With nearest values 5 and 12, index 1 is chosen. With nobody
  // alive, every nearest stays at float max and index 0 wins.
  for (std::size_t i = 0; i < spawnLocations_.size(); ++i)
  {
    const Vector2 location(spawnLocations_[i].x, spawnLocations_[i].y);
    float nearest = std::numeric_limits<float>::max();
    for (Entity* entity : living)
    {
      const Vector3& position = entity->GetTransform()->GetWorldPosition();
      const float distance = (Vector2(position.x, position.y) - location).Length();
      if (distance < nearest)
        nearest = distance;
    }
    // Strictly greater, so ties keep the earlier index. Because bestDistance starts at 0, a
    // location with a creature standing exactly on it is only chosen if all locations are like
    // that, and then it is index 0.
    if (nearest > bestDistance)
    {
      bestDistance = nearest;
      best = i;
    }
  }
  return best;
}

void PlayerSystem::Spawn(int playerID)
{
  // Without any spawn locations the creature takes a default-constructed SpawnLocation.
  const SpawnLocation location =
      spawnLocations_.empty() ? SpawnLocation{} : spawnLocations_[ChooseSpawnLocation()];
  PlayerInformation& record = Lookup(playerID);
  // A record owns at most one living creature; the respawn callback checks this before calling.
  Assert(record.entity == nullptr, "%s already alive.", record.playerName.c_str());

  // Ids share templates by id mod 4, so ids 0 and 4 are both Player_Stabby. The unsigned cast
  // keeps a negative id inside the table: -1 becomes index 3.
  Entity* entity = world_->CreateEntity(Templates[static_cast<unsigned>(playerID) % 4]);
  entity->AddToGroup("players");
  // Deaths that the creature announces itself are forwarded to the game mode by onAnnouncedDeath.
  entity->GetEvents().Connect(PlayerAnnouncedDeathEvent, this, &PlayerSystem::onAnnouncedDeath);

  if (HealthComponent* health = entity->GetComponent<HealthComponent>())
  {
    health->Connect(HEALTH_DAMAGED, this, &PlayerSystem::onDamaged);
    health->Connect(HEALTH_DIED, this, &PlayerSystem::onDied);
  }

  Transform* transform = entity->GetTransform();
  Vector2 position(location.x, location.y);
  // Spawn locations are in world space; a template whose transform has a parent needs the point in
  // that parent's space.
  if (Transform* parent = transform->GetParent())
    position = parent->ToLocal(position);
  transform->position = Vector3(position.x, position.y, 0.0f);
  // The location's angle is in degrees: 90 becomes about 1.5708 radians.
  transform->rotation.z = location.angle * 3.1415927f / 180.0f;
  transform->UpdatePosition();
  transform->UpdateRotation();

  PlayerComponent* player = entity->GetComponent<PlayerComponent>();
  if (!player)
  {
    player = new PlayerComponent();
    player->SetInformation(&record);
    entity->AddComponent(player);
  }
  // The template's scale becomes the player's base scale before anything rescales it.
  player->SetBaseScale(transform->scale);
  player->SetInformation(&record);
  // The record must point at the creature before addMark, because updateMarks deletes any badge
  // whose record has no creature.
  record.entity = entity;

  if (Renderable* renderable = entity->GetComponent<Renderable>())
    renderable->SetTint(GetTeamColour(record.teamID));

  postMessage("player-respawn", Json::object{{"player", playerID}});

  if (RigidBody2D* body = entity->GetComponent<RigidBody2D>())
    body->UpdateBounds();

  addMark(playerID);

  if (record.isBot)
  {
    // A bot's own abilities come with its loadout
    player->GetAbilities().LoadAbilities({});
    MakeBot(entity, static_cast<int>(static_cast<unsigned>(playerID) % 4));
  }
  else
    player->GetAbilities().LoadAbilities(record.abilities);
}

void PlayerSystem::addMark(int playerID)
{
  // Players are numbered from 1 for people: playerID 4 is the fifth player, "PlayerMark5"
  const int number = playerID + 1;
  // Only ids 4 to 7 (people's numbers 5 to 8) get a badge, because their creatures and colours
  // repeat those of ids 0 to 3.
  if (number < 5 || number > 8)
    return;
  Entity* mark = world_->CreateEntity("PlayerMark" + std::to_string(number));
  if (Renderable* renderable = mark->GetComponent<Renderable>())
    renderable->SetTint(GetTeamColour(Lookup(playerID).teamID));
  // The badge is stored by unique id, not by pointer, so a badge deleted elsewhere is found as
  // null and dropped.
  marks_[playerID] = mark->GetUniqueID();
  // Places the new badge at once instead of waiting for the next frame.
  updateMarks();
}

Entity* PlayerSystem::FindMark(int playerID) const
{
  auto found = marks_.find(playerID);
  return found == marks_.end() ? nullptr : world_->GetEntityUnique(found->second);
}

void PlayerSystem::updateMarks()
{
  // erase returns the next iterator, so entries can be removed while the loop runs.
  for (auto it = marks_.begin(); it != marks_.end();)
  {
    Entity* mark = world_->GetEntityUnique(it->second);
    auto record = players_.find(it->first);
    Entity* creature = record == players_.end() ? nullptr : record->second.entity;
    // A dead player's creature is no longer theirs: the badge goes at the death, not with the body
    if (!mark || !creature || creature->IsDeleting())
    {
      if (mark)
        mark->Delete();
      it = marks_.erase(it);
      continue;
    }
    const Vector3& centre = creature->GetTransform()->GetWorldPosition();
    // The badge sits MarkOffset up and right of the creature's centre, at depth 0.
    mark->GetTransform()->SetPosition(Vector3(centre.x + MarkOffset, centre.y + MarkOffset, 0.0f));
    ++it;
  }
}

void PlayerSystem::onWorldLoaded(void*, EventArgs*)
{
  spawnLocations_ = ReadSpawnLocations(world_->GetAttribute("spawn_locations"));
}

void PlayerSystem::onUpdate(void*, EventArgs*)
{
  PlayerFrameArgs args;
  args.deltaTime = world_->GetDeltaTime();
  // A copy: a handler may kill a player, which changes the group
  const std::vector<Entity*> players = world_->GetGroup("players");
  for (Entity* entity : players)
    if (entity->IsActive() && !entity->IsDeleting())
      entity->GetEvents().Dispatch(PlayerFrameEvent, &args);
  updateMarks();
}

void PlayerSystem::onDamaged(void* sender, HealthEventArgs* args)
{
  HealthComponent* health = static_cast<HealthComponent*>(sender);
  Entity* entity = health->GetEntity();
  PlayerInformation* victim = playerOf(entity);
  // A dying body is no longer the player's: its hits are nobody's health
  if (!victim || victim->entity != entity)
    return;

  // health is a fraction: 30 of 100 gives 0.3. The message is posted for heals as well as hurts.
  postMessage("player-health", Json::object{{"player", victim->playerID},
                                            {"health", health->GetHealth() / health->GetMaxHealth()},
                                            {"damage", args->amount}});
  // A heal (no record) is felt by no one
  if (!args->damage)
    return;
  // A short, light buzz of 15 ms at 0.2 strength for a person on a real gamepad.
  if (victim->source == SOURCE_GAMEPAD && GamepadManager::Instance)
    GamepadManager::Instance->Vibrate(victim->gamepadIndex, 0.2f, TimeSpan(15));
  if (args->damage->kind == DAMAGE_PLAYER)
    entity->GetComponent<PlayerComponent>()->Bleed();
}

void PlayerSystem::onDied(void* sender, HealthEventArgs* args)
{
  HealthComponent* health = static_cast<HealthComponent*>(sender);
  Entity* entity = health->GetEntity();
  PlayerInformation* victim = playerOf(entity);
  // A creature dies once: the record let go of it at its death, whatever hits its body later
  if (!victim || victim->entity != entity)
    return;

  // Deaths are counted before the killer is looked up, so a self-kill still counts as a death.
  victim->stats.Increment("deaths");
  if (victim->source == SOURCE_GAMEPAD && GamepadManager::Instance)
    GamepadManager::Instance->Vibrate(victim->gamepadIndex, 1.0f, TimeSpan(1500));

  // The credit goes to the last player who hurt the victim, whatever finished it off; a player
  // whose own hurt was the last one is credited to nobody. The end of a won match eradicates the
  // others on nobody's account: a first to 3 ends with its winner on 3 kills, not 4
  PlayerInformation* killer = nullptr;
  const bool eradicated = args->damage && args->damage->kind == DAMAGE_END_GAME;
  // The killer is taken from the last DAMAGE_PLAYER hit, whatever kind of damage dealt the final
  // blow.
  if (std::shared_ptr<DamageInfo> last = health->GetLastDamage(DAMAGE_PLAYER); last && !eradicated)
  {
    auto found = players_.find(last->sender);
    // A sender id with no record, or the victim's own id, earns no kill.
    if (found != players_.end() && &found->second != victim)
    {
      killer = &found->second;
      killer->stats.Increment("kills");
    }
  }

  // The death effect lets the record go of the creature
  if (args->damage && args->damage->kind == DAMAGE_ENVIRONMENT)
  {
    victim->stats.Increment("envDeaths");
    fallAway(entity, *victim);
  }
  else
    burst(entity, *victim);

  // killer is null when nobody gets the credit.
  if (GameModeSystem* mode = gameModeOf(world_))
  {
    PlayerDiedArgs died;
    died.killer = killer;
    died.victim = victim;
    died.damage = args->damage;
    mode->Dispatch(GM_PLAYER_DIED, &died);
  }

  const int playerID = victim->playerID;
  // respawnTime_ is in seconds (3 unless Setup changes it). Only the id is captured, because the
  // record is looked up again when the timer fires.
  respawnTimers_.Create(TimeSpan::FromSeconds(respawnTime_))
      .Completed(
          [this, playerID]
          {
            // A respawn due in the moment before the ending stops the timers would bring back an
            // armed player into a match already won
            if (GameModeSystem* mode = gameModeOf(world_); mode && mode->GetWinner())
              return;
            // Skipped if the record already has a creature again by the time the timer fires.
            if (Lookup(playerID).entity == nullptr)
              Spawn(playerID);
          });
}

void PlayerSystem::onAnnouncedDeath(void*, PlayerDiedArgs* args)
{
  // The creature's own arguments are passed on unchanged, including whatever killer it named.
  if (GameModeSystem* mode = gameModeOf(world_))
    mode->Dispatch(GM_PLAYER_DIED, args);
}

void PlayerSystem::fallAway(Entity* entity, PlayerInformation& victim)
{
  Transform* transform = entity->GetTransform();
  // Scales the body to zero over 600 ms, then deletes the entity.
  entity->GetTweens()
      .Create()
      .Property<Vector3>(
          [transform](const Vector3& scale)
          {
            transform->scale = scale;
            transform->UpdateScale();
          },
          transform->scale, Vector3(0.0f, 0.0f, 0.0f), TimeSpan(600))
      .Call([entity] { entity->Delete(); });
  // The record lets go now, not when the tween ends, so onDamaged and onDied ignore the shrinking
  // body.
  victim.entity = nullptr;
  entity->GetComponent<HealthComponent>()->SetInvulnerable(true);
  // Shrinking away, it is dead all the same: no more shots or steps
  stopActing(*entity);
}

void PlayerSystem::burst(Entity* entity, PlayerInformation& victim)
{
  const Color colour = GetTeamColour(victim.teamID);
  Entity* emitter = world_->CreateEntity("DeathEmitter");
  if (ParticleEmitter* particles = emitter->GetComponent<ParticleEmitter>())
  {
    particles->color = colour;
    // The burst belongs to the moment of death, not to the emitter's first interval
    particles->Emit(particles->rate);
  }
  emitter->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
  // Parented to the dying body, so the burst stays where the body is.
  entity->GetTransform()->AddChildAlreadyInLocal(emitter->GetTransform());

  // The finish callback holds the emitter's unique id rather than a pointer, so it deletes the
  // emitter only if it still exists.
  const std::uint32_t emitterId = emitter->GetUniqueID();
  World* world = world_;
  auto finish = [world, entity, emitterId]
  {
    if (Entity* found = world->GetEntityUnique(emitterId))
      found->Delete();
    entity->Delete();
  };
  // Fades the tint's alpha to zero over 2000 ms; a body with no Renderable just waits the same
  // 2000 ms before being cleaned up.
  if (Renderable* renderable = entity->GetComponent<Renderable>())
  {
    Color transparent = renderable->GetTint();
    transparent.a = 0.0f;
    entity->GetTweens()
        .Create()
        .Property<Color>([renderable](const Color& tint) { renderable->SetTint(tint); },
                         renderable->GetTint(), transparent, TimeSpan(2000))
        .Call(finish);
  }
  else
    entity->GetTweens().Create().Delay(TimeSpan(2000)).Call(finish);

  victim.entity = nullptr;
  entity->GetComponent<HealthComponent>()->SetInvulnerable(true);
  if (RigidBody2D* body = entity->GetComponent<RigidBody2D>())
  {
    // A ghost body that sends no events can no longer collide or set off triggers while it fades.
    body->SetBodyType(BodyType::Ghost);
    body->SetSendsEvents(false);
  }
  stopActing(*entity);
}

void PlayerSystem::stopActing(Entity& entity)
{
  if (CharacterController* controller = entity.GetComponent<CharacterController>())
  {
    // Lock starts a ramp-down; the direction below is cleared so that ramp-down moves nothing.
    controller->Lock(HoldCause::Death);
    // Without a direction the ramp-down moves nothing: the body stays where it died
    controller->SetDirection(Vector2(0.0f, 0.0f));
  }
  if (RigidBody2D* body = entity.GetComponent<RigidBody2D>())
    body->SetVelocity(Vector2(0.0f, 0.0f));
  // Abilities are held with the Death cause, the same cause used for the movement lock.
  entity.GetComponent<PlayerComponent>()->GetAbilities().DisableAbilities(HoldCause::Death);
}

void PlayerSystem::postMessage(const std::string& name, const Json& data)
{
  // Outside a match there is no game mode, and the message is dropped.
  if (GameModeSystem* mode = gameModeOf(world_))
    mode->Post(name, data);
}

PlayerInformation* PlayerSystem::LosePad(GamepadIndex pad)
{
  // Virtual pads belong to bots and are never treated as lost.
  if (pad & VirtualGamepadBit)
    return nullptr;
  // The first human record driven by this pad is the one affected; its original pad is kept in
  // lostPads_ until a pad is handed back.
  for (auto& [id, record] : players_)
    if (!record.isBot && record.source == SOURCE_GAMEPAD && record.gamepadIndex == pad)
    {
      lostPads_[id] = pad;
      record.gamepadIndex = NoGamepad;
      return &record;
    }
  return nullptr;
}

bool PlayerSystem::HandPad(int playerID, GamepadIndex pad)
{
  auto lost = lostPads_.find(playerID);
  // Refused when the player lost no pad, when the pad is virtual, when there is no gamepad
  // manager, when the pad is not connected, or when the pad already drives someone.
  if (lost == lostPads_.end() || (pad & VirtualGamepadBit) || !GamepadManager::Instance ||
      !GamepadManager::Instance->GetState(pad) || PadInUse(pad))
    return false;
  players_[playerID].gamepadIndex = pad;
  lostPads_.erase(lost);
  return true;
}

std::optional<GamepadIndex> PlayerSystem::LostPad(int playerID) const
{
  auto lost = lostPads_.find(playerID);
  return lost == lostPads_.end() ? std::nullopt : std::optional<GamepadIndex>(lost->second);
}

int PlayerSystem::FirstWithoutPad() const
{
  int first = -1;
  // lostPads_ is unordered, so this scans for the smallest id: lost ids {3, 1} give 1.
  for (const auto& [id, pad] : lostPads_)
    if (first < 0 || id < first)
      first = id;
  return first;
}

bool PlayerSystem::PadInUse(GamepadIndex pad) const
{
  // Bot records count too, but their virtual indices never match a real pad.
  for (const auto& [id, record] : players_)
    if (record.source == SOURCE_GAMEPAD && record.gamepadIndex == pad)
      return true;
  return false;
}
