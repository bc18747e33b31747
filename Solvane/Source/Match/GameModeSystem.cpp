/*
 * Runs a match's rules: Configure stores the configuration, seeds the random numbers, loads the
 * arena and spawns the players. Each GM_PLAYER_DIED that the system dispatches to itself posts a
 * kill message to the event sink and may end the match. The winning kill starts a chain of timers
 * in timers_ that moves ending_ from Won through RespawnsStopped, Crowned and GameOverSounded to
 * PostGame, crowning the winner and finally opening the "game-post" overlay with PostGameData.
 * Page messages flow the other way, through Receive into pageMessages_.
 */
#include <Match/GameModeSystem.h>

#include <Abilities/Control/Control.h>
#include <Abilities/PlayerComponent.h>
#include <Arena/CameraContainComponent.h>
#include <Arena/CameraController.h>
#include <Arena/MapSystem.h>
#include <Arena/MouseCursorSystem.h>
#include <Combat/HealthComponent.h>
#include <Match/MatchEvents.h>
#include <Match/PlayerSystem.h>
#include <Players/CharacterController.h>
#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Filter.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Utilities/Assert.h>

// g++ 12 at -O2 warns inside the standard library's own regex compiler (a false positive)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(GameModeSystem, false);

namespace
{
/// A name as the replacement text of a pattern: "$" would otherwise start a reference
std::string literalReplacement(const std::string& name)
{
  // Wraps the name in braces and doubles each '$', which ECMAScript replacement text reads as one
  // literal '$': "a$b" becomes "{a$$b}" and lands in the message as "{a$b}".
  std::string out = "{";
  for (char c : name)
  {
    if (c == '$')
      out += '$';
    out += c;
  }
  return out + "}";
}

Json statOf(PlayerInformation& player, const char* stat)
{
  // A small object of the player's id plus one named statistic, e.g. {"id": 2, "deaths": 4}.
  return Json::object{{"id", player.playerID}, {stat, player.stats.Get(stat)}};
}
} // namespace

std::string ComposeKillMessage(const DamageInfo& damage, const PlayerInformation* killer,
                               const PlayerInformation& victim)
{
  // Compiled once on the first call and reused; each pattern matches its placeholder literally,
  // braces included.
  static const std::regex sender("\\{sender\\}", std::regex::ECMAScript);
  static const std::regex reciever("\\{reciever\\}", std::regex::ECMAScript);
  // Every occurrence is replaced, not only the first.
  const std::string message =
      std::regex_replace(damage.GetMessage(), sender, literalReplacement(killer ? killer->playerName : ""));
  return std::regex_replace(message, reciever, literalReplacement(victim.playerName));
}

// Passes this as the sender of the system's own events.
GameModeSystem::GameModeSystem(World* world) : EntitySystem(world, 0), EventDispatcher<GameModeEvent>(this) {}

void GameModeSystem::OnInitialize()
{
  // The system listens to its own dispatcher, so whoever reports a death on this system reaches
  // onPlayerDied.
  Connect(GM_PLAYER_DIED, this, &GameModeSystem::onPlayerDied);
}

void GameModeSystem::OnRemove()
{
  Disconnect(GM_PLAYER_DIED, this, &GameModeSystem::onPlayerDied);
  // Clears the ending's timers, whose callbacks use this system, together with the subscription.
  timers_.Clear();
}

void GameModeSystem::Configure(const Json& configuration)
{
  Configure(MatchConfig::Parse(configuration));
}

void GameModeSystem::Configure(const MatchConfig& configuration)
{
  // Everything below reads config_, so it is stored first.
  config_ = configuration;
  modeName_ = config_.modeName;
  // Everything the match draws, from the arena's floaters to the particles, follows from here
  Math::SeedRand(config_.seed);

  // The PlayerSystem is added before the arena loads and set up only after it; every configured
  // player is then spawned.
  PlayerSystem* players = world_->GetSystemManager()->AddSystem<PlayerSystem>();
  world_->Load("Assets/Worlds/" + config_.map);

  players->Setup(config_);
  for (auto& [id, record] : players->GetPlayers())
    players->Spawn(id);
  if (MouseCursorSystem* cursor = world_->GetSystemManager()->GetSystem<MouseCursorSystem>())
  {
    bool keyboard = false;
    // The cursor shows when at least one player uses keyboard and mouse; with only gamepads it is
    // hidden.
    for (const auto& [id, record] : players->GetPlayers())
      keyboard = keyboard || record.source == SOURCE_KEYBOARD_MOUSE;
    cursor->SetVisible(keyboard);
  }
  if (CameraController* camera = world_->GetSystemManager()->GetSystem<CameraController>())
    camera->Snap();
}

