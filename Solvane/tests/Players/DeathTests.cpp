// Hits, deaths, credit and respawn of the players of a match

#include "GameTestSupport.h"

#include <Abilities/AbilityManager.h>
#include <Abilities/Control/Control.h>
#include <Abilities/PlayerComponent.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

using namespace GameTesting;

namespace
{
// Both players read from pads (source 1) at indices 5 and 6, and no virtual pad is made for them
// here, so the tests that run a creature by hand first switch Control's movement off.
const char* TwoPlayers = R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 5},
                             {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 6}])";

// Records each GM_PLAYER_DIED event in order. The two vectors stay the same length, one entry per
// event.
struct DeathLog
{
  // A missing killer is logged as -1 and a missing damage record as kind -1, so a death nobody
  // caused still shows up in the log.
  void onDied(void*, PlayerDiedArgs* args)
  {
    killers.push_back(args->killer ? args->killer->playerID : -1);
    kinds.push_back(args->damage ? args->damage->kind : -1);
  }
  std::vector<int> killers;
  std::vector<int> kinds;
};

// Only valid while the player has a creature; the entity is null between a death and the next
// spawn.
HealthComponent* HealthOf(PlayerInformation& player)
{
  return player.entity->GetComponent<HealthComponent>();
}

// The blood is laid out in arena units around the creature, not in the creature's own scale, which
// made drops bigger than the creature flung six times as far
TEST(PlayerBleeding, DropsStayCloseAndSmallerThanTheCreature)
{
  GameWorld game;
  game.StartMatch(TwoPlayers);
  PlayerInformation& bo = game.Player(1);
  HealthOf(bo)->ApplyDamage(MakeVerbDamage(5.0f, 0, "shot"));
  // 12 frames of 16 ms, about 0.2 s, long enough for drops to be laid out while the creature is
  // still alive after only 5 damage.
  game.Frames(12, 16);

  const Vector3 centre = bo.entity->GetTransform()->GetWorldPosition();
  const float creatureSize = bo.entity->GetTransform()->GetWorldScale().x;
  int drops = 0;
  for (Entity* entity : game.world->GetEntities(Filter().All<Renderable>()))
  {
    Texture2D* texture = entity->GetComponent<Renderable>()->GetTexture();
    if (!texture || texture->GetName() != "Assets/Art/Player/Blood.png")
      continue;
    ++drops;
    const Vector3 at = entity->GetTransform()->GetWorldPosition();
    EXPECT_LT(Vector2(at.x - centre.x, at.y - centre.y).Length(), 12.0f);
    // Scale is compared in world terms, so a drop that was laid out in the creature's own scale
    // would fail here.
    EXPECT_LT(entity->GetTransform()->GetWorldScale().x, creatureSize / 3.0f);
  }
  // Without this, a run that spawns no blood would pass the loop above with nothing checked.
  EXPECT_GT(drops, 0);
}

