// The arena: what MapSystem builds around the level root, the walls that hold the creatures in,
// the lethal ring beyond them, the froth that a death stirs and the floaters' crossings

#include "GameTestSupport.h"

#include <Arena/CameraContainComponent.h>
#include <Arena/MapSystem.h>
#include <Combat/HealthComponent.h>
#include <Players/SpawnLocation.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Particles/Effects/PhaseEffects.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace GameTesting;

namespace
{
/// Where the liquid ends: the inner face of the wall (0.9 of the arena's half size, 80)
constexpr float WallInside = 72.0f;

/// A world with the arena loaded, as a viewer shows it: no match
struct ArenaWorld
{
  ArenaWorld()
  {
    game.world->Load("Assets/Worlds/Arena");
    map = game.world->GetSystemManager()->GetSystem<MapSystem>();
  }
  Entity* Tagged(const std::string& tag) const { return game.world->GetEntityByTag(tag); }

  GameWorld game;
  MapSystem* map = nullptr;
};

/// A match on the arena; what it tells the page is in game.log
struct ArenaMatch
{
  ArenaMatch()
  {
    std::string error;
    const Json config = Json::parse(R"({"map": "Arena", "modeName": "battle", "players": [
        {"name": "Ana", "id": 0, "source": 1}, {"name": "Bo", "id": 1, "source": 1}]})",
                                    error);
    mode = game.world->GetSystemManager()->AddSystem<GameModeSystem>();
    mode->SetEventSink(&game.log);
    mode->Configure(config);
    game.playerSystem = game.world->GetSystemManager()->GetSystem<PlayerSystem>();
    map = game.world->GetSystemManager()->GetSystem<MapSystem>();
  }

  GameWorld game;
  GameModeSystem* mode = nullptr;
  MapSystem* map = nullptr;
};

float MiddleRadius(const ParticleEmitter& emitter)
{
  return emitter.GetEffect<MoveToCircleEffect>()->middleRadius.min;
}

/// A creature-sized ball that meets the walls but not the other balls
Entity* Ball(World& world, const Vector2& position, const Vector2& velocity)
{
  Entity* entity = world.CreateEntityFromJson(Json::object{
      {".components",
       Json::array{Json::object{{".type", "Transform"},
                                {"position", Json::object{{"x", position.x}, {"y", position.y}, {"z", 0.0}}}},
                   Json::object{{".type", "RigidBody2D"},
                                {"body_type", 2},
                                {"restitution", 1.0},
                                {"layer", 5},
                                {"layer_mask", Json::array{0}},
                                {"colliders", Json::array{Json::object{
                                                  {"scale", Json::object{{"x", 2.5}, {"y", 2.5}}}}}}}}}});
  entity->GetComponent<RigidBody2D>()->SetVelocity(velocity);
  return entity;
}

TEST(Arena, BuiltAroundTheLevelRootWithoutAMatch)
{
  ArenaWorld arena;
  ASSERT_NE(arena.map, nullptr);
  Entity* level = arena.Tagged("Level_1");
  ASSERT_NE(level, nullptr);
  Transform* root = level->GetTransform();

  // Glass, the two solutions and the haze, then the four walls, all under the level root
  Entity* solution = arena.Tagged("Solution");
  Entity* haze = arena.Tagged("Haze");
  ASSERT_NE(solution, nullptr);
  ASSERT_NE(haze, nullptr);
  const std::vector<Entity*>& walls = arena.game.world->GetGroup("Boundaries");
  ASSERT_EQ(walls.size(), 4u);
  ASSERT_EQ(root->GetChildren().size(), 8u);
  EXPECT_EQ(root->GetChildren()[1], solution->GetTransform());
  EXPECT_EQ(root->GetChildren()[3], haze->GetTransform());
  for (std::size_t i = 0; i < 4; ++i)
  {
    EXPECT_EQ(root->GetChildren()[4 + i], walls[i]->GetTransform());
    const RigidBody2D* body = walls[i]->GetComponent<RigidBody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetBodyType(), BodyType::Static);
  }
  // The decor's pictures are sampled texel by texel; the solution spans the arena
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(root->GetChildren()[i]->GetEntity()->GetComponent<Renderable>()->GetTexture()->GetFilter(),
              NearestFilter);
  EXPECT_EQ(solution->GetTransform()->GetWorldScale().XY(), Vector2(80.0f, 80.0f));

  Entity* ring = arena.Tagged("Death Bounds");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->GetTransform()->GetParent(), solution->GetTransform());
  EXPECT_EQ(ring->GetComponent<RigidBody2D>()->GetBodyType(), BodyType::Ghost);

  // Room for eight players, each well inside the liquid
  const std::vector<SpawnLocation> spawns =
      ReadSpawnLocations(arena.game.world->GetAttribute("spawn_locations"));
  EXPECT_GE(spawns.size(), 8u);
  for (const SpawnLocation& spawn : spawns)
    EXPECT_LT(std::hypot(spawn.x, spawn.y), WallInside - 10.0f) << spawn.x << ", " << spawn.y;

  // Ten seconds without a match: floaters cross, froth bubbles, the haze drifts
  const Vector2 hazeStart = haze->GetComponent<Renderable>()->GetTextureOffset();
  std::size_t froth = 0;
  int floaters = 0;
  for (int frame = 0; frame < 625; ++frame)
  {
    arena.game.Frame(16);
    froth = std::max(froth, arena.map->GetFrothEmitters().size());
  }
  for (Entity* entity : arena.game.world->GetEntities(Filter().All<Renderable>()))
    if (Texture2D* texture = entity->GetComponent<Renderable>()->GetTexture())
      floaters += texture->GetName().find("Environment/Floaters/") != std::string::npos;
  EXPECT_GT(froth, 0u);
  EXPECT_GT(floaters, 0);
  EXPECT_NE(haze->GetComponent<Renderable>()->GetTextureOffset(), hazeStart);
}

