// Poison in a real world with physics: the pool's ticks on the players inside and its mutations,
// the trail's patches and their contagion, and the cooldown, used from a pad on an SDL virtual
// joystick where the button matters

#include "PadMatchTest.h"

#include <Abilities/Poison/InfectedComponent.h>
#include <Abilities/Poison/Poison.h>
#include <Abilities/Poison/PoisonPool.h>
#include <Players/CharacterController.h>
#include <Players/TeamColours.h>

#include <Velmor/Graphics/Renderable.h>

#include <algorithm>
#include <set>
#include <string>

using namespace GameTesting;

namespace
{
/// Ana (pad 0) with Poison and the given mutations at (-60, 0) facing right, so her pool lies
/// around (-51, 0); Bo and Cy out of the way at the right
class PoisonTest : public PadMatchTest
{
protected:
  void StartWith(const std::string& mutations)
  {
    Start(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0,
               "abilities": [{"name": "Poison", "mutations": [)" +
          mutations + R"(]}]},
              {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1},
              {"name": "Cy", "id": 2, "source": 1, "gamepadIndex": 2}])");
    Place(Ana(), -60, 0);
    Away(Bo());
    Place(Cy(), 80, -40);
    game.Frame();
  }

  Entity* Ana() { return Creature(0); }
  Entity* Bo() { return Creature(1); }
  Entity* Cy() { return Creature(2); }
  Poison* AnasPoison() { return AbilityOf<Poison>(0); }
  void Away(Entity* entity) { Place(entity, 80, 40); }

  /// Drops the pool and lets it grow to its full size
  void DropPool()
  {
    AnasPoison()->Use();
    game.Frames(60);
    ASSERT_NE(AnasPoison()->GetPool(), nullptr);
  }
  /// Runs whole frames for at least that long
  void RunFor(std::uint32_t milliseconds) { RunUntil(game.now + milliseconds); }
  void RunUntil(std::uint32_t time)
  {
    while (game.now < time)
      game.Frame();
  }

  std::vector<Entity*> Patches()
  {
    std::vector<Entity*> found;
    for (Entity* entity : game.world->GetEntities(Filter().All<PoisonPatch>()))
      if (!entity->IsDeleting())
        found.push_back(entity);
    return found;
  }
};

TEST_F(PoisonTest, APoolHurtsFromTheMomentOfEnteringUntilLeaving)
{
  StartWith("");
  DropPool();
  Entity* pool = AnasPoison()->GetPool();
  const Vector3& centre = pool->GetTransform()->GetWorldPosition();
  EXPECT_NEAR(centre.x, -51.0f, 0.01f);
  EXPECT_NEAR(pool->GetTransform()->scale.x, 30.0f, 0.01f);
  EXPECT_EQ(pool->GetComponent<PlayerCreatorComponent>()->creator, 0);
  const Color tint = pool->GetComponent<Renderable>()->GetTint();
  EXPECT_FLOAT_EQ(tint.a, 0.5f);
  EXPECT_FLOAT_EQ(tint.g, GetTeamColour(0).g);

  // Bo walks in: a tick every half second from then on
  Place(Bo(), -51, 12);
  game.Frame();
  EXPECT_EQ(pool->GetComponent<PoisonPool>()->GetInsideCount(), 1u);
  RunFor(480);
  EXPECT_FLOAT_EQ(HealthOf(Bo()), 100.0f);
  RunFor(40);
  EXPECT_FLOAT_EQ(HealthOf(Bo()), 98.0f);
  // A repeating timer starts its next wait in the frame it fires: 16 ms frames tick every 512 ms
  RunFor(1100);
  EXPECT_FLOAT_EQ(HealthOf(Bo()), 94.0f);
  EXPECT_EQ(Bo()->GetComponent<HealthComponent>()->GetLastDamage(DAMAGE_PLAYER)->sender, 0);

  // Out again: not one more tick
  Away(Bo());
  game.Frame();
  EXPECT_EQ(pool->GetComponent<PoisonPool>()->GetInsideCount(), 0u);
  RunFor(2000);
  EXPECT_FLOAT_EQ(HealthOf(Bo()), 94.0f);
  // Ana stood in her own pool throughout
  EXPECT_FLOAT_EQ(HealthOf(Ana()), 100.0f);

  // The pool shrinks away after its five seconds
  RunFor(2000);
  EXPECT_EQ(AnasPoison()->GetPool(), nullptr);
}

TEST_F(PoisonTest, BuffHealsOnlyTheOwnerAndNoHigherThanTheMaximum)
{
  StartWith(R"("Buff")");
  Ana()->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(5.0f, 1, "shot"));
  DropPool();
  Place(Bo(), -51, 14);
  game.Frame();
  RunFor(1600);
  // Three ticks: Ana 95 + 6, held at 100; Bo 100 - 6
  EXPECT_FLOAT_EQ(HealthOf(Ana()), 100.0f);
  EXPECT_FLOAT_EQ(HealthOf(Bo()), 94.0f);
  // A heal is nobody's damage: Bo keeps the credit for his shot
  EXPECT_EQ(Ana()->GetComponent<HealthComponent>()->GetLastDamage(DAMAGE_PLAYER)->sender, 1);
}

TEST_F(PoisonTest, MarkKeepsHurtingSixTimesAfterLeaving)
{
  StartWith(R"("Mark")");
  DropPool();
  Place(Bo(), -51, 12);
  game.Frame();
  RunFor(600);
  EXPECT_FLOAT_EQ(HealthOf(Bo()), 98.0f);
  Away(Bo());
  game.Frame();

  // Every three seconds from leaving, six times
  const std::uint32_t left = game.now;
  for (int tick = 1; tick <= 6; ++tick)
  {
    const std::uint32_t due = left + 3000u * static_cast<std::uint32_t>(tick);
    RunUntil(due - 100);
    EXPECT_FLOAT_EQ(HealthOf(Bo()), 98.0f - 2.0f * static_cast<float>(tick - 1)) << tick;
    RunUntil(due + 100);
    EXPECT_FLOAT_EQ(HealthOf(Bo()), 98.0f - 2.0f * static_cast<float>(tick)) << tick;
  }
  RunFor(6000);
  EXPECT_FLOAT_EQ(HealthOf(Bo()), 86.0f);
  EXPECT_EQ(Bo()->GetComponent<HealthComponent>()->GetLastDamage(DAMAGE_PLAYER)->sender, 0);
}

TEST_F(PoisonTest, SlowHoldsTheVictimBackForAWhileAfterEntering)
{
  StartWith(R"("Slow")");
  CharacterController* controller = Bo()->GetComponent<CharacterController>();
  const float base = controller->GetBaseVelCap();
  DropPool();
  Place(Bo(), -51, 12);
  game.Frame();
  EXPECT_FLOAT_EQ(controller->GetVelCap(), base / 2.5f);
  RunFor(1600);
  EXPECT_FLOAT_EQ(controller->GetVelCap(), base);

  // Out and in again: slowed, and leaving frees at once
  Away(Bo());
  game.Frame();
  Place(Bo(), -51, 12);
  game.Frame();
  EXPECT_FLOAT_EQ(controller->GetVelCap(), base / 2.5f);
  Away(Bo());
  game.Frame();
  EXPECT_FLOAT_EQ(controller->GetVelCap(), base);
}

TEST_F(PoisonTest, ContagionPassesOnByContactButNeverToTheOwner)
{
  StartWith(R"("Contagion")");
  AnasPoison()->Use();
  // The first patch, where Ana stands; then she leaves it for Bo
  RunFor(110);
  std::vector<Entity*> patches = Patches();
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_FALSE(Ana()->HasComponent<InfectedComponent>());
  const Vector3 at = patches[0]->GetTransform()->GetWorldPosition();
  Place(Ana(), -80, 40);
  Place(Bo(), at.x, at.y);
  game.Frame();
  ASSERT_TRUE(Bo()->HasComponent<InfectedComponent>());
  EXPECT_EQ(Bo()->GetComponent<InfectedComponent>()->creator, 0);
  EXPECT_NEAR(HealthOf(Bo()), 99.9f, 1e-4f);

  // Bo touches Cy, who catches it, and Ana, who does not
  Place(Cy(), at.x + 8.0f, at.y);
  game.Frames(3);

  EXPECT_TRUE(Cy()->HasComponent<InfectedComponent>());
  Place(Ana(), at.x - 8.0f, at.y);
  game.Frames(3);
  EXPECT_FALSE(Ana()->HasComponent<InfectedComponent>());
  // Nor does her own trail touch her while she lays it
  RunFor(1000);
  EXPECT_FALSE(Ana()->HasComponent<InfectedComponent>());
  EXPECT_FLOAT_EQ(HealthOf(Ana()), 100.0f);
}

TEST_F(PoisonTest, ATrailLaysFiftyPatchesThatLastOnlyAWhile)
{
  StartWith(R"("Trail")");
  AnasPoison()->Use();
  std::set<std::uint32_t> seen;
  std::size_t most = 0;
  for (int frame = 0; frame < 500; ++frame)
  {
    game.Frame();
    const std::vector<Entity*> patches = Patches();
    most = std::max(most, patches.size());
    for (Entity* patch : patches)
      seen.insert(patch->GetUniqueID());
  }
  EXPECT_EQ(seen.size(), 50u);
  // A patch about every tenth of a second, each lasting 1.4 seconds
  EXPECT_GE(most, 12u);
  EXPECT_LE(most, 15u);
  EXPECT_TRUE(Patches().empty());
  EXPECT_FLOAT_EQ(HealthOf(Ana()), 100.0f);
}

TEST_F(PoisonTest, TheCheatResetEndsTheCooldownOnlyWithCheatsOn)
{
  StartWith("");
  Button(0, SDL_CONTROLLER_BUTTON_Y);
  ASSERT_FALSE(AnasPoison()->IsReady());
  for (const int cheats : {0, 1})
  {
    SCOPED_TRACE(cheats);
    game.Player(0).stats.Set("cheats-toggle", cheats);
    Button(0, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(AnasPoison()->IsReady(), cheats == 1);
  }
}

/// A pool and a trail
class PoisonCooldown : public PoisonTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(PoisonCooldown, UsingItAgainWithinEightSecondsDoesNothing)
{
  StartWith(GetParam());
  auto made = [&] { return game.world->GetEntities(Filter().All<PlayerCreatorComponent>()).size(); };
  const std::uint32_t used = game.now;
  Button(0, SDL_CONTROLLER_BUTTON_Y);
  EXPECT_FALSE(AnasPoison()->IsReady());
  RunFor(400);
  ASSERT_GT(made(), 0u);
  RunUntil(used + 7000);
  const std::size_t before = made();
  Button(0, SDL_CONTROLLER_BUTTON_Y);
  RunFor(400);
  // Nothing new: a pool's count is steady, a trail's last patches are fading
  EXPECT_LE(made(), before);
  RunUntil(used + 7950);
  EXPECT_FALSE(AnasPoison()->IsReady());
  RunUntil(used + 8100);
  EXPECT_TRUE(AnasPoison()->IsReady());
  const std::size_t later = made();
  Button(0, SDL_CONTROLLER_BUTTON_Y);
  RunFor(400);
  EXPECT_GT(made(), later);
}

INSTANTIATE_TEST_SUITE_P(Poison, PoisonCooldown, ::testing::Values("", R"("Trail")"));
} // namespace