TEST(PlayerDeath, ShotDeadBurstsIsCreditedAndRespawnsAfterThreeSeconds)
{
  GameWorld game;
  game.StartMatch(TwoPlayers);
  DeathLog log;
  game.mode->Connect(GM_PLAYER_DIED, &log, &DeathLog::onDied);
  PlayerInformation& bo = game.Player(1);
  Entity* body = bo.entity;

  HealthOf(bo)->ApplyDamage(MakeVerbDamage(40.0f, 0, "shot"));
  // The emitter belongs to the body, so the pointer stays usable after the player record lets go
  // of the entity.
  ParticleEmitter* blood = body->GetComponent<PlayerComponent>()->GetBloodParticles();
  ASSERT_NE(blood, nullptr);
  EXPECT_TRUE(blood->emit);
  // 20 frames of 16 ms is 320 ms, after which the burst of blood from the hit has stopped
  // emitting.
  game.Frames(20, 16);
  EXPECT_FALSE(blood->emit);

  // Killed on the run, it stops where it dies. The run is driven by hand, so Control (which stops
  // a creature whose pad is missing) keeps out of it
  body->GetComponent<PlayerComponent>()->GetAbilities().Get<Control>()->DisableMovement(HoldCause::Debug);
  CharacterController* controller = body->GetComponent<CharacterController>();
  controller->SetDirection(Vector2(0.0f, 1.0f));
  controller->SetMoving(true);
  game.Frames(30, 16);
  ASSERT_GT(body->GetComponent<RigidBody2D>()->GetVelocity().Length(), 10.0f);
  // 40 + 60 reaches the 100 health a creature spawns with, so this second hit kills.
  HealthOf(bo)->ApplyDamage(MakeVerbDamage(60.0f, 0, "popped"));
  // The player record drops its entity at once, but the body kept in body lives on through the
  // fade, so the checks below still read it.
  EXPECT_EQ(bo.entity, nullptr);
  EXPECT_EQ(bo.stats.Get("deaths"), 1);
  EXPECT_EQ(game.Player(0).stats.Get("kills"), 1);
  EXPECT_EQ(log.killers, std::vector<int>{0});
  // The dying creature is a frozen ghost that fades
  EXPECT_TRUE(body->GetComponent<HealthComponent>()->IsInvulnerable());
  EXPECT_TRUE(body->GetComponent<CharacterController>()->IsLocked());
  EXPECT_EQ(body->GetComponent<RigidBody2D>()->GetBodyType(), BodyType::Ghost);
  EXPECT_TRUE(body->GetComponent<PlayerComponent>()->GetAbilities().Get<Control>()->IsDisabled());
  game.Frame(16);
  EXPECT_FLOAT_EQ(body->GetComponent<RigidBody2D>()->GetVelocity().Length(), 0.0f);
  // One frame plus these 61 makes 62 frames, 992 ms after the death, by which the tint's alpha is
  // below 0.6.
  game.Frames(61, 16);
  EXPECT_LT(body->GetComponent<Renderable>()->GetTint().a, 0.6f);

  // Gone after the fade, back at three seconds and not before
  game.Frames(120, 16);
  // 182 frames of 16 ms after the death is 2912 ms, still short of the three-second respawn.
  EXPECT_EQ(bo.entity, nullptr);
  EXPECT_EQ(game.world->GetGroup("players").size(), 1u);
  game.Frames(6, 16);
  // Six more frames bring it to 188 frames, 3008 ms, past three seconds.
  ASSERT_NE(bo.entity, nullptr);
  EXPECT_FLOAT_EQ(HealthOf(bo)->GetHealth(), 100.0f);
  EXPECT_EQ(game.world->GetGroup("players").size(), 2u);
}

TEST(PlayerDeath, TheArenaKillsAfterAShotCreditTheShooter)
{
  GameWorld game;
  // The respawn time is cut to one second so the respawn falls within the frames run below.
  game.StartMatch(TwoPlayers, R"("respawn-time": 1.0)");
  DeathLog log;
  game.mode->Connect(GM_PLAYER_DIED, &log, &DeathLog::onDied);
  PlayerInformation& bo = game.Player(1);
  Entity* body = bo.entity;

  HealthOf(bo)->ApplyDamage(MakeVerbDamage(5.0f, 0, "shot"));
  // The shot beforehand makes player 0 the credited killer even though the arena deals the killing
  // damage.
  HealthOf(bo)->ApplyDamage(std::make_shared<VerbEnvironment>(100.0f, "dissolved"));
  EXPECT_EQ(game.Player(0).stats.Get("kills"), 1);
  EXPECT_EQ(bo.stats.Get("deaths"), 1);
  EXPECT_EQ(bo.stats.Get("envDeaths"), 1);
  EXPECT_EQ(log.killers, std::vector<int>{0});
  EXPECT_EQ(log.kinds, std::vector<int>{DAMAGE_ENVIRONMENT});

  // It falls away: shrinking to nothing in 0.6 s
  game.Frames(22, 16);
  // After 22 frames, 352 ms of the 0.6 s fall, the scale is already under half of 6.
  EXPECT_LT(body->GetTransform()->scale.x, 6.0f * 0.5f);
  game.Frames(41, 16);
  // Frames total 63 after the death, 1008 ms, which is past the one-second respawn time set above.
  EXPECT_NE(bo.entity, nullptr) << "the configured second";
  // Without a shooter nobody is credited
  HealthOf(bo)->ApplyDamage(std::make_shared<VerbEnvironment>(100.0f, "dissolved"));
  // This creature took no shot before dissolving, so the log gets -1 for the killer.
  EXPECT_EQ(log.killers, (std::vector<int>{0, -1}));
}

TEST(PlayerDeath, ThePageHearsOfRespawnsAndHealth)
{
  GameWorld game;
  // Source 0 is a keyboard player. Starting the match already spawns it and sends player-respawn,
  // so the damage afterwards sends only player-health.
  game.StartMatch(R"([{"name": "Ana", "id": 0, "source": 0}])");
  game.Player(0).entity->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(40.0f, 3, "shot"));
  std::vector<std::string> messages;
  std::vector<Json> data;
  for (const auto& [name, message] : game.log.messages)
  {
    messages.push_back(name);
    data.push_back(message);
  }
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages, (std::vector<std::string>{"player-respawn", "player-health"}));
  EXPECT_EQ(data[0]["player"].int_value(), 0);
  EXPECT_EQ(data[1]["player"].int_value(), 0);
  // The health field is a fraction: (100 − 40) / 100 = 0.6. The damage field carries the raw 40.
  EXPECT_NEAR(data[1]["health"].number_value(), 0.6, 1e-6);
  EXPECT_EQ(data[1]["damage"].number_value(), 40.0);
}

