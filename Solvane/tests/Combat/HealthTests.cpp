// Health, damage records and their kill-message templates

#include "GameTestSupport.h"

#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace GameTesting;

namespace
{
// Records each damage and death signal as text, with the amount cut to an int, e.g. 30.7 is logged
// as "damaged 30".
struct HealthLog
{
  explicit HealthLog(HealthComponent& health)
  {
    health.Connect(HEALTH_DAMAGED, this, &HealthLog::onDamaged);
    health.Connect(HEALTH_DIED, this, &HealthLog::onDied);
  }
  void onDamaged(void*, HealthEventArgs* args)
  {
    events.push_back("damaged " + std::to_string(int(args->amount)));
  }
  void onDied(void*, HealthEventArgs* args) { events.push_back("died " + std::to_string(int(args->amount))); }
  std::vector<std::string> events;
};

class HealthTest : public ::testing::Test
{
protected:
  // Each call makes a new entity, so the cases never share health. The "max" member is set through
  // reflection before the component joins the entity.
  HealthComponent& Health(float max = 100.0f)
  {
    Entity* entity = game.world->CreateEntity();
    std::string error;
    auto* health = static_cast<HealthComponent*>(ComponentRegistrar::Instantiate("HealthComponent"));
    ComponentRegistrar::Reflect(health->GetTypeID()).FindMember("max")->Deserialize(Json(max), *health);
    entity->AddComponent(health);
    return *health;
  }

