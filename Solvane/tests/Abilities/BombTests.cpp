// Bomb: the trailing chain, timed bombs, mines, stun mines and spiders, dropped from SDL virtual
// joysticks in a match on the proving arena

#include "GameTestSupport.h"
#include "InputTestSupport.h"

#include <Abilities/Bomb/Bomb.h>
#include <Abilities/Control/Control.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shared/AbilityComponents.h>
#include <Abilities/Shared/Projectile.h>
#include <Combat/DamageComponent.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>
#include <Players/PlayerCreatorComponent.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Physics/Dynamics/Joints/DistanceJoint.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Physics/Dynamics/Simulation.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace GameTesting;
using InputTesting::VirtualJoystick;

namespace
{
/// Ana on pad 0 carries Bomb with the mutations a test gives; Bo (pad 1) and Cy (pad 2) stand far
/// off unless a test moves them
class BombTest : public ::testing::Test
{
protected:
  void Start(const std::string& mutations = "", float anaX = 0.0f)
  {
    game.Frame();
    game.StartMatch(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0,
                         "abilities": [{"name": "Bomb", "mutations": [)" +
                        mutations + R"(]}]},
                        {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1},
                        {"name": "Cy", "id": 2, "source": 1, "gamepadIndex": 2}])",
                    R"("cheats": true)");
    PlaceStill(Ana(), anaX, 0);
    PlaceStill(Player(1), 80, 50);
    PlaceStill(Player(2), -80, -50);
    // The chain fills a quarter second after the creature is made
    game.Frames(20);
  }

  Entity* Player(int id) { return game.Player(id).entity; }
  /// Deleted, and perhaps removed already (its record may hold another entity by now)
  bool Gone(std::uint32_t id)
  {
    Entity* entity = game.world->GetEntityUnique(id);
    return !entity || entity->IsDeleting();
  }
  Entity* Ana() { return Player(0); }
  Bomb* AnasBomb() { return Ana()->GetComponent<PlayerComponent>()->GetAbilities().Get<Bomb>(); }
  float HealthOf(int id) { return Player(id)->GetComponent<HealthComponent>()->GetHealth(); }
  Simulation* Physics() { return game.world->GetSystemManager()->GetSystem<Simulation>(); }
  void Click(VirtualJoystick& on, SDL_GameControllerButton button)
  {
    on.SetButton(button, true);
    game.Frame();
    on.SetButton(button, false);
    game.Frame();
  }
  void PressBomb() { Click(pads[0], SDL_CONTROLLER_BUTTON_X); }
  void For(float seconds) { game.Frames(static_cast<int>(seconds * 1000.0f / 16.0f + 0.5f)); }

  /// What the ability dropped that is still about, newest last
  std::vector<Entity*> Dropped()
  {
    std::vector<Entity*> found;
    for (Entity* entity : game.world->GetEntities(Filter().All<BombInfo>()))
      if (!entity->IsDeleting())
        found.push_back(entity);
    return found;
  }
  std::vector<Entity*> Spiders()
  {
    std::vector<Entity*> found;
    for (Entity* entity : game.world->GetEntities(Filter().All<DamageComponent, CharacterController>()))
      if (!entity->IsDeleting())
        found.push_back(entity);
    return found;
  }
  /// A bomb of Ana's where a test wants it, carrying the ability's blast
  Entity* BombAt(float x, float y)
  {
    Entity* bomb = game.world->CreateEntity("Bomb");
    PlaceStill(bomb, x, y);
    Bomb* ability = AnasBomb();
    bomb->AddComponent(
        new BombInfo(ability->blastRadiusSquared, ability->blastDamage, ability->knockback, ability->flash));
    bomb->AddComponent(new StunComponent(ability->stunSeconds));
    return bomb;
  }

