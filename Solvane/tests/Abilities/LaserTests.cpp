// The laser, fired with the right trigger of a pad on an SDL virtual joystick, in a real world
// with physics: the length of a shot and its cooldown, what the creature may do while it fires,
// the burn per second, reflections, and the drawing of a beam's pieces

#include "PadMatchTest.h"

#include <Abilities/Beam/BeamSegment.h>
#include <Abilities/Laser/Laser.h>
#include <Abilities/Shoot/Shoot.h>
#include <Players/CharacterController.h>
#include <Players/TeamColours.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>

#include <cmath>

using namespace GameTesting;

namespace
{
/// Ana on pad 0 with the laser at the left facing right, Bo on pad 1 at the right
class LaserTest : public PadMatchTest
{
protected:
  void SetUp() override
  {
    Start(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0,
               "abilities": [{"name": "Laser", "mutations": []}]},
              {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1}])");
    Place(Ana(), -40, 0);
    Place(Bo(), 40, 0);
    game.Frame();
  }

  Entity* Ana() { return Creature(0); }
  Entity* Bo() { return Creature(1); }
  Laser* AnasLaser() { return AbilityOf<Laser>(0); }
  Shoot* AnasShoot() { return AbilityOf<Shoot>(0); }
  void Trigger(bool pulled) { pads[0].SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, pulled ? Full : -32768); }

  /// A still circle in the group "Reflect"
  Entity* Reflector(float x, float y, float radius)
  {
    Entity* entity = game.world->CreateEntity();
    entity->GetTransform()->SetPosition(Vector3(x, y, 0.0f));
    entity->GetTransform()->SetScale(Vector3(radius, radius, 1.0f));
    RigidBody2D* body = new RigidBody2D();
    body->AddCollider(new Collider(new Ellipse()));
    body->SetBodyType(BodyType::Static);
    entity->AddComponent(body);
    entity->AddToGroup("Reflect");
    body->UpdateBounds();
    return entity;
  }
};

TEST_F(LaserTest, AFiveSecondHoldFiresThreeSecondsAndNoShotFollowsWithinTen)
{
  Laser* laser = AnasLaser();
  ASSERT_NE(laser, nullptr);
  EXPECT_FALSE(laser->IsUsed());

  Trigger(true);
  const std::uint32_t pulled = game.now;
  std::uint32_t firstFiring = 0;
  std::uint32_t lastFiring = 0;
  float healthAtEnd = 0.0f;
  while (game.now - pulled < 5000)
  {
    game.Frame();
    if (laser->firing)
    {
      firstFiring = firstFiring != 0 ? firstFiring : game.now;
      lastFiring = game.now;
      healthAtEnd = HealthOf(Bo());
    }
  }
  // The first frame that reads the trigger fires; three seconds of beam (to the frame), then
  // nothing for the rest of the hold
  EXPECT_EQ(firstFiring - pulled, 16u);
  EXPECT_GE(lastFiring - firstFiring, 2984u);
  EXPECT_LT(lastFiring - firstFiring, 3000u);
  EXPECT_LT(healthAtEnd, 100.0f);
  EXPECT_FLOAT_EQ(HealthOf(Bo()), healthAtEnd);
  EXPECT_TRUE(laser->IsUsed());
  EXPECT_FLOAT_EQ(laser->width, Laser::FullWidth);
  const ParticleEmitter* burn = laser->GetBurnEmitter()->GetComponent<ParticleEmitter>();
  EXPECT_FALSE(burn->emit);

  // Let go and pull again within the ten seconds: nothing
  Trigger(false);
  game.Frames(60);
  Trigger(true);
  while (game.now - pulled < 9900)
  {
    game.Frame();
    ASSERT_FALSE(laser->firing) << "at " << game.now - pulled << " ms";
  }
  EXPECT_TRUE(laser->IsUsed());
  // Ten seconds from the start of the shot the held trigger fires again
  while (game.now - firstFiring < 10000)
    game.Frame();
  game.Frame();
  EXPECT_TRUE(laser->firing);
}

TEST_F(LaserTest, LettingGoEarlyFreesTheCreatureButShootStaysOffUntilTheShotIsOver)
{
  Laser* laser = AnasLaser();
  CharacterController* controller = Ana()->GetComponent<CharacterController>();
  pads[0].SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -Full);
  Trigger(true);
  const std::uint32_t pulled = game.now;
  game.Frames(60);
  // Firing: held still, whatever the stick says, and no shots
  EXPECT_TRUE(laser->firing);
  EXPECT_TRUE(controller->IsLocked());
  EXPECT_TRUE(AnasShoot()->IsDisabled());
  EXPECT_NEAR(Ana()->GetTransform()->GetWorldPosition().y, 0.0f, 0.01f);

  Trigger(false);
  game.Frame();
  EXPECT_FALSE(laser->firing);
  EXPECT_FALSE(controller->IsLocked());
  EXPECT_TRUE(AnasShoot()->IsDisabled());
  game.Frames(30);
  EXPECT_GT(Ana()->GetTransform()->GetWorldPosition().y, 1.0f);

  while (game.now - pulled < 2980)
  {
    game.Frame();
    ASSERT_TRUE(AnasShoot()->IsDisabled()) << "at " << game.now - pulled << " ms";
  }
  game.Frames(3);
  EXPECT_FALSE(AnasShoot()->IsDisabled());
  EXPECT_FALSE(controller->IsLocked());
}