  GameWorld game;
};

TEST_F(HealthTest, HitsChangeHealthAndTellOfIt)
{
  struct Case
  {
    const char* name;
    float max;
    std::vector<float> hits;
    float health;
    std::vector<std::string> events;
  };
  // Worked cases: 70 healed by 50 stops at 100, yet the event keeps -50. With max 150 the health
  // starts at 100, so -80 reaches 150 and a 20 hit then leaves 130. At 100 the health hits 0 and
  // dies; a further 5 leaves -5 and dies again.
  const Case cases[] = {
      {"a zero amount is silent", 100, {0}, 100, {}},
      {"a hit", 100, {30}, 70, {"damaged 30"}},
      {"healing stops at the maximum", 100, {30, -50}, 100, {"damaged 30", "damaged -50"}},
      // "max" does not set the starting health: healing takes it there
      {"a larger maximum is reached by healing", 150, {-80, 20}, 130, {"damaged -80", "damaged 20"}},
      {"death, and again on every later hit",
       100,
       {100, 5},
       -5,
       {"damaged 100", "died 100", "damaged 5", "died 5"}},
  };
  for (const Case& c : cases)
  {
    HealthComponent& health = Health(c.max);
    HealthLog log(health);
    for (float amount : c.hits)
      health.ApplyDamage(MakeVerbDamage(amount, 1, "shot"));
    EXPECT_FLOAT_EQ(health.GetHealth(), c.health) << c.name;
    EXPECT_EQ(log.events, c.events) << c.name;
  }
}

TEST_F(HealthTest, EveryRecordIsRememberedByKindEvenWhenItChangesNothing)
{
  HealthComponent& health = Health();
  HealthLog log(health);
  // Even a zero hit is kept as the last player record, though it sends no event.
  auto zero = MakeVerbDamage(0.0f, 2, "shot");
  health.ApplyDamage(zero);
  EXPECT_EQ(health.GetLastDamage(DAMAGE_PLAYER), zero);

  // While invulnerable, ApplyDamage returns the unchanged 100, but each record is still kept under
  // its own kind.
  health.SetInvulnerable(true);
  auto blocked = MakeVerbDamage(50.0f, 3, "shot");
  auto hazard = std::make_shared<VerbEnvironment>(50.0f, "dissolved");
  EXPECT_FLOAT_EQ(health.ApplyDamage(blocked), 100.0f);
  EXPECT_FLOAT_EQ(health.ApplyDamage(hazard), 100.0f);
  EXPECT_EQ(health.GetLastDamage(DAMAGE_PLAYER), blocked);
  EXPECT_EQ(health.GetLastDamage(DAMAGE_ENVIRONMENT), hazard);
  // No record of this kind was ever applied, so the lookup gives null.
  EXPECT_EQ(health.GetLastDamage(DAMAGE_END_GAME), nullptr);
  EXPECT_TRUE(log.events.empty());
  EXPECT_FLOAT_EQ(health.ApplyDamage(nullptr), 100.0f);
}

TEST_F(HealthTest, ModifiersRunInOrderAfterTheZeroTest)
{
  HealthComponent& health = Health();
  HealthLog log(health);
  // Modifiers run in the order they were added. For a 10 hit, doubling gives 20, then +1 gives 21,
  // leaving 79.
  const int doubled = health.AddDamageModifier([](float d) { return d * 2.0f; });
  health.AddDamageModifier([](float d) { return d + 1.0f; });
  health.ApplyDamage(MakeVerbDamage(10.0f, 1, "shot"));
  EXPECT_FLOAT_EQ(health.GetHealth(), 79.0f); // (10 × 2) + 1, not (10 + 1) × 2

  health.RemoveDamageModifier(doubled);
  // With doubling gone, 10 + 1 = 11 is then absorbed to 0. The event still fires and health stays
  // at 79.
  const int absorbs = health.AddDamageModifier([](float) { return 0.0f; });
  health.ApplyDamage(MakeVerbDamage(10.0f, 1, "shot"));
  // An absorbed hit is still a hit
  EXPECT_EQ(log.events, (std::vector<std::string>{"damaged 21", "damaged 0"}));
  EXPECT_FLOAT_EQ(health.GetHealth(), 79.0f);
  // Ids are never handed out twice
  EXPECT_EQ(absorbs, 2);
}

TEST_F(HealthTest, ModifiersMayAddAndRemoveModifiersDuringAHit)
{
  // A one-shot shield that gives way to a lasting one, and a halving that ends a later bonus
  HealthComponent& health = Health();
  // Both ids start at -1 and are captured by reference, so each lambda sees the id assigned after
  // it was created.
  int oneShot = -1;
  int bonus = -1;
  oneShot = health.AddDamageModifier(
      [&](float d)
      {
        health.RemoveDamageModifier(oneShot);
        health.AddDamageModifier([](float later) { return later - 1.0f; });
        return d * 0.5f;
      });
  health.AddDamageModifier(
      [&](float d)
      {
        health.RemoveDamageModifier(bonus);
        return d;
      });
  bonus = health.AddDamageModifier([](float d) { return d + 100.0f; });

  // Removed during the hit, the bonus no longer applies; the new modifier waits for the next hit
  health.ApplyDamage(MakeVerbDamage(20.0f, 1, "shot"));
  // First hit of 20: the one-shot halves it to 10, removes itself and appends -1. The next
  // modifier drops the bonus before it runs, so 10 is taken and 90 remains.
  EXPECT_FLOAT_EQ(health.GetHealth(), 90.0f);
  health.ApplyDamage(MakeVerbDamage(20.0f, 1, "shot"));
  // Second hit of 20: the one-shot and the bonus are gone and the appended -1 gives 19, so 90 - 19
  // = 71.
  EXPECT_FLOAT_EQ(health.GetHealth(), 71.0f);
}

TEST_F(HealthTest, AHealIsNobodysDamage)
{
  HealthComponent& health = Health();
  HealthLog log(health);
  auto shot = MakeVerbDamage(50.0f, 2, "shot");
  health.ApplyDamage(shot);
  health.AddDamageModifier([](float) { return 0.0f; });
  // Up to the maximum and no further, untouched by modifiers, told with its (negative) amount
  EXPECT_FLOAT_EQ(health.Heal(1000.0f), 100.0f);
  EXPECT_EQ(health.GetLastDamage(DAMAGE_PLAYER), shot);
  EXPECT_EQ(log.events, (std::vector<std::string>{"damaged 50", "damaged -50"}));
  // Nothing to heal, or dead and invulnerable: silent
  health.Heal(10.0f);
  health.SetInvulnerable(true);
  health.Heal(10.0f);
  EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(HealthTest, TheEndOfTheGameKillsThroughAnyShield)
{
  HealthComponent& health = Health();
  HealthLog log(health);
  health.AddDamageModifier([](float d) { return d * 0.5f; });
  // The end-game record carries the float maximum. Halved, it is still far above 100, so the death
  // follows the damage event.
  health.ApplyDamage(std::make_shared<VerbEndGame>());
  EXPECT_LE(health.GetHealth(), 0.0f);
  ASSERT_EQ(log.events.size(), 2u);
  // Only the "died" prefix is checked, not the amount text.
  EXPECT_EQ(log.events[1].rfind("died", 0), 0u);
}

TEST(DamageInfo, KillMessageTemplates)
{
  const std::pair<std::shared_ptr<DamageInfo>, std::string> cases[] = {
      {std::make_shared<DamageInfo>(1.0f, DAMAGE_PLAYER, 0), "{reciever} was killed."},
      {MakeVerbDamage(5.0f, 3, "popped"), "{sender} popped {reciever}"},
      {std::make_shared<VerbEnvironment>(5.0f, "dissolved"), "dissolved {reciever}"},
      {std::make_shared<VerbEndGame>(), "{reciever} your genepool has been eradicated!"},
      {std::make_shared<CheatDeathInfo>(2), "{sender} cheated"},
  };
  for (const auto& [record, message] : cases)
    EXPECT_EQ(record->GetMessage(), message);

  // The end-game record uses the largest float as its amount. The cheat record is a zero-amount
  // player record whose sender is the id it was built with.
  const VerbEndGame end;
  EXPECT_EQ(end.amount, std::numeric_limits<float>::max());
  EXPECT_EQ(end.kind, DAMAGE_END_GAME);
  const CheatDeathInfo cheat(4);
  EXPECT_EQ(cheat.kind, DAMAGE_PLAYER);
  EXPECT_EQ(cheat.sender, 4);
  EXPECT_EQ(cheat.amount, 0.0f);
}
} // namespace