  VirtualJoystick pads[3];
  GameWorld game;
};

TEST_F(BombTest, TheChainFillsAndTrailsTheCreatureOnRopes)
{
  Start();
  const std::vector<std::uint32_t>& chain = AnasBomb()->GetChain();
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_TRUE(AnasBomb()->IsChainFull());
  Entity* first = game.world->GetEntityUnique(chain[0]);
  EXPECT_EQ(first->GetTransform()->GetParent(), Ana()->GetTransform());
  EXPECT_EQ(first->GetComponent<RigidBody2D>()->GetBodyType(), BodyType::Static);
  EXPECT_FLOAT_EQ(first->GetTransform()->position.x, -0.8f);
  // Its own size, not the creature's: as the next one, which hangs free
  EXPECT_NEAR(first->GetTransform()->GetWorldScale().x,
              game.world->GetEntityUnique(chain[1])->GetTransform()->GetWorldScale().x, 1e-4f);
  int ropes = 0;
  for (Joint* joint : Physics()->GetJoints())
    if (auto* rope = dynamic_cast<DistanceJoint*>(joint); rope && rope->IsRope())
      ++ropes;
  EXPECT_EQ(ropes, 2);
  for (std::uint32_t id : chain)
    EXPECT_TRUE(Physics()->IsIgnoringCollision(Ana(), game.world->GetEntityUnique(id)));

  // Ana runs up: the chain comes along, each bomb within its rope of the one before
  pads[0].SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  game.Frames(50);
  pads[0].SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  ASSERT_GT(WorldXY(Ana()).y, 25.0f);
  Vector2 previous = WorldXY(first);
  for (std::size_t i = 1; i < chain.size(); ++i)
  {
    const Vector2 at = WorldXY(game.world->GetEntityUnique(chain[i]));
    EXPECT_LT((at - previous).Length(), AnasBomb()->linkLength + 1.0f) << "bomb " << i;
    previous = at;
  }
}

TEST_F(BombTest, AnEmptyChainDropsNothingAndEachDropRegrowsABomb)
{
  Start();
  PressBomb();
  // Dropped 1.5 creature radii ahead: 1.5 in the creature's own units
  ASSERT_EQ(Dropped().size(), 1u);
  const float ahead = 1.5f * Ana()->GetTransform()->GetWorldScale().x;
  EXPECT_NEAR(WorldXY(Dropped()[0]).x, WorldXY(Ana()).x + ahead, 0.5f);
  EXPECT_NEAR(WorldXY(Dropped()[0]).y, WorldXY(Ana()).y, 0.5f);
  PressBomb();
  PressBomb();
  EXPECT_TRUE(AnasBomb()->GetChain().empty());
  ASSERT_EQ(Dropped().size(), 3u);
  // The fourth press finds nothing to drop
  const std::size_t entities = game.world->GetEntities(Filter()).size();
  PressBomb();
  EXPECT_EQ(Dropped().size(), 3u);
  EXPECT_EQ(game.world->GetEntities(Filter()).size(), entities);
  // The cheat refill hangs one bomb back on, with cheats on only
  Click(pads[0], SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_TRUE(AnasBomb()->GetChain().empty());
  Click(pads[0], SDL_CONTROLLER_BUTTON_BACK);
  Click(pads[0], SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(AnasBomb()->GetChain().size(), 1u);
  // A fuse later they are gone and the chain has grown back
  For(1.1f);
  EXPECT_TRUE(Dropped().empty());
  EXPECT_EQ(AnasBomb()->GetChain().size(), 3u);
}

struct DropCase
{
  const char* name;
  const char* mutations;
  BombDrop drop;
  /// What a mine or spider does to whoever meets it: "hurt", "stun" or "bite"
  const char* contact;
};

class BombDrops : public BombTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(BombDrops, TheFirstMutationChoosesTheDropAndTheLastTheContact)
{
  const DropCase& c = GetParam();
  Start(c.mutations);
  EXPECT_EQ(AnasBomb()->GetDropKind(), c.drop);
  PressBomb();
  ASSERT_EQ(Dropped().size(), 1u);
  Entity* dropped = Dropped()[0];
  EXPECT_EQ(dropped->HasComponent<MineComponent>(), c.drop == BombDrop::Mine || c.drop == BombDrop::StunMine);
  EXPECT_EQ(dropped->HasComponent<StunComponent>(), c.drop == BombDrop::StunMine);
  EXPECT_EQ(dropped->GetComponent<BombInfo>()->spiderCount, c.drop == BombDrop::Spider ? 4 : 0);
  if (c.drop == BombDrop::Spider)
  {
    For(1.1f);
    ASSERT_EQ(Spiders().size(), 4u);
    dropped = Spiders()[0];
  }
  else
    For(0.6f);

  // Bo walks into it
  const std::uint32_t droppedId = dropped->GetUniqueID();
  const Vector2 at = WorldXY(dropped);
  PlaceStill(Player(1), at.x, at.y + 12.0f);
  pads[1].SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  For(0.4f);
  pads[1].SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Control* control = Player(1)->GetComponent<PlayerComponent>()->GetAbilities().Get<Control>();
  const std::string contact = c.contact;
  EXPECT_EQ(control->IsStunned(), contact == "stun");
  if (contact == "bite")
  {
    // Whichever spiders reach him first, a bite each
    EXPECT_LT(HealthOf(1), 100.0f);
    EXPECT_GE(HealthOf(1), 100.0f - 4 * AnasBomb()->spiderDamage);
    return;
  }
  EXPECT_TRUE(Gone(droppedId));
  if (contact == "hurt")
    EXPECT_LT(HealthOf(1), 90.0f);
  else
    EXPECT_FLOAT_EQ(HealthOf(1), 100.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Bombs, BombDrops,
    ::testing::Values(DropCase{"Mine", R"("Mine")", BombDrop::Mine, "hurt"},
                      DropCase{"Stun", R"("Stun")", BombDrop::StunMine, "stun"},
                      DropCase{"Spider", R"("Spider")", BombDrop::Spider, "bite"},
                      DropCase{"MineOverSpider", R"("Spider", "Mine")", BombDrop::Mine, "hurt"},
                      DropCase{"MineStunning", R"("Mine", "Stun")", BombDrop::Mine, "stun"},
                      DropCase{"StunMineExploding", R"("Stun", "Mine")", BombDrop::Mine, "hurt"},
                      DropCase{"SpiderOverStun", R"("Stun", "Spider")", BombDrop::Spider, "bite"}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(BombTest, ABlastHurtsByDistanceAndPushesEveryoneButItsOwner)
{
  Start();
  struct Case
  {
    float distance;
    float damage;
    bool pushed;
  };
  // Bo beside the bomb at each distance in turn; the owner stands right on it
  for (const Case& c : {Case{0.0f, 30.0f, false}, Case{10.0f, 22.5f, true}, Case{20.0f, 0.0f, true},
                        Case{20.5f, 0.0f, false}})
  {
    SCOPED_TRACE(c.distance);
    Entity* bo = Player(1);
    bo->GetComponent<HealthComponent>()->Heal(100.0f);
    PlaceStill(bo, c.distance, 30.0f);
    PlaceStill(Ana(), 0.0f, 30.0f);
    Entity* bomb = BombAt(0.0f, 30.0f);
    Bomb::Explode(bomb, 0);
    bomb->Delete();
    EXPECT_FLOAT_EQ(HealthOf(1), 100.0f - c.damage);
    // Straight away from the bomb
    const Vector2 thrown = bo->GetComponent<RigidBody2D>()->GetPush();
    if (c.pushed)
    {
      EXPECT_GT(thrown.x, 0.0f);
      EXPECT_NEAR(thrown.y, 0.0f, 1e-4f);
    }
    else
      EXPECT_EQ(thrown.x, 0.0f);
    EXPECT_FLOAT_EQ(HealthOf(0), 100.0f);
    EXPECT_EQ(Ana()->GetComponent<RigidBody2D>()->GetPush(), Vector2());
    game.Frame();
  }
}

TEST_F(BombTest, ABlastVisiblyThrowsACreature)
{
  Start();
  // Bo at rest 8 from a bomb, Cy running across its blast at full stick
  PlaceStill(Player(1), 8, 30);
  PlaceStill(Player(2), -8, 30);
  pads[2].SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  game.Frames(20);
  const Vector2 bo = WorldXY(Player(1));
  const Vector2 cy = WorldXY(Player(2));
  Entity* bomb = BombAt(0, 30);
  Bomb::Explode(bomb, 0);
  bomb->Delete();
  For(0.5f);
  EXPECT_GT(WorldXY(Player(1)).x - bo.x, 5.0f);
  EXPECT_NEAR(WorldXY(Player(1)).y, bo.y, 0.5f);
  // Thrown aside while it still runs up
  EXPECT_LT(WorldXY(Player(2)).x - cy.x, -5.0f);
  EXPECT_GT(WorldXY(Player(2)).y - cy.y, 10.0f);
}

TEST_F(BombTest, ATimedBombBlowsUpAfterItsFuseWithRingAndShake)
{
  Start();
  PressBomb();
  ASSERT_EQ(Dropped().size(), 1u);
  Entity* bomb = Dropped()[0];
  Entity* ring = bomb->GetTransform()->GetChildren().back()->GetEntity();
  const std::uint32_t bombId = bomb->GetUniqueID();
  const std::uint32_t ringId = ring->GetUniqueID();
  // The ring shows the blast's reach in the world, and fades out and back every 1.25 s
  EXPECT_NEAR(ring->GetTransform()->GetWorldScale().x, 20.0f, 1e-3f);
  Renderable* renderable = ring->GetComponent<Renderable>();
  const float start = renderable->GetTint().a;
  game.Frames(39); // about 0.625 s
  EXPECT_LT(renderable->GetTint().a, 0.1f);
  EXPECT_GT(start, 0.9f);

  // Bo stands 10 from it when it blows up
  const Vector2 at = WorldXY(bomb);
  PlaceStill(Player(1), at.x + 10.0f, at.y);
  // The camera shakes by 0.5 to 2 in the frame it goes off, then settles
  const std::uint32_t dropped = game.now;
  while (!Gone(bombId) && game.now - dropped < 1000)
    game.Frame();
  ASSERT_TRUE(Gone(bombId));
  EXPECT_GE(game.world->GetCamera().GetShakeAmplitude(), 0.5f * 0.9f);
  EXPECT_LE(game.world->GetCamera().GetShakeAmplitude(), 2.0f);
  EXPECT_TRUE(Gone(ringId));
  EXPECT_NEAR(HealthOf(1), 100.0f - 22.5f, 1.0f);
  EXPECT_EQ(game.Player(1).entity->GetComponent<HealthComponent>()->GetLastDamage(DAMAGE_PLAYER)->sender, 0);
}

TEST_F(BombTest, MinesArmThenWaitForAVictimOrGoOffByThemselves)
{
  Start(R"("Mine")");
  PressBomb();
  Entity* mine = Dropped()[0];
  const std::uint32_t mineId = mine->GetUniqueID();
  const Vector2 at = WorldXY(mine);
  // Ana's own creature never sets it off
  PlaceStill(Ana(), at.x, at.y);
  For(1.0f);
  EXPECT_FALSE(Gone(mineId));
  EXPECT_EQ(AnasBomb()->GetChain().size(), 2u);
  PlaceStill(Ana(), -40, 0);
  // Unclaimed, it goes off by itself at the end of its life and the chain grows back
  For(6.9f);
  EXPECT_FALSE(Gone(mineId));
  PlaceStill(Player(1), at.x + 15.0f, at.y);
  while (!Gone(mineId) && HealthOf(1) == 100.0f)
    game.Frame();
  EXPECT_TRUE(Gone(mineId));
  EXPECT_NEAR(HealthOf(1), 100.0f - (400.0f - 225.0f) / 400.0f * 30.0f, 0.5f);
  // A lone mine shakes harder: 6 to 9
  EXPECT_GE(game.world->GetCamera().GetShakeAmplitude(), 6.0f * 0.9f);
  game.Frame();
  EXPECT_EQ(AnasBomb()->GetChain().size(), 3u);
}

TEST_F(BombTest, AStunComesBackAfterItsTimeEvenWhileTheImageShows)
{
  Start();
  Entity* bo = Player(1);
  AbilityManager& abilities = bo->GetComponent<PlayerComponent>()->GetAbilities();
  Control* control = abilities.Get<Control>();
  // Already showing a long stun image
  control->Stun(10.0f);
  PlaceStill(bo, 0, 12);
  Entity* bomb = BombAt(0, 0);
  Bomb::StunBlast(bomb, 0);
  bomb->Delete();
  EXPECT_TRUE(abilities.AreAbilitiesDisabledBy(HoldCause::Stun));
  EXPECT_FLOAT_EQ(HealthOf(1), 100.0f);
  EXPECT_FALSE(Ana()->GetComponent<PlayerComponent>()->GetAbilities().AreAbilitiesDisabled());
  For(2.9f);
  EXPECT_TRUE(abilities.AreAbilitiesDisabled());
  For(0.2f);
  EXPECT_FALSE(abilities.AreAbilitiesDisabled());
  EXPECT_TRUE(control->IsStunned());
}

TEST_F(BombTest, ACreatureThatDiesStunnedStaysDisarmed)
{
  Start();
  Entity* bo = Player(1);
  AbilityManager& abilities = bo->GetComponent<PlayerComponent>()->GetAbilities();
  PlaceStill(bo, 0, 12);
  Entity* bomb = BombAt(0, 0);
  Bomb::StunBlast(bomb, 0);
  bomb->Delete();
  For(1.5f);
  bo->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(200.0f, 0, "shot"));
  ASSERT_EQ(game.Player(1).entity, nullptr);
  // The dying body (it fades for 2 s) is still about when the stun's time is up
  For(1.7f);
  ASSERT_TRUE(bo->IsActive());
  EXPECT_TRUE(abilities.AreAbilitiesDisabled());
  EXPECT_FALSE(abilities.AreAbilitiesDisabledBy(HoldCause::Stun));
}

TEST_F(BombTest, SpidersChaseTheNearestOtherCreatureAndBiteIt)
{
  Start(R"("Spider")");
  PlaceStill(Player(1), 60, 0);
  PlaceStill(Player(2), -90, 50);
  PressBomb();
  const Vector2 hatch = WorldXY(Dropped()[0]);
  For(1.05f);
  const std::vector<Entity*> spiders = Spiders();
  ASSERT_EQ(spiders.size(), 4u);
  for (Entity* spider : spiders)
  {
    EXPECT_EQ(spider->GetComponent<PlayerCreatorComponent>()->creator, 0);
    EXPECT_FLOAT_EQ(spider->GetComponent<DamageComponent>()->Get()->amount, 1.5f);
    EXPECT_LE((WorldXY(spider) - hatch).Length(), 2.5f * std::sqrt(2.0f) * 1.6f + 0.5f);
  }
  // The chain regrows 3.5 s after the drop, not a fuse later
  EXPECT_EQ(AnasBomb()->GetChain().size(), 2u);
  // They head for Bo (Ana is nearer to most of them, but she is their owner)
  For(1.0f);
  for (Entity* spider : Spiders())
    EXPECT_GT(spider->GetComponent<RigidBody2D>()->GetVelocity().x, 5.0f);
  For(3.0f);
  EXPECT_TRUE(Spiders().empty());
  EXPECT_FLOAT_EQ(HealthOf(1), 100.0f - 4 * 1.5f);
  EXPECT_FLOAT_EQ(HealthOf(0), 100.0f);
  EXPECT_FLOAT_EQ(HealthOf(2), 100.0f);
  EXPECT_EQ(AnasBomb()->GetChain().size(), 3u);
}

TEST_F(BombTest, SpidersWithNobodyToChaseHeadForTheMiddleAndDieOfAge)
{
  Start(R"("Spider")", -80.0f);
  // Nobody else is a player to them
  Player(1)->RemoveFromGroup("players");
  Player(2)->RemoveFromGroup("players");
  // A boundary of the arena in the way: spiders pass it
  Entity* boundary = game.world->CreateEntity("ArenaWall");
  boundary->AddToGroup("Boundaries");
  PressBomb();
  For(1.05f);
  std::map<std::uint32_t, Entity*> alive;
  for (Entity* spider : Spiders())
  {
    alive[spider->GetUniqueID()] = spider;
    EXPECT_TRUE(Physics()->IsIgnoringCollision(spider, boundary));
  }
  ASSERT_EQ(alive.size(), 4u);
  const float hatched = static_cast<float>(game.now);
  For(2.0f);
  for (const auto& [id, spider] : alive)
    EXPECT_GT(WorldXY(spider).x, -60.0f) << "walks towards the middle";
  // Each lives 8 s and its offset along the bomb's x: 5.5 to 10.5 s
  std::map<std::uint32_t, float> lived;
  while (static_cast<float>(game.now) - hatched < 11000.0f)
  {
    game.Frame();
    for (const auto& [id, spider] : alive)
      if (!lived.count(id) && !game.world->GetEntityUnique(id))
        lived[id] = (static_cast<float>(game.now) - hatched) / 1000.0f;
  }
  ASSERT_EQ(lived.size(), 4u);
  for (const auto& [id, seconds] : lived)
  {
    EXPECT_GE(seconds, 5.4f);
    EXPECT_LE(seconds, 10.6f);
  }
}

TEST_F(BombTest, ASpiderMeetingAnotherPlayersShotVanishesWithoutBiting)
{
  Start(R"("Spider")");
  PressBomb();
  For(1.05f);
  ASSERT_EQ(Spiders().size(), 4u);
  Entity* spider = Spiders()[0];
  const std::uint32_t spiderId = spider->GetUniqueID();
  // Ana's own shot passes by; Bo's takes the spider
  const Vector2 at = WorldXY(spider);
  Entity* own = CreateProjectile(game.world.get(), game.Player(0), "DefaultProjectile", Vector2(), at,
                                 ProjectileContact::Default);
  own->AddComponent(new DamageComponent(MakeVerbDamage(5.0f, 0, "shot")));
  game.Frames(2);
  EXPECT_FALSE(Gone(spiderId));
  own->Delete();
  Entity* theirs = CreateProjectile(game.world.get(), game.Player(1), "DefaultProjectile", Vector2(),
                                    WorldXY(spider), ProjectileContact::Default);
  theirs->AddComponent(new DamageComponent(MakeVerbDamage(5.0f, 1, "shot")));
  game.Frames(2);
  EXPECT_TRUE(Gone(spiderId));
  EXPECT_FLOAT_EQ(HealthOf(1), 100.0f);
}
} // namespace