TEST_F(LaserTest, TheTriggerFiresFromHalfWayDown)
{
  struct Case
  {
    float pulled;
    bool fires;
  };
  const Case cases[] = {{0.4f, false}, {0.6f, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.pulled);
    // A pad's trigger reports its whole travel, -32768 to 32767, as 0 to 1
    pads[0].SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<Sint16>(c.pulled * 65535.0f - 32768.0f));
    game.Frames(3);
    EXPECT_EQ(AnasLaser()->firing, c.fires);
  }
}

TEST_F(LaserTest, TheCheatResetEndsTheCooldownOnlyWithCheatsOn)
{
  Trigger(true);
  game.Frames(3);
  Trigger(false);
  game.Frames(3);
  ASSERT_TRUE(AnasLaser()->IsUsed());
  for (const int cheats : {0, 1})
  {
    SCOPED_TRACE(cheats);
    game.Player(0).stats.Set("cheats-toggle", cheats);
    Button(0, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(AnasLaser()->IsUsed(), cheats == 0);
  }
}

/// Frame lengths in milliseconds
class LaserAtFrameRate : public LaserTest, public ::testing::WithParamInterface<std::uint32_t>
{
};

TEST_P(LaserAtFrameRate, TheBeamBurnsAsMuchASecond)
{
  const std::uint32_t frame = GetParam();
  // About two seconds
  const int frames = static_cast<int>(2000 / frame);
  Trigger(true);
  game.Frames(frames, frame);
  ASSERT_TRUE(AnasLaser()->firing);
  const float seconds = static_cast<float>(static_cast<std::uint32_t>(frames) * frame) / 1000.0f;
  const float lost = 100.0f - HealthOf(Bo());
  // Every frame with the trigger down burns for its own length
  EXPECT_NEAR(lost / seconds, 18.0f, 0.05f);
}

// 60, 144 and 30 frames a second
INSTANTIATE_TEST_SUITE_P(Laser, LaserAtFrameRate, ::testing::Values(16u, 7u, 33u));

TEST_F(LaserTest, AReflectedBeamGoesOnWithWhatIsLeftOfItsRange)
{
  Laser* laser = AnasLaser();
  // The beam along y = 0 meets the circle at (-3√3, 0), where the normal is (-√3/2, -1/2)
  Reflector(0.0f, 3.0f, 6.0f);
  laser->range = 60.0f;
  Trigger(true);
  game.Frames(3);
  const std::vector<Vector2>& points = laser->GetBeamPoints();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[0].x, -34.0f, 0.01f);
  EXPECT_NEAR(points[1].x, -3.0f * std::sqrt(3.0f), 0.01f);
  EXPECT_NEAR(points[1].y, 0.0f, 0.01f);
  const Vector2 second = points[2] - points[1];
  EXPECT_NEAR(second.x / second.Length(), -0.5f, 0.01f);
  EXPECT_NEAR(second.y / second.Length(), -std::sqrt(3.0f) / 2.0f, 0.01f);
  EXPECT_NEAR((points[1] - points[0]).Length() + second.Length(), 60.0f, 0.01f);
  // The burn shows where the beam first strikes
  const Vector3& burn = laser->GetBurnEmitter()->GetTransform()->GetWorldPosition();
  EXPECT_NEAR(burn.x, points[1].x, 0.01f);
  EXPECT_TRUE(laser->GetBurnEmitter()->GetComponent<ParticleEmitter>()->emit);
}

TEST_F(LaserTest, ABeamBetweenTwoMirrorsPassesEachOnlyOnce)
{
  // Head on: back from the first mirror through Ana, forward from the second through the first
  // (met already) to Bo
  Reflector(-10.0f, 0.0f, 3.0f);
  Reflector(-70.0f, 0.0f, 3.0f);
  Trigger(true);
  game.Frames(3);
  const std::vector<Vector2>& points = AnasLaser()->GetBeamPoints();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_NEAR(points[1].x, -13.0f, 0.01f);
  EXPECT_NEAR(points[2].x, -67.0f, 0.01f);
  const float boEdge = Bo()->GetTransform()->GetWorldPosition().x - 6.0f * 0.85f;
  EXPECT_NEAR(points[3].x, boEdge, 0.1f);
  EXPECT_LT(HealthOf(Bo()), 100.0f);
  // Twice across its owner, who it never touches
  EXPECT_FLOAT_EQ(HealthOf(Ana()), 100.0f);
}

