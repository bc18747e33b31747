// Synapsis, fired with the left trigger of a pad on an SDL virtual joystick in a real world with
// physics: how a chain runs, the cooldown, what each mutation adds, and the drawing of the arcs;
// and Stab, which does nothing

#include "PadMatchTest.h"

#include <Abilities/Beam/Arc.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Abilities/Shoot/Shoot.h>
#include <Abilities/Stab/Stab.h>
#include <Abilities/Synapsis/Synapsis.h>
#include <Combat/DamageInfo.h>
#include <Players/CharacterController.h>
#include <Players/TeamColours.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace GameTesting;

namespace
{
/// Ana (0) on pad 0 holds Synapsis with the mutations a test gives; the victims (1, 2, ...) stand
/// where a test puts them
class SynapsisTest : public PadMatchTest
{
protected:
  void StartWith(const std::string& mutations, int victims)
  {
    static const char* names[] = {"Bo", "Cy", "Di", "Ed", "Flo"};
    std::string players = R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0,
                               "abilities": [{"name": "Synapsis", "mutations": [)" +
                          mutations + "]}]}";
    for (int id = 1; id <= victims; ++id)
      players += R"(, {"name": ")" + std::string(names[id - 1]) + R"(", "id": )" + std::to_string(id) +
                 R"(, "source": 1, "gamepadIndex": )" + std::to_string(id) + "}";
    Start(players + "]", R"("cheats": true)");
  }

  Entity* Ana() { return Creature(0); }
  Synapsis* Ability() { return AbilityOf<Synapsis>(0); }
  /// Ana's left trigger, all the way or let go
  void Trigger(bool pulled) { pads[0].SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, pulled ? Full : -32768); }
  void Fire()
  {
    Trigger(true);
    game.Frame();
    Trigger(false);
    game.Frame();
  }
  /// Frames until the creature has lost health (at most two seconds); false if it never does
  bool UntilHurt(Entity* creature)
  {
    for (int frame = 0; frame < 125; ++frame)
    {
      if (HealthOf(creature) < 100.0f)
        return true;
      game.Frame();
    }
    return false;
  }
  void For(std::uint32_t milliseconds)
  {
    const std::uint32_t until = game.now + milliseconds;
    while (game.now < until)
      game.Frame();
  }
  float Cap(Entity* creature) { return creature->GetComponent<CharacterController>()->GetVelCap(); }
};

struct ChainCase
{
  const char* name;
  const char* mutations;
  /// x of each victim on Ana's line, or a point off it
  std::vector<Vector2> victims;
  /// Ana's, then each victim's
  std::vector<float> health;
  /// The most times the chain had reached the first victim at the end of a frame (0 when it ends
  /// in the frame it starts, with nowhere to jump)
  int firstCount;
};

void PrintTo(const ChainCase& c, std::ostream* out)
{
  *out << c.name;
}

class SynapsisChain : public SynapsisTest, public ::testing::WithParamInterface<ChainCase>
{
};

TEST_P(SynapsisChain, TheProjectileHeadsAChainOfAtMostTwoJumps)
{
  const ChainCase& c = GetParam();
  StartWith(c.mutations, static_cast<int>(c.victims.size()));
  // Ana faces the first victim, 40 away: nearer to it than anyone else, and never a candidate
  PlaceStill(Ana(), -100, 0);
  for (std::size_t i = 0; i < c.victims.size(); ++i)
    PlaceStill(Creature(static_cast<int>(i) + 1), c.victims[i].x, c.victims[i].y);
  game.Frame();

  Fire();
  Entity* first = Creature(1);
  ASSERT_TRUE(UntilHurt(first));
  int firstCount = 0;
  for (int frame = 0; frame < 30; ++frame)
  {
    firstCount = std::max(firstCount, Ability()->GetHitCount(first->GetUniqueID()));
    game.Frame();
  }
  EXPECT_FALSE(Ability()->IsChainRunning());
  EXPECT_EQ(firstCount, c.firstCount);
  for (std::size_t id = 0; id < c.health.size(); ++id)
    EXPECT_NEAR(HealthOf(Creature(static_cast<int>(id))), c.health[id], 1e-3f) << "player " << id;
}

INSTANTIATE_TEST_SUITE_P(
    Synapsis, SynapsisChain,
    ::testing::Values(
        // B 50 from A, C 45 from B, D 40 from C: D is near enough, but two jumps are all there is
        ChainCase{"Line", "", {{-60, 0}, {-10, 0}, {35, 0}, {75, 0}}, {100, 90, 97.9f, 97.9f, 100}, 1},
        // From B the nearest one left is A, reached once so far: it may be reached once more
        ChainCase{"Bounce", "", {{-60, 0}, {-30, 0}}, {100, 87.9f, 97.9f}, 2},
        // Ana is 40 from A, but a chain never comes back to its owner
        ChainCase{"Alone", "", {{-60, 0}}, {100, 90}, 0},
        ChainCase{"Enlarge", R"("Enlarge")", {{-60, 0}, {-30, 0}}, {100, 84.06f, 97.06f}, 2},
        // Each zap pulses 1 into everyone within 15 of the zapped, the zapped too: B and E, 12
        // apart, each take 2.1 and both pulses; A, out of reach of both, only the projectile
        ChainCase{"AOE", R"("AOE")", {{-60, 0}, {-10, 0}, {-10, 12}}, {100, 90, 95.9f, 95.9f}, 1}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(SynapsisTest, AChainPassesOverADyingCreature)
{
  StartWith("", 3);
  PlaceStill(Ana(), -100, 0);
  PlaceStill(Creature(1), -60, 0);
  PlaceStill(Creature(2), -60, 30);
  PlaceStill(Creature(3), -60, -50);
  game.Frame();
  // B dies (its body lingers a while as it fades) before the projectile reaches A
  Entity* dying = Creature(2);
  dying->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(1000.0f, 3, "shot"));
  Fire();
  ASSERT_TRUE(UntilHurt(Creature(1)));
  game.Frames(5);
  EXPECT_NEAR(HealthOf(Creature(3)), 97.9f, 1e-3f);
}

TEST_F(SynapsisTest, AProjectileThatFirstMeetsAReflectorStartsNoChain)
{
  StartWith("", 2);
  // Head on into a reflector, straight back through Ana (whom it never touches) into A, with B
  // near A
  PlaceStill(Ana(), -40, 0);
  PlaceStill(Creature(1), -80, 0);
  PlaceStill(Creature(2), -80, 40);
  Entity* reflector = game.world->CreateEntity();
  reflector->GetTransform()->SetPosition(Vector3(-10.0f, 0.0f, 0.0f));
  reflector->GetTransform()->SetScale(Vector3(3.0f, 3.0f, 1.0f));
  RigidBody2D* body = new RigidBody2D();
  body->AddCollider(new Collider(new Ellipse()));
  body->SetBodyType(BodyType::Static);
  reflector->AddComponent(body);
  reflector->AddToGroup("Reflect");
  body->UpdateBounds();
  game.Frame();

  Fire();
  ASSERT_TRUE(UntilHurt(Creature(1)));
  game.Frames(10);
  EXPECT_NEAR(HealthOf(Creature(1)), 90.0f, 1e-3f) << "the projectile's own damage";
  EXPECT_FLOAT_EQ(HealthOf(Creature(2)), 100.0f);
  EXPECT_FALSE(Ability()->IsChainRunning());
}

struct CooldownCase
{
  const char* mutations;
  float speed;
  std::uint32_t cooldown;
};

class SynapsisCooldown : public SynapsisTest, public ::testing::WithParamInterface<CooldownCase>
{
};

TEST_P(SynapsisCooldown, APressWithinTheCooldownLaunchesNothingAndAfterItReplacesTheProjectile)
{
  const CooldownCase& c = GetParam();
  StartWith(c.mutations, 1);
  PlaceStill(Ana(), -100, 0);
  PlaceStill(Creature(1), 80, 50);
  game.Frame();

  Trigger(true);
  game.Frame();
  const std::uint32_t pressed = game.now;
  ASSERT_EQ(Projectiles().size(), 1u);
  Entity* first = Projectiles()[0];
  RigidBody2D* body = first->GetComponent<RigidBody2D>();
  EXPECT_NEAR(body->GetVelocity().Length(), c.speed, 1e-3f);
  // Slowed down so that it is still flying, untouched, when the cooldown is over
  body->SetVelocity(Vector2(2.0f, 0.0f));
  Trigger(false);
  game.Frame();

  while (game.now - pressed < c.cooldown - 50)
    game.Frame();
  Fire();
  const std::uint32_t firstId = first->GetUniqueID();
  ASSERT_EQ(Projectiles().size(), 1u);
  EXPECT_EQ(Projectiles()[0]->GetUniqueID(), firstId);
  EXPECT_TRUE(Ability()->IsCoolingDown());

  while (game.now - pressed < c.cooldown)
    game.Frame();
  Fire();
  ASSERT_EQ(Projectiles().size(), 1u);
  EXPECT_NE(Projectiles()[0]->GetUniqueID(), firstId);
  EXPECT_EQ(Projectiles()[0]->GetUniqueID(), Ability()->GetProjectile());
}

INSTANTIATE_TEST_SUITE_P(Synapsis, SynapsisCooldown,
                         ::testing::Values(CooldownCase{"", 100.0f, 3000},
                                           CooldownCase{R"("Quicken")", 200.0f, 1600}));

TEST_F(SynapsisTest, TheCheatResetEndsTheCooldownOnlyWithCheatsOn)
{
  StartWith("", 1);
  PlaceStill(Ana(), -100, 0);
  PlaceStill(Creature(1), 80, 50);
  Fire();
  ASSERT_TRUE(Ability()->IsCoolingDown());
  for (const int cheats : {0, 1})
  {
    SCOPED_TRACE(cheats);
    game.Player(0).stats.Set("cheats-toggle", cheats);
    Button(0, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(Ability()->IsCoolingDown(), cheats == 0);
  }
}

TEST_F(SynapsisTest, AutotargetZapsTheNearestPlayerAheadOnceEveryCooldown)
{
  StartWith(R"("Autotarget")", 1);
  PlaceStill(Ana(), -30, 0);
  Entity* bo = Creature(1);
  struct Case
  {
    const char* where;
    Vector2 offset;
    float health;
  };
  const float aside = 0.5235988f;
  const Case cases[] = {{"61 ahead", {61, 0}, 100},
                        {"30 degrees aside", {50 * std::cos(aside), 50 * std::sin(aside)}, 100},
                        {"59 ahead", {59, 0}, 97.9f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.where);
    PlaceStill(bo, -30 + c.offset.x, c.offset.y);
    game.Frames(3);
    EXPECT_NEAR(HealthOf(bo), c.health, 1e-3f);
  }
  // No projectile: the zap is at once, and there is no button to press
  EXPECT_TRUE(Projectiles().empty());
  // In the first of the three frames
  const std::uint32_t zapped = game.now - 2 * 16;
  Fire();
  EXPECT_TRUE(Projectiles().empty());

  // Bo stays in its sights: the next zap comes with the end of the cooldown
  while (game.now - zapped < 2980)
  {
    game.Frame();
    ASSERT_NEAR(HealthOf(bo), 97.9f, 1e-3f) << "at " << game.now - zapped << " ms";
  }
  game.Frames(3);
  EXPECT_NEAR(HealthOf(bo), 95.8f, 1e-3f);
}

TEST_F(SynapsisTest, TriggerBlastsEveryoneNearTheProjectileItsOwnerToo)
{
  StartWith(R"("Trigger")", 2);
  // B stands just off the projectile's path, C far off
  PlaceStill(Ana(), 0, 0);
  PlaceStill(Creature(1), 10, 8);
  PlaceStill(Creature(2), 80, -40);
  game.Frame();

  Trigger(true);
  game.Frame();
  Entity* projectile = game.world->GetEntityUnique(Ability()->GetProjectile());
  ASSERT_NE(projectile, nullptr);
  while (WorldXY(projectile).x < 9.0f)
    game.Frame();
  // Let go: the blast reaches Ana (about 9 off) and B (nearer, about 8), who takes the discharge
  Trigger(false);
  game.Frame();
  EXPECT_NEAR(HealthOf(Ana()), 98.95f, 1e-3f);
  EXPECT_NEAR(HealthOf(Creature(1)), 96.85f, 1e-3f);
  EXPECT_FLOAT_EQ(HealthOf(Creature(2)), 100.0f);
  EXPECT_TRUE(Projectiles().empty());

  // The blast's ring, gone after 0.3 s
  std::vector<Entity*> rings;
  for (Entity* entity : game.world->GetEntities(Filter().All<CreatorComponent, Renderable>()))
    if (!entity->IsDeleting() && std::fabs(entity->GetTransform()->scale.x - 20.0f) < 1e-4f)
      rings.push_back(entity);
  ASSERT_EQ(rings.size(), 1u);
  const std::uint32_t ring = rings[0]->GetUniqueID();
  For(320);
  const Entity* left = game.world->GetEntityUnique(ring);
  EXPECT_TRUE(left == nullptr || left->IsDeleting());
}

TEST_F(SynapsisTest, ATriggerBlastThatKillsItsOwnerCreditsNobody)
{
  StartWith(R"("Trigger")", 1);
  PlaceStill(Ana(), 0, 0);
  PlaceStill(Creature(1), 80, -40);
  // B hurt Ana last, down to her last point of health
  Ana()->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(99.0f, 1, "shot"));
  game.Frame();

  Trigger(true);
  game.Frames(3);
  Trigger(false);
  game.Frame();
  EXPECT_EQ(game.Player(0).stats.Get("deaths"), 1);
  EXPECT_EQ(game.Player(0).stats.Get("kills"), 0);
  EXPECT_EQ(game.Player(1).stats.Get("kills"), 0);
}

TEST_F(SynapsisTest, SlowHalvesTheSpeedCapOfEveryoneZappedForASecondAndAHalf)
{
  StartWith(R"("Slow")", 2);
  PlaceStill(Ana(), -100, 0);
  PlaceStill(Creature(1), -60, 0);
  PlaceStill(Creature(2), -10, 0);
  game.Frame();
  const float base = Creature(1)->GetComponent<CharacterController>()->GetBaseVelCap();

  Fire();
  ASSERT_TRUE(UntilHurt(Creature(1)));
  game.Frame();
  // The projectile's victim and the one the chain jumped to
  EXPECT_FLOAT_EQ(Cap(Creature(1)), base * 0.5f);
  EXPECT_FLOAT_EQ(Cap(Creature(2)), base * 0.5f);
  For(1400);
  EXPECT_FLOAT_EQ(Cap(Creature(1)), base * 0.5f);
  For(150);
  EXPECT_FLOAT_EQ(Cap(Creature(1)), base);
  EXPECT_FLOAT_EQ(Cap(Creature(2)), base);
}

TEST_F(SynapsisTest, StunHoldsTheVictimStillForASecondButLeavesItsAbilities)
{
  StartWith(R"("Stun")", 1);
  PlaceStill(Ana(), -100, 0);
  PlaceStill(Creature(1), -60, 0);
  game.Frame();
  Entity* victim = Creature(1);
  const CharacterController* controller = victim->GetComponent<CharacterController>();

  Fire();
  ASSERT_TRUE(UntilHurt(victim));
  EXPECT_TRUE(controller->IsLockedBy(HoldCause::Stun));
  EXPECT_FALSE(Abilities(1).Get<Shoot>()->IsDisabled());
  For(950);
  EXPECT_TRUE(controller->IsLocked());
  For(80);
  EXPECT_FALSE(controller->IsLocked());
}

/// The arc's pieces from the latest drawing, in the order drawn: start, middle and end of each
/// segment
std::vector<Entity*> PiecesSince(GameWorld& game, std::size_t before)
{
  std::vector<Entity*> pieces = game.world->GetEntities(Filter().All<Renderable>());
  pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(before));
  return pieces;
}

TEST(SynapsisArc, OneSegmentOfThreeSpritesEveryTwoUnitsJoinedEndToEnd)
{
  struct Case
  {
    float length;
    std::size_t segments;
  };
  // Below 4 units a single straight segment
  const Case cases[] = {{60.0f, 30}, {4.0f, 2}, {3.9f, 1}, {0.0f, 1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.length);
    GameWorld game;
    game.Frame();
    const Vector2 from(-20, 5);
    const Vector2 to = from + Vector2(c.length, 0.0f);
    const std::size_t before = game.world->GetEntities(Filter().All<Renderable>()).size();
    DrawArc(game.world.get(), from, to, 0.5f, GetTeamColour(2), TimeSpan(1000));
    const std::vector<Entity*> pieces = PiecesSince(game, before);
    ASSERT_EQ(pieces.size(), 3 * c.segments);

    // Each segment's start sprite sits where the one before ended, from `from` to `to`
    Vector2 at = from;
    for (std::size_t segment = 0; segment < c.segments; ++segment)
    {
      EXPECT_NEAR((WorldXY(pieces[3 * segment]) - at).Length(), 0.0f, 1e-3f) << segment;
      at = WorldXY(pieces[3 * segment + 2]);
    }
    EXPECT_NEAR((at - to).Length(), 0.0f, 1e-3f);
  }
}

TEST(SynapsisArc, AnArcFadesOutOverItsDurationAndGoes)
{
  GameWorld game;
  game.Frame();
  const std::size_t before = game.world->GetEntities(Filter().All<Renderable>()).size();
  DrawArc(game.world.get(), Vector2(0, 0), Vector2(60, 0), 0.5f, GetTeamColour(1), TimeSpan(1000));
  std::vector<std::uint32_t> ids;
  for (Entity* piece : PiecesSince(game, before))
    ids.push_back(piece->GetUniqueID());
  ASSERT_EQ(ids.size(), 90u);

  game.Frames(31);
  for (std::uint32_t id : ids)
  {
    const Color tint = game.world->GetEntityUnique(id)->GetComponent<Renderable>()->GetTint();
    EXPECT_NEAR(tint.a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(tint.g, GetTeamColour(1).g);
  }
  // Clear at 1 s; gone in the frame after
  game.Frames(33);
  for (std::uint32_t id : ids)
  {
    const Entity* piece = game.world->GetEntityUnique(id);
    EXPECT_TRUE(piece == nullptr || piece->IsDeleting());
  }
}

using StabTest = PadMatchTest;

TEST_F(StabTest, IsHeldAndReactsToNothing)
{
  Start(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0,
             "abilities": [{"name": "Stab", "mutations": []}]}])");
  PlaceStill(Creature(0), 0, 0);
  game.Frame();
  ASSERT_NE(AbilityOf<Stab>(0), nullptr);
  EXPECT_EQ(AbilityOf<Stab>(0)->GetTypeID(), 8);

  const std::size_t entities = game.world->GetEntities(Filter()).size();
  for (int button = 0; button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++button)
    Button(0, static_cast<SDL_GameControllerButton>(button));
  pads[0].SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, Full);
  game.Frames(3);
  EXPECT_EQ(game.world->GetEntities(Filter()).size(), entities);
  EXPECT_FLOAT_EQ(HealthOf(Creature(0)), 100.0f);
  EXPECT_NEAR(WorldXY(Creature(0)).Length(), 0.0f, 1e-3f);
}
} // namespace
