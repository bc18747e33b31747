// Shoot and its projectiles, fired from pads on SDL virtual joysticks in a real world with physics

#include "PadMatchTest.h"

#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/Projectile.h>
#include <Abilities/Shoot/Shoot.h>
#include <Combat/DamageComponent.h>
#include <Combat/HealthComponent.h>
#include <Players/PlayerCreatorComponent.h>

#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace GameTesting;

namespace
{
/// Ana on pad 0 at the left facing right, Bo on pad 1 at the right, in a match that allows cheats
class ShootTest : public PadMatchTest
{
protected:
  void SetUp() override
  {
    Start(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0},
              {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1}])",
          R"("cheats": true)");
    Place(Ana(), -40, 0);
    Place(Bo(), 40, 0);
    game.Frame();
  }

  Entity* Ana() { return Creature(0); }
  Entity* Bo() { return Creature(1); }
  /// Ana's right stick
  void Aim(float x, float y) { PadMatchTest::Aim(0, x, y); }
  void Click(SDL_GameControllerButton button) { Button(0, button); }
};

TEST_F(ShootTest, HoldingFireShootsOncePerCooldown)
{
  std::vector<std::uint32_t> shots;
  std::set<std::uint32_t> seen;
  Aim(1, 0);
  for (int frame = 0; frame < 70; ++frame)
  {
    game.Frame(16);
    // Launches, not survivors: a shot may end at Bo in the frame another leaves
    for (Entity* shot : game.world->GetEntities(Filter().All<DamageComponent>()))
      if (seen.insert(shot->GetUniqueID()).second)
        shots.push_back(game.now);
  }
  // The first in the first frame, each later one in the first frame after the 250 ms cooldown
  ASSERT_GE(shots.size(), 4u);
  for (std::size_t i = 1; i < shots.size(); ++i)
  {
    EXPECT_GE(shots[i] - shots[i - 1], 250u);
    EXPECT_LE(shots[i] - shots[i - 1], 272u);
  }
}

