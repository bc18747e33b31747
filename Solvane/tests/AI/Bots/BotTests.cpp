// Bots in worlds with real players, bodies and virtual gamepads: following paths, keeping
// targets, and walking around a wall with nothing but the left stick

#include "BotScenes.h"
#include "GameTestSupport.h"

#include <AI/Bots/AIController.h>
#include <AI/Bots/AIControllerSystem.h>
#include <AI/Bots/AIDebugDrawSystem.h>
#include <AI/Bots/AITargetFinder.h>
#include <Abilities/PlayerComponent.h>
#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>

#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace GameTesting;

namespace
{
void Place(Entity* entity, const Vector2& position)
{
  entity->GetTransform()->SetPosition(position);
  if (auto* body = entity->GetComponent<RigidBody2D>())
  {
    body->SetVelocity(Vector2());
    body->UpdateBounds();
  }
}

Vector2 PositionOf(const Entity* entity)
{
  const Vector3& position = entity->GetTransform()->GetWorldPosition();
  return Vector2(position.x, position.y);
}

class BotTest : public ::testing::Test
{
protected:
  /// An entity that is no player: the controller steers its character controller
  Entity* Walker(AIController*& controller, CharacterController*& character)
  {
    Entity* entity = game.world->CreateEntity();
    character = static_cast<CharacterController*>(ComponentRegistrar::Instantiate("CharacterController"));
    entity->AddComponent(character);
    controller = new AIController();
    entity->AddComponent(controller);
    return entity;
  }

  GameWorld game;
};
} // namespace

TEST_F(BotTest, PathsAreWalkedFromTheBackAndWaypointsDropWithinRootTen)
{
  AIController* controller;
  CharacterController* character;
  Entity* walker = Walker(controller, character);
  controller->GetPath() = {{30.0f, 0.0f}, {20.0f, 0.0f}, {10.0f, 0.0f}};

  struct Case
  {
    const char* name;
    Vector2 position;
    std::size_t left;
    Vector2 direction;
    bool moving;
  };
  const Case cases[] = {
      {"far from the first waypoint", {5.0f, 0.0f}, 3, {5.0f, 0.0f}, true},
      {"within 3.1 of it: on to the next", {6.9f, 0.0f}, 2, {13.1f, 0.0f}, true},
      {"just beyond root ten of the next", {16.8f, 1.0f}, 2, {3.2f, -1.0f}, true},
      {"exactly root ten away counts", {17.0f, 1.0f}, 1, {13.0f, -1.0f}, true},
      {"the last one reached: the walker stops", {27.0f, 0.0f}, 0, {13.0f, -1.0f}, false},
  };
  for (const Case& c : cases)
  {
    Place(walker, c.position);
    game.Frame();
    EXPECT_EQ(controller->GetPath().size(), c.left) << c.name;
    EXPECT_NEAR(character->GetDirection().x, c.direction.x, 1e-4f) << c.name;
    EXPECT_NEAR(character->GetDirection().y, c.direction.y, 1e-4f) << c.name;
    EXPECT_EQ(character->IsMoving(), c.moving) << c.name;
  }
}

TEST_F(BotTest, AMoveTargetBecomesAPathOnTheNextUpdate)
{
  AIController* controller;
  CharacterController* character;
  Entity* walker = Walker(controller, character);
  Place(walker, {0.0f, 0.0f});

  controller->SetMoveTarget({21.0f, 4.0f});
  EXPECT_TRUE(controller->NeedsPath());
  EXPECT_TRUE(controller->GetPath().empty());
  game.Frame();
  EXPECT_FALSE(controller->NeedsPath());
  EXPECT_EQ(controller->GetPath(),
            (std::vector<Vector2>{{22.5f, 2.5f}, {17.5f, 2.5f}, {12.5f, 2.5f}, {7.5f, 2.5f}, {2.5f, 2.5f}}));
  EXPECT_TRUE(character->IsMoving());

  // A new target drops the old path at once
  controller->SetMoveTarget({-30.0f, 0.0f});
  EXPECT_TRUE(controller->GetPath().empty());
  game.Frame();
  EXPECT_EQ(controller->GetPath().front(), Vector2(-27.5f, 2.5f));

  // Debug drawing: the path from the goal back to the walker, then the grid when asked for
  AIDebugDrawSystem* drawer = game.world->GetSystemManager()->GetSystem<AIDebugDrawSystem>();
  ASSERT_NE(drawer, nullptr);
  const std::size_t points = controller->GetPath().size();
  const auto lines = drawer->BuildLines(false);
  ASSERT_EQ(lines.size(), points);
  EXPECT_EQ(lines.front().from, Vector2(-27.5f, 2.5f));
  EXPECT_EQ(lines.back().to, PositionOf(walker));
  EXPECT_EQ(drawer->BuildLines(true).size(), points + 900);
  walker->RemoveComponent<AIController>();
  EXPECT_TRUE(drawer->BuildLines(false).empty());
}