TEST(Arena, AWorldWithoutTheLevelRootNamesIt)
{
  GameWorld game;
  game.world->GetSystemManager()->AddSystem<MapSystem>();
  EXPECT_VELMOR_ASSERTION(game.world->FinishLoading(), "The arena has no entity tagged 'Level_1'.");
}

TEST(Arena, TheWallsHoldCreaturesInTheLiquid)
{
  ArenaWorld arena;
  // Balls thrown from the middle in every direction, faster than any creature runs
  std::vector<Entity*> balls;
  constexpr int Directions = 48;
  for (int i = 0; i < Directions; ++i)
  {
    const float angle = Math::TwoPi * static_cast<float>(i) / Directions;
    const Vector2 direction(std::cos(angle), std::sin(angle));
    balls.push_back(Ball(*arena.game.world, direction * 5.0f, direction * 80.0f));
  }
  float farthest = 0.0f;
  for (int frame = 0; frame < 240; ++frame)
  {
    arena.game.Frame(16);
    for (Entity* ball : balls)
      farthest = std::max(farthest, ball->GetTransform()->GetWorldPosition().XY().Length() + 2.5f);
  }
  // The balls reach the wall and come back from it
  EXPECT_GT(farthest, WallInside - 2.0f);
  EXPECT_LT(farthest, WallInside + 1.5f);
}

TEST(Arena, TheDeathRingKillsPlayersAndDropsWhateverTouchesItFromTheFraming)
{
  ArenaMatch match;
  Entity* ana = match.game.Player(0).entity;
  ASSERT_NE(ana, nullptr);
  ASSERT_TRUE(ana->HasComponent<CameraContainComponent>());
  // Something framed that is no player: it leaves the framing and lives on
  Entity* debris = match.game.world->CreateEntityFromJson(Json::object{
      {".components",
       Json::array{Json::object{{".type", "Transform"},
                                {"position", Json::object{{"x", -90.0}, {"y", 0.0}, {"z", 0.0}}}},
                   Json::object{{".type", "RigidBody2D"},
                                {"colliders",
                                 Json::array{Json::object{{"scale", Json::object{{"x", 2.0}, {"y", 2.0}}}}}}},
                   Json::object{{".type", "CameraContainComponent"}},
                   Json::object{{".type", "HealthComponent"}}}}});

  // Past the wall, into the ring
  ana->GetTransform()->SetPosition(Vector2(0.0f, 90.0f));
  match.game.Frames(2);

  const std::vector<Json> deaths = match.game.log.Messages("player-death");
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0]["message"].string_value(), "The map is only so big {Ana}");
  EXPECT_TRUE(deaths[0]["killer"].is_null());
  EXPECT_EQ(deaths[0]["type"].int_value(), DAMAGE_ENVIRONMENT);
  EXPECT_EQ(match.game.Player(0).stats.Get("envDeaths"), 1);
  EXPECT_FALSE(ana->HasComponent<CameraContainComponent>());

  EXPECT_FALSE(debris->HasComponent<CameraContainComponent>());
  EXPECT_EQ(debris->GetComponent<HealthComponent>()->GetHealth(), 100.0f);
  // Bo, in the liquid, is still framed
  EXPECT_TRUE(match.game.Player(1).entity->HasComponent<CameraContainComponent>());
}