TEST(PlayerDeath, ARespawnDueForAPlayerAliveAgainSpawnsNoSecondCreature)
{
  GameWorld game;
  game.StartMatch(TwoPlayers);
  PlayerInformation& bo = game.Player(1);
  HealthOf(bo)->ApplyDamage(std::make_shared<VerbEndGame>());
  ASSERT_EQ(bo.entity, nullptr);
  // The player is spawned by hand while its own respawn is still pending.
  game.playerSystem->Spawn(1);
  Entity* back = bo.entity;
  // 200 frames of 16 ms is 3200 ms, past the default three-second respawn, and the creature must
  // still be the one spawned by hand.
  game.Frames(200, 16);
  EXPECT_EQ(bo.entity, back);
  EXPECT_EQ(game.world->GetGroup("players").size(), 2u);
}

TEST(PlayerDeath, NoDeathLeavesACreatureThatActs)
{
  struct Case
  {
    const char* name;
    std::shared_ptr<DamageInfo> damage;
  };
  // One death by a credited shot and one by the arena, each run in a fresh match.
  const Case cases[] = {{"shot", MakeVerbDamage(100.0f, 0, "shot")},
                        {"fallen", std::make_shared<VerbEnvironment>(100.0f, "dissolved")}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameWorld game;
    game.StartMatch(TwoPlayers);
    PlayerInformation& bo = game.Player(1);
    Entity* body = bo.entity;
    AbilityManager& abilities = body->GetComponent<PlayerComponent>()->GetAbilities();
    // Running by hand, as Control would for a pad that is there
    abilities.Get<Control>()->DisableMovement(HoldCause::Debug);
    CharacterController* controller = body->GetComponent<CharacterController>();
    controller->SetDirection(Vector2(1.0f, 0.0f));
    controller->SetMoving(true);
    // 30 frames of 16 ms lets the controller's ramp build speed, and the ASSERT below checks that
    // it did.
    game.Frames(30, 16);
    ASSERT_GT(body->GetComponent<RigidBody2D>()->GetVelocity().Length(), 10.0f);

    HealthOf(bo)->ApplyDamage(c.damage);
    ASSERT_EQ(bo.entity, nullptr);
    // Whatever it had (its shots too) stops working the moment it dies, and it stops where it is
    for (Ability* ability : abilities.GetAbilities())
      EXPECT_TRUE(!ability || ability->IsDisabled());
    EXPECT_TRUE(controller->IsLocked());
    game.Frame(16);
    // One frame after the death, the locked controller has brought the body to a standstill.
    EXPECT_FLOAT_EQ(body->GetComponent<RigidBody2D>()->GetVelocity().Length(), 0.0f);
  }
}

TEST(PlayerDeath, ACreatureDiesOnceEvenIfItsBodyIsHitAgain)
{
  GameWorld game;
  game.StartMatch(TwoPlayers);
  DeathLog log;
  game.mode->Connect(GM_PLAYER_DIED, &log, &DeathLog::onDied);
  PlayerInformation& bo = game.Player(1);
  Entity* body = bo.entity;
  HealthComponent* health = HealthOf(bo);
  health->ApplyDamage(MakeVerbDamage(100.0f, 0, "shot"));
  ASSERT_EQ(bo.stats.Get("deaths"), 1);
  // Snapshot of the page messages so far, to show that the second hit adds none.
  const std::size_t messages = game.log.messages.size();

  // Something makes the fading body vulnerable again, and it is hit
  health->SetInvulnerable(false);
  health->ApplyDamage(MakeVerbDamage(10.0f, 0, "shot"));
  EXPECT_EQ(bo.stats.Get("deaths"), 1);
  EXPECT_EQ(game.Player(0).stats.Get("kills"), 1);
  EXPECT_EQ(log.killers, std::vector<int>{0});
  EXPECT_EQ(game.log.messages.size(), messages) << "no second death nor a health bar for the dead";
  // Its respawn comes once, as the first death set it
  game.Frames(200, 16);
  ASSERT_NE(bo.entity, nullptr);
  EXPECT_NE(bo.entity, body);
  // Three player-respawn messages: two from spawning both players at the start and one from the
  // single respawn.
  EXPECT_EQ(game.log.Messages("player-respawn").size(), 3u);
}
} // namespace