TEST_F(LaserTest, TheBeamRunsThroughItsOwnerToTheWall)
{
  Reflector(-10.0f, 0.0f, 3.0f);
  Place(Bo(), 60, 40);
  Trigger(true);
  game.Frames(30);
  const std::vector<Vector2>& points = AnasLaser()->GetBeamPoints();
  ASSERT_EQ(points.size(), 3u);
  // The proving arena's left wall is 8 thick around x = -114
  EXPECT_NEAR(points[2].x, -110.0f, 0.1f);
  EXPECT_FLOAT_EQ(HealthOf(Ana()), 100.0f);
  EXPECT_FLOAT_EQ(HealthOf(Bo()), 100.0f);
}

TEST_F(LaserTest, TheBeamPassesOverGhostsToItsTarget)
{
  // A pool's or a zone's kind of body: it reports contacts and blocks nothing
  Entity* ghost = game.world->CreateEntity();
  ghost->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
  ghost->GetTransform()->SetScale(Vector3(10.0f, 10.0f, 1.0f));
  RigidBody2D* body = new RigidBody2D();
  body->AddCollider(new Collider(new Ellipse()));
  body->SetBodyType(BodyType::Ghost);
  ghost->AddComponent(body);
  body->UpdateBounds();
  Trigger(true);
  game.Frames(10);
  const std::vector<Vector2>& points = AnasLaser()->GetBeamPoints();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_GT(points[1].x, 30.0f);
  EXPECT_LT(HealthOf(Bo()), 100.0f);
}

TEST_F(LaserTest, TheBeamNarrowsInTheTeamColour)
{
  Laser* laser = AnasLaser();
  Trigger(true);
  game.Frame();
  const std::uint32_t pulled = game.now;
  while (game.now - pulled < 1500)
    game.Frame();
  EXPECT_NEAR(laser->width, Laser::FullWidth * 0.5f, 0.02f);
  // The pieces of the latest cast: tinted for team 0, as wide as the beam is now
  std::size_t pieces = 0;
  for (Entity* entity : game.world->GetEntities(Filter().All<Renderable>()))
  {
    const Renderable* renderable = entity->GetComponent<Renderable>();
    const Transform* transform = entity->GetTransform();
    if (entity->IsDeleting() || std::fabs(transform->scale.y - laser->width) > 1e-4f)
      continue;
    ++pieces;
    const Color team = GetTeamColour(0);
    EXPECT_FLOAT_EQ(renderable->GetTint().r, team.r);
    EXPECT_FLOAT_EQ(renderable->GetTint().g, team.g);
    EXPECT_FLOAT_EQ(renderable->GetTint().b, team.b);
  }
  EXPECT_EQ(pieces, 3u);
}

TEST(BeamSegment, ThreePiecesSpanTheSegmentAndFadeAway)
{
  GameWorld game;
  game.Frame();
  const Color colour(0.2f, 0.4f, 0.6f, 1.0f);
  const std::size_t before = game.world->GetEntities(Filter().All<Renderable>()).size();
  DrawBeamSegment(game.world.get(), Vector2(10, 0), Vector2(10, 20), 1.5f, colour, TimeSpan(100));
  std::vector<Entity*> pieces;
  for (Entity* entity : game.world->GetEntities(Filter().All<Renderable>()))
    pieces.push_back(entity);
  ASSERT_EQ(pieces.size(), before + 3);
  pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(before));

  struct Expected
  {
    Vector2 position;
    Vector2 scale;
  };
  // Start, middle, end: the caps centred on the ends, the middle stretched between them
  const Expected expected[] = {{{10, 0}, {1.5f, 1.5f}}, {{10, 10}, {8.5f, 1.5f}}, {{10, 20}, {1.5f, 1.5f}}};
  for (std::size_t i = 0; i < 3; ++i)
  {
    const Transform* transform = pieces[i]->GetTransform();
    EXPECT_NEAR(transform->GetWorldPosition().x, expected[i].position.x, 1e-4f) << i;
    EXPECT_NEAR(transform->GetWorldPosition().y, expected[i].position.y, 1e-4f) << i;
    EXPECT_NEAR(transform->scale.x, expected[i].scale.x, 1e-4f) << i;
    EXPECT_NEAR(transform->scale.y, expected[i].scale.y, 1e-4f) << i;
    EXPECT_NEAR(transform->rotation.z, 3.14159265f / 2.0f, 1e-4f) << i;
    EXPECT_FLOAT_EQ(pieces[i]->GetComponent<Renderable>()->GetTint().b, 0.6f);
  }

  game.Frames(3);
  for (Entity* piece : pieces)
  {
    const Color tint = piece->GetComponent<Renderable>()->GetTint();
    EXPECT_LT(tint.a, 1.0f);
    EXPECT_GT(tint.a, 0.0f);
    EXPECT_FLOAT_EQ(tint.g, 0.4f);
  }
  const std::uint32_t ids[] = {pieces[0]->GetUniqueID(), pieces[1]->GetUniqueID(), pieces[2]->GetUniqueID()};
  game.Frames(8);
  for (std::uint32_t id : ids)
  {
    const Entity* piece = game.world->GetEntityUnique(id);
    EXPECT_TRUE(piece == nullptr || piece->IsDeleting());
  }
}
} // namespace