bool GameModeSystem::GetConfigValue(const std::string& key, int& out, int defaultValue) const
{
  const Json& value = config_.json[key];
  // An explicit JSON null reads the same as an absent key: false and the default.
  if (value.is_null())
  {
    out = defaultValue;
    return false;
  }
  // A present key returns true whatever its JSON type; the value is whatever int_value makes of
  // it.
  out = value.int_value();
  return true;
}

bool GameModeSystem::GetConfigValue(const std::string& key, float& out, float defaultValue) const
{
  const Json& value = config_.json[key];
  if (value.is_null())
  {
    out = defaultValue;
    return false;
  }
  out = static_cast<float>(value.number_value());
  return true;
}

bool GameModeSystem::GetConfigValue(const std::string& key, std::string& out) const
{
  const Json& value = config_.json[key];
  // A null value counts as absent here too.
  if (value.is_null())
    return false;
  out = value.string_value();
  return true;
}

bool GameModeSystem::GetConfigValue(const std::string& key, Json& out) const
{
  const Json& value = config_.json[key];
  if (value.is_null())
    return false;
  out = value;
  return true;
}

Json GameModeSystem::PostGameData() const
{
  // Stays an empty array when the world has no PlayerSystem.
  Json::array players;
  if (PlayerSystem* system = world_->GetSystemManager()->GetSystem<PlayerSystem>())
    players = ExportPlayers(system->GetPlayers()).array_items();
  Json::object stats;
  // Only each entry's value goes out, keyed by its name.
  for (const auto& [name, entry] : stats_.GetEntries())
    stats[name] = entry.value;
  return Json::object{{"config", config_.json}, {"playerStats", players}, {"stats", stats}};
}

void GameModeSystem::Post(const std::string& name, const Json& data)
{
  if (sink_)
    sink_->Message(name, data);
}

void GameModeSystem::Receive(const std::string& name, const Json& data)
{
  PageMessageArgs args;
  args.name = name;
  args.data = data;
  // Only listeners connected under this name hear it; a name nobody listens to goes nowhere.
  pageMessages_.Dispatch(name, &args);
}

void GameModeSystem::onPlayerDied(void*, PlayerDiedArgs* args)
{
  PlayerInformation& victim = *args->victim;
  // A death always comes with its record; without one it reads as a plain death
  const DamageInfo plain(0.0f, DAMAGE_PLAYER, 0);
  // Its kind, DAMAGE_PLAYER, is then what the page gets as "type".
  const DamageInfo& damage = args->damage ? *args->damage : plain;
  const std::string message = ComposeKillMessage(damage, args->killer, victim);
  // A death lets the record go of its creature; one announced while the creature lives (the cheat
  // kill) names no dier, so the page keeps the player's plate alive
  const bool died = victim.entity == nullptr;
  // A living victim sends a null "dier"; a death without a killer sends a null "killer".
  Post("player-death", Json::object{{"message", message},
                                    {"dier", died ? statOf(victim, "deaths") : Json()},
                                    {"killer", args->killer ? statOf(*args->killer, "kills") : Json()},
                                    {"type", damage.kind}});

  // A match is won once: the deaths that end it may be credited to the winner too
  if (args->killer && !winner_ && args->killer->stats.Get("kills") >= config_.killsMax)
    win(*args->killer);

  // Every death stirs the arena's froth for a while
  if (MapSystem* map = world_->GetSystemManager()->GetSystem<MapSystem>())
    map->Stir();
}

void GameModeSystem::win(PlayerInformation& winner)
{
  // winner_ is set before the eradication below, so deaths announced after this point cannot start
  // a second ending.
  winner_ = &winner;
  ending_ = MatchEnding::Won;
  // Counted from the winning kill: 100 ms to RespawnsStopped, 3000 ms to runVictory, which
  // schedules the rest.
  timers_.Create(TimeSpan(3000)).Completed([this] { runVictory(); });
  timers_.Create(TimeSpan(100))
      .Completed(
          [this]
          {
            if (PlayerSystem* players = world_->GetSystemManager()->GetSystem<PlayerSystem>())
              players->StopRespawns();
            ending_ = MatchEnding::RespawnsStopped;
          });

  // A copy: the eradicated die during the walk
  const std::vector<Entity*> players = world_->GetGroup("players");
  // Every player loses its abilities and stops moving, the winner included; only the others are
  // damaged.
  for (Entity* entity : players)
  {
    PlayerComponent* player = entity->GetComponent<PlayerComponent>();
    if (!player)
      continue;
    player->GetAbilities().DisableAbilities(HoldCause::MatchEnd);
    if (CharacterController* controller = entity->GetComponent<CharacterController>())
      controller->SetMoving(false);
    // Eradication needs the winner to have a creature: a winner without one leaves everybody else
    // alive.
    if (player->GetInformation() != &winner && winner.entity && entity != winner.entity)
      if (HealthComponent* health = entity->GetComponent<HealthComponent>())
        health->ApplyDamage(std::make_shared<VerbEndGame>());
  }
}