TEST_F(BotTest, TheTargetIsTheNearestLivingPlayerInRange)
{
  game.StartMatch(R"([{"name": "Bot", "id": 0, "source": 0}, {"name": "Ana", "id": 1, "source": 0},
                      {"name": "Bo", "id": 2, "source": 0}])");
  game.Frame();
  Entity* bot = game.Player(0).entity;
  Entity* ana = game.Player(1).entity;
  Entity* bo = game.Player(2).entity;
  auto* finder = new AITargetFinder();
  bot->AddComponent(finder);
  EXPECT_FLOAT_EQ(finder->GetRangeSquared(), 1600.0f);

  struct Case
  {
    const char* name;
    Vector2 ana;
    Vector2 bo;
    Entity* target;
  };
  const Case cases[] = {
      {"nobody in range", {41.0f, 0.0f}, {0.0f, -45.0f}, nullptr},
      {"the nearer one", {30.0f, 0.0f}, {0.0f, -20.0f}, bo},
      {"a target is kept while in range, even when another comes nearer", {15.0f, 0.0f}, {0.0f, -20.0f}, bo},
      {"the target leaves range: the nearest other is taken in the same frame",
       {15.0f, 0.0f},
       {0.0f, -41.0f},
       ana},
      {"at exactly the range a target is kept", {40.0f, 0.0f}, {0.0f, -20.0f}, ana},
      {"beyond it, dropped for one nearer", {40.5f, 0.0f}, {0.0f, -20.0f}, bo},
      {"both leave", {-50.0f, 0.0f}, {0.0f, 50.0f}, nullptr},
      {"equal distances: the first player", {0.0f, 20.0f}, {0.0f, -20.0f}, ana},
  };
  for (const Case& c : cases)
  {
    Place(bot, {0.0f, 0.0f});
    Place(ana, c.ana);
    Place(bo, c.bo);
    game.Frame();
    EXPECT_EQ(finder->GetTarget(), c.target) << c.name;
  }

  // A target that dies is dropped even in range, and the next one is taken at once
  Place(bo, {0.0f, -30.0f});
  ana->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(100.0f, 2, "shot"));
  game.Frame();
  EXPECT_EQ(finder->GetTarget(), bo);

  // Without a finder of its own range: 200 gives 40000
  EXPECT_FLOAT_EQ(AITargetFinder(200.0f).GetRangeSquared(), 40000.0f);
}

TEST_F(BotTest, PathsNeverCutThroughAWallCorner)
{
  // A wall whose corners lie exactly on the diagonals between cell centres: a straight line
  // through a corner touches the wall, so no step of the path may pass there, let alone cut
  // across the wall from one corner to the opposite one
  AIController* controller;
  CharacterController* character;
  Entity* walker = Walker(controller, character);
  Place(walker, {0.0f, 0.0f});
  Entity* wall = game.world->CreateEntity("ArenaWall");
  wall->GetTransform()->SetScale(Vector3(10.0f, 10.0f, 1.0f));
  Place(wall, {15.0f, 15.0f});
  const BotScenes::WallBox box = {{5.0f, 5.0f}, {25.0f, 25.0f}};

  controller->SetMoveTarget({29.0f, 29.0f});
  game.Frame();
  const std::vector<Vector2>& path = controller->GetPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), Vector2(27.5f, 27.5f));
  for (std::size_t i = 1; i < path.size(); ++i)
    EXPECT_FALSE(BotScenes::SegmentHitsBox(path[i], path[i - 1], box))
        << "from (" << path[i].x << ", " << path[i].y << ") to (" << path[i - 1].x << ", " << path[i - 1].y
        << ")";
}

// A wall across the straight line, x from -half to half and y from -24 to 24. The creature has a
// radius of 4.8, so it comes no nearer than 4.8 to a wall face: a waypoint closer than
// 4.8 - root ten (1.64) to a face is one it can never reach. The thinner wall leaves the cell
// centres beside it 3 from its faces; the thicker one leaves them 1.5 away, so the path has to
// keep a column further out
class BotAroundWallTest : public BotTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(BotAroundWallTest, ABotWalksAroundAWallWithItsLeftStick)
{
  const float half = GetParam();
  game.StartMatch(R"([{"name": "Bot", "id": 0, "source": 1, "gamepadIndex": 0}])");
  game.Frame();
  const VirtualGamepad pad = game.gamepads->CreateVirtualGamepad();
  game.Player(0).gamepadIndex = pad.GetIndex();
  Entity* bot = game.Player(0).entity;
  Place(bot, {-40.0f, 0.0f});

  Entity* wall = game.world->CreateEntity("ArenaWall");
  wall->GetTransform()->SetScale(Vector3(half, 24.0f, 1.0f));
  Place(wall, {0.0f, 0.0f});

  auto* controller = new AIController(pad);
  bot->AddComponent(controller);
  controller->SetMoveTarget({40.0f, 0.0f});
  const Vector2 goal(42.5f, 2.5f);

  float nearest = 1e9f;
  float widest = 0.0f;
  bool steered = false;
  for (int frame = 0; frame < 600 && nearest > 10.0f; ++frame)
  {
    game.Frame();
    const Vector2 position = PositionOf(bot);
    nearest = std::min(nearest, (position - goal).LengthSquared());
    widest = std::max(widest, std::fabs(position.y));
    steered = steered || game.gamepads->GetState(pad.GetIndex())->GetStickLeft() != Vector2();
    // The bot never passes through the wall
    if (std::fabs(position.y) < 24.0f)
    {
      EXPECT_GT(std::fabs(position.x), half) << "frame " << frame;
    }
  }
  EXPECT_TRUE(steered);
  EXPECT_LE(nearest, 10.0f) << "the bot never reached its goal";
  EXPECT_GT(widest, 24.0f) << "the bot went around the wall";

  // Arrived: the path is used up and the stick let go
  game.Frame();
  EXPECT_TRUE(controller->GetPath().empty());
  EXPECT_EQ(game.gamepads->GetState(pad.GetIndex())->GetStickLeft(), Vector2());
}

INSTANTIATE_TEST_SUITE_P(WallHalfWidths, BotAroundWallTest, ::testing::Values(4.5f, 6.0f));