TEST_F(ShootTest, AutoShootFiresOnTheTriggerInsteadOfTheStick)
{
  Aim(0.3f, 0);
  game.Frame();
  EXPECT_EQ(Projectiles().size(), 1u);
  game.Frames(20);

  Aim(0, 0);
  Click(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
  EXPECT_EQ(game.Player(0).stats.Get("shoot-auto-toggle"), 1);
  const std::size_t before = game.world->GetEntities(Filter().All<DamageComponent>()).size();
  Aim(0.3f, 0);
  game.Frames(20);
  EXPECT_EQ(game.world->GetEntities(Filter().All<DamageComponent>()).size(), before);
  pads[0].SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Full);
  game.Frame();
  EXPECT_EQ(game.world->GetEntities(Filter().All<DamageComponent>()).size(), before + 1);

  pads[0].SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  Click(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
  EXPECT_EQ(game.Player(0).stats.Get("shoot-auto-toggle"), 0);
}

TEST_F(ShootTest, AShotNeverHurtsItsShooterNorTouchesItsBody)
{
  Aim(1, 0);
  game.Frame();
  Aim(0, 0);
  std::vector<Entity*> shots = Projectiles();
  ASSERT_EQ(shots.size(), 1u);
  Entity* shot = shots[0];
  EXPECT_EQ(shot->GetComponent<PlayerCreatorComponent>()->creator, 0);
  ASSERT_NE(shot->GetComponent<DamageComponent>(), nullptr);
  EXPECT_EQ(shot->GetComponent<DamageComponent>()->Get()->sender, 0);
  EXPECT_FLOAT_EQ(shot->GetComponent<DamageComponent>()->Get()->amount, 5.0f);

  // Ana runs into her own shot
  game.Frames(3);
  const Vector3 at = shot->GetTransform()->GetWorldPosition();
  Place(Ana(), at.x, at.y);
  game.Frames(3);
  EXPECT_FLOAT_EQ(HealthOf(Ana()), 100.0f);
  EXPECT_FALSE(shot->IsDeleting());

  // Her next creature, which the simulation does not know to ignore, is spared as well
  Ana()->GetComponent<HealthComponent>()->ApplyDamage(std::make_shared<VerbEndGame>());
  game.Frames(200);
  ASSERT_NE(Ana(), nullptr);
  Entity* late = CreateProjectile(game.world.get(), game.Player(0), "DefaultProjectile", Vector2(0, 0),
                                  Vector2(0, 0), ProjectileContact::Default);
  late->AddComponent(new DamageComponent(MakeVerbDamage(5.0f, 0, "shot")));
  Place(Ana(), 0, 0);
  game.Frames(3);
  EXPECT_FLOAT_EQ(HealthOf(Ana()), 100.0f);
}

TEST_F(ShootTest, ReflectorsMirrorAShotAndGhostsLetItThrough)
{
  auto obstacle = [&](float x, BodyType type, bool reflects)
  {
    Entity* entity = game.world->CreateEntity();
    entity->GetTransform()->SetPosition(Vector3(x, 30.0f, 0.0f));
    entity->GetTransform()->SetScale(Vector3(3.0f, 3.0f, 1.0f));
    RigidBody2D* body = new RigidBody2D();
    body->AddCollider(new Collider(new Ellipse()));
    body->SetBodyType(type);
    entity->AddComponent(body);
    if (reflects)
      entity->AddToGroup("Reflect");
    return entity;
  };
  obstacle(0.0f, BodyType::Static, true);
  Entity* ghost = obstacle(-40.0f, BodyType::Ghost, false);
  // A lane of its own: shots of one player still bounce off each other
  ghost->GetTransform()->SetPosition(Vector3(-40.0f, -30.0f, 0.0f));
  ghost->GetComponent<RigidBody2D>()->UpdateBounds();

  Entity* mirrored = CreateProjectile(game.world.get(), game.Player(0), "DefaultProjectile", Vector2(100, 0),
                                      Vector2(-20, 30), ProjectileContact::Default);
  Entity* passing = CreateProjectile(game.world.get(), game.Player(0), "DefaultProjectile", Vector2(100, 0),
                                     Vector2(-60, -30), ProjectileContact::Default);
  RigidBody2D* mirroredBody = mirrored->GetComponent<RigidBody2D>();
  RigidBody2D* passingBody = passing->GetComponent<RigidBody2D>();
  game.Frames(30);
  ASSERT_FALSE(mirrored->IsDeleting());
  EXPECT_LT(mirroredBody->GetVelocity().x, 0.0f);
  EXPECT_NEAR(mirroredBody->GetVelocity().Length(), 100.0f, 1.0f);
  ASSERT_FALSE(passing->IsDeleting());
  EXPECT_GT(passing->GetTransform()->GetWorldPosition().x, -20.0f);
  EXPECT_GT(passingBody->GetVelocity().x, 99.0f);
}

TEST_F(ShootTest, ShotsKillCreditTheShooterAndCheatsKillAtOnce)
{
  Aim(1, 0);
  // 20 shots of 5 at 4 a second, and the flight of the last
  game.Frames(450);
  Aim(0, 0);
  game.Frames(5);
  EXPECT_EQ(game.Player(1).stats.Get("deaths"), 1);
  EXPECT_EQ(game.Player(0).stats.Get("kills"), 1);

  // Bo is back; Ana switches cheats on and applies them: one shot is enough
  game.Frames(200);
  ASSERT_NE(Bo(), nullptr);
  Place(Bo(), 40, 0);
  Place(Ana(), -40, 0);
  Click(SDL_CONTROLLER_BUTTON_BACK);
  Click(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(Ana()->GetComponent<PlayerComponent>()->GetAbilities().Get<Shoot>()->damage,
            std::numeric_limits<float>::max());
  Aim(1, 0);
  game.Frames(60);
  Aim(0, 0);
  EXPECT_EQ(game.Player(1).stats.Get("deaths"), 2);
  // D-pad right is also the cheat kill, which counts for Ana herself
  EXPECT_EQ(game.Player(0).stats.Get("kills"), 3);
}

TEST_F(ShootTest, TheArenaFinishingAShotPlayerCreditsTheShooter)
{
  Aim(1, 0);
  game.Frame();
  Aim(0, 0);
  game.Frames(60);
  ASSERT_LT(HealthOf(Bo()), 100.0f);
  Bo()->GetComponent<HealthComponent>()->ApplyDamage(std::make_shared<VerbEnvironment>(200.0f, "dissolved"));
  EXPECT_EQ(game.Player(0).stats.Get("kills"), 1);
  EXPECT_EQ(game.Player(1).stats.Get("envDeaths"), 1);
}
} // namespace