void GameModeSystem::runVictory()
{
  ending_ = MatchEnding::Crowned;
  // Created before the early return below, so the overlay opens after postGameDelay_ (3000 + 5000
  // = 8000 ms from the win) even when the winner has no creature.
  timers_.Create(postGameDelay_)
      .Completed(
          [this]
          {
            ending_ = MatchEnding::PostGame;
            if (sink_)
              sink_->OpenOverlay("game-post", PostGameData());
          });

  Entity* winnerEntity = winner_->entity;
  // Without the winner's creature there is nothing to crown or freeze; only the post-game timer
  // remains.
  if (!winnerEntity)
    return;

  // The camera closes in on the winner alone
  for (Entity* entity : world_->GetEntities(Filter().All<CameraContainComponent>()))
  {
    PlayerComponent* player = entity->GetComponent<PlayerComponent>();
    if (!player || player->GetInformation() != winner_)
      entity->RemoveComponent<CameraContainComponent>();
  }
  // Everybody stands still, the winner too
  for (Entity* entity : world_->GetGroup("players"))
  {
    // Entities already on their way out are skipped.
    if (entity->IsDeleting())
      continue;
    if (Control* control = entity->GetComponent<PlayerComponent>()->GetAbilities().Get<Control>())
      control->Disable(HoldCause::MatchEnd);
    if (CharacterController* controller = entity->GetComponent<CharacterController>())
      controller->Lock(HoldCause::MatchEnd);
    if (RigidBody2D* body = entity->GetComponent<RigidBody2D>())
      body->SetVelocity(Vector2(0.0f, 0.0f));
  }
  // The crown is placed at the winner's position before the winner's body turns into a Ghost.
  crown(*winnerEntity);
  if (RigidBody2D* body = winnerEntity->GetComponent<RigidBody2D>())
  {
    body->SetSendsEvents(false);
    body->SetBodyType(BodyType::Ghost);
  }

  // 500 ms after the crowning, 3500 ms after the win.
  timers_.Create(TimeSpan(500))
      .Completed(
          [this]
          {
            gameOverSound_.Start();
            ending_ = MatchEnding::GameOverSounded;
          });
}

void GameModeSystem::crown(Entity& winnerEntity)
{
  // Both entities are created by name and tinted only if they come with a Renderable.
  Entity* crown = world_->CreateEntity("Crown");
  Entity* glow = world_->CreateEntity("glow");
  const Color colour = GetTeamColour(winner_->teamID);
  for (Entity* entity : {crown, glow})
    if (Renderable* renderable = entity->GetComponent<Renderable>())
      renderable->SetTint(colour);

  Transform* crownTransform = crown->GetTransform();
  Transform* glowTransform = glow->GetTransform();
  // The glow is parented to the crown, so it follows the crown's scaling and rise while spinning
  // on its own.
  crownTransform->AddChild(glowTransform);
  // The picture is drawn upside down; it grows from nothing over the winner, then rises
  const Vector3 at = winnerEntity.GetTransform()->GetWorldPosition();
  // 3.1415927 radians about z is half a turn, which sets the picture upright.
  crownTransform->rotation = Vector3(0.0f, 0.0f, 3.1415927f);
  crownTransform->UpdateRotation();
  crownTransform->position = at;
  crownTransform->UpdatePosition();
  crownTransform->scale = Vector3(0.0f, 0.0f, 0.0f);
  crownTransform->UpdateScale();

  crown->GetTweens()
      .Create()
      .Property<Vector3>(
          [crownTransform](const Vector3& scale)
          {
            // Scale goes from 0 to 7 on x and y over 750 ms, easing out.
            crownTransform->scale = scale;
            crownTransform->UpdateScale();
          },
          Vector3(0.0f, 0.0f, 0.0f), Vector3(7.0f, 7.0f, 0.0f), TimeSpan(750), Ease::QuadraticOut)
      .Property<Vector3>(
          [crownTransform](const Vector3& position)
          {
            // Rises 10 units above the winner's position over 2000 ms.
            crownTransform->position = position;
            crownTransform->UpdatePosition();
          },
          at, at + Vector3(0.0f, 10.0f, 0.0f), TimeSpan(2000));
  // Half a turn a second, for as long as anyone looks
  glow->GetTweens().Create().Property<float>(
      [glowTransform](float angle)
      {
        // The tween ends at 314.159 radians after 100000 ms, about 3.14 radians each second.
        glowTransform->rotation.z = angle;
        glowTransform->UpdateRotation();
      },
      0.0f, 314.159f, TimeSpan(100000));
}