TEST(Arena, DeathsStirTheFrothUntilFiveSecondsAfterTheLast)
{
  ArenaMatch match;
  GameWorld& game = match.game;
  // The first froth comes within ten seconds
  for (int frame = 0; frame < 700 && match.map->GetFrothEmitters().empty(); ++frame)
    game.Frame(16);
  ASSERT_FALSE(match.map->GetFrothEmitters().empty());

  auto die = [&]
  {
    PlayerDiedArgs args;
    args.victim = &game.Player(1);
    args.damage = std::make_shared<VerbEnvironment>(100.0f, "dissolved");
    match.mode->Dispatch(GM_PLAYER_DIED, &args);
  };
  // Five deaths a second apart, then quiet; every froth emitter, old or new, follows the stir
  const std::uint32_t start = game.now;
  std::uint32_t lastDeath = 0;
  int deaths = 0;
  int calmings = 0;
  bool wasStirred = false;
  while (game.now - start < 12000)
  {
    if (deaths < 5 && game.now - start >= static_cast<std::uint32_t>(deaths) * 1000)
    {
      die();
      ++deaths;
      lastDeath = game.now;
    }
    game.Frame(16);
    const bool stirred = match.map->IsStirred();
    calmings += wasStirred && !stirred;
    wasStirred = stirred;
    const std::uint32_t sinceLast = game.now - lastDeath;
    if (sinceLast < 4900)
    {
      ASSERT_TRUE(stirred) << sinceLast << " ms after the last death";
    }
    else if (sinceLast > 5100)
    {
      ASSERT_FALSE(stirred) << sinceLast << " ms after the last death";
    }
    for (const auto& [id, emitter] : match.map->GetFrothEmitters())
      ASSERT_EQ(MiddleRadius(*emitter), stirred ? MapSystem::StirredFroth : MapSystem::CalmFroth);
  }
  EXPECT_EQ(deaths, 5);
  EXPECT_EQ(calmings, 1);
}

TEST(Arena, FrothDeletedByOthersIsForgotten)
{
  ArenaWorld arena;
  for (int frame = 0; frame < 700 && arena.map->GetFrothEmitters().empty(); ++frame)
    arena.game.Frame(16);
  ASSERT_FALSE(arena.map->GetFrothEmitters().empty());
  const std::uint32_t gone = arena.map->GetFrothEmitters().begin()->first;
  arena.game.world->GetEntityUnique(gone)->Delete();
  arena.game.Frame(16);
  // Whoever takes its slot is not stirred as froth
  for (int i = 0; i < 4; ++i)
    arena.game.world->CreateEntity();
  EXPECT_EQ(arena.map->GetFrothEmitters().count(gone), 0u);
  arena.map->Stir();
  for (const auto& [id, emitter] : arena.map->GetFrothEmitters())
    EXPECT_EQ(MiddleRadius(*emitter), MapSystem::StirredFroth);
}

TEST(Arena, FloatersEnterAndLeaveOnTheSolutionsBox)
{
  ArenaWorld arena;
  const Transform* solution = arena.Tagged("Solution")->GetTransform();
  const Vector2 centre = solution->GetWorldPosition().XY();
  const Vector2 half = solution->GetWorldScale().XY();
  for (int i = 0; i < 36; ++i)
  {
    // Along the axes, the diagonals and in between
    const float angle = Math::TwoPi * static_cast<float>(i) / 36.0f;
    const Vector2 direction(std::cos(angle), std::sin(angle));
    for (const Vector2& d : {direction, -direction})
    {
      const Vector2 point = arena.map->EdgePoint(d);
      const Vector2 offset = point - centre;
      // On the box, on the side the direction points to
      EXPECT_NEAR(std::max(std::fabs(offset.x) / half.x, std::fabs(offset.y) / half.y), 1.0f, 1e-4f)
          << i << ": " << point.x << ", " << point.y;
      EXPECT_GT(Vector2::Dot(offset, d), 0.0f) << i;
    }
  }
}
} // namespace
