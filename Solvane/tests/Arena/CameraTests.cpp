// The match camera: framing the bodies it must keep in view

#include "GameTestSupport.h"

#include <Arena/CameraContainComponent.h>
#include <Arena/CameraController.h>
#include <Arena/MouseCursorSystem.h>

#include <Velmor/Graphics/Renderable.h>

#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace GameTesting;

namespace
{
/// A body of the given collider scale at the position, kept in view with the padding
Entity* Contained(World& world, Vector2 position, Vector2 scale, Vector2 padding)
{
  Entity* entity = world.CreateEntityFromJson(Json::object{
      {".components",
       Json::array{Json::object{{".type", "Transform"},
                                {"position", Json::object{{"x", position.x}, {"y", position.y}, {"z", 0.0}}}},
                   Json::object{{".type", "RigidBody2D"},
                                {"colliders", Json::array{Json::object{
                                                  {"scale", Json::object{{"x", scale.x}, {"y", scale.y}}}}}}},
                   Json::object{{".type", "CameraContainComponent"},
                                {"padding", Json::object{{"x", padding.x}, {"y", padding.y}}}}}}});
  entity->GetComponent<RigidBody2D>()->UpdateBounds();
  return entity;
}

TEST(CameraFraming, SnapFramesTheContainedBodiesInTheWindowsShape)
{
  struct Case
  {
    const char* name;
    Vector2 window;
    bool contained;
    Vector2 expectedCentre;
    float expectedZoom;
  };
  const Case cases[] = {
      // Nobody to follow: the fixed box (−50, −50)–(50, 50), widened to 16:9
      {"empty, 1280 x 720", {1280.0f, 720.0f}, false, {0.0f, 0.0f}, 100.0f * 1280.0f / 720.0f},
      // Bounds (−2, −1)–(2, 1) padded by 1: a 6 × 4 box in a square window
      {"one body, 800 x 800", {800.0f, 800.0f}, true, {0.0f, 0.0f}, 6.0f},
      // The same box in a tall window: its width holds, its height grows
      {"one body, 400 x 800", {400.0f, 800.0f}, true, {0.0f, 0.0f}, 12.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameWorld game;
    CameraController* controller = game.world->GetSystemManager()->GetSystem<CameraController>();
    Camera& camera = game.world->GetCamera();
    const Vector2 window = c.window;
    camera.SetSizeSource([window] { return window; });
    if (c.contained)
    {
      // A collider's bounds reach 1.2 × its scale
      Entity* body = Contained(*game.world, {0.0f, 0.0f}, {2.0f / 1.2f, 1.0f / 1.2f}, {1.0f, 1.0f});
      const AABB& bounds = body->GetComponent<RigidBody2D>()->GetBounds();
      ASSERT_NEAR(bounds.min.x, -2.0f, 1e-5f);
      ASSERT_NEAR(bounds.min.y, -1.0f, 1e-5f);
      ASSERT_NEAR(bounds.max.x, 2.0f, 1e-5f);
      ASSERT_NEAR(bounds.max.y, 1.0f, 1e-5f);
    }

    controller->Snap();
    EXPECT_NEAR(camera.GetTargetZoom(), c.expectedZoom, 1e-3f);
    EXPECT_NEAR(camera.GetTargetPosition().x, c.expectedCentre.x, 1e-5f);
    EXPECT_NEAR(camera.GetTargetPosition().y, c.expectedCentre.y, 1e-5f);
    // Nothing left to ease
    EXPECT_EQ(camera.GetZoom(), camera.GetTargetZoom());
    EXPECT_EQ(camera.GetPosition().x, camera.GetTargetPosition().x);
    EXPECT_EQ(camera.GetPosition().y, camera.GetTargetPosition().y);
  }
}

TEST(CameraFraming, EachFrameTheCameraEasesTowardsTheBoxAroundEveryBody)
{
  GameWorld game;
  game.world->GetSystemManager()->GetSystem<CameraController>();
  Camera& camera = game.world->GetCamera();
  camera.SetSizeSource([] { return Vector2(800.0f, 800.0f); });
  Entity* left = Contained(*game.world, {-10.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
  Entity* right = Contained(*game.world, {10.0f, 4.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
  game.Frames(2, 16);

  // The box from the left body's lower corner to the right one's upper corner; the width decides
  // in a square window
  const AABB& low = left->GetComponent<RigidBody2D>()->GetBounds();
  const AABB& high = right->GetComponent<RigidBody2D>()->GetBounds();
  EXPECT_NEAR(camera.GetTargetPosition().x, (low.min.x + high.max.x) * 0.5f, 1e-4f);
  EXPECT_NEAR(camera.GetTargetPosition().y, (low.min.y + high.max.y) * 0.5f, 1e-4f);
  EXPECT_NEAR(camera.GetTargetZoom(), high.max.x - low.min.x, 1e-4f);
  EXPECT_GT(high.max.x - low.min.x, 20.0f);
  // It eases: not there after two frames
  EXPECT_GT(std::abs(camera.GetZoom() - camera.GetTargetZoom()), 1.0f);
}
/// A world with a cursor entity and the system that shows it
struct CursorWorld
{
  CursorWorld()
  {
    cursorEntity = game.world->CreateEntityFromJson(
        Json::object{{".components", Json::array{Json::object{{".type", "Renderable"}, {"layer", 20}}}}});
    cursorEntity->SetTag("MouseCursor");
    cursor = game.world->GetSystemManager()->GetSystem<MouseCursorSystem>();
    game.world->GetSystemManager()->OnWorldLoaded();
  }
  void Focus(bool focused)
  {
    FocusChangedArgs args;
    args.focused = focused;
    game.world->GetSystemManager()->Dispatch(SM_FOCUS_CHANGED, &args);
  }
  bool Shown() const { return cursorEntity->GetComponent<Renderable>()->IsVisible(); }

  GameWorld game;
  Entity* cursorEntity = nullptr;
  MouseCursorSystem* cursor = nullptr;
};

TEST(MouseCursor, ShownOnlyWhileTheMatchHasTheFocusAndTheLastSettingWantsIt)
{
  CursorWorld world;
  ASSERT_EQ(world.cursor->GetCursor(), world.cursorEntity);
  struct Step
  {
    const char* what;
    int setVisible; // -1: no change
    int focus;      // -1: no change
    bool shown;
    bool wanted;
  };
  const Step steps[] = {
      {"at first", -1, -1, true, true},
      {"an overlay takes the focus", -1, 0, false, true},
      {"the match has it again", -1, 1, true, true},
      {"the match hides it", 0, -1, false, false},
      {"an overlay comes and goes", -1, 0, false, false},
      {"and the setting holds", -1, 1, false, false},
      {"shown again", 1, -1, true, true},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.what);
    if (step.setVisible >= 0)
      world.cursor->SetVisible(step.setVisible == 1);
    if (step.focus >= 0)
      world.Focus(step.focus == 1);
    EXPECT_EQ(world.Shown(), step.shown);
    EXPECT_EQ(world.cursor->IsVisible(), step.wanted);
  }
}

TEST(MouseCursor, ACursorDeletedIsForgottenThoughItsSlotIsTakenAgain)
{
  CursorWorld world;
  world.cursorEntity->Delete();
  world.game.Frame();
  // The next entity may well take the cursor's slot; the system must not take it for the cursor
  Entity* other = world.game.world->CreateEntityFromJson(
      Json::object{{".components", Json::array{Json::object{{".type", "Renderable"}, {"layer", 3}}}}});
  other->GetTransform()->SetPosition(Vector3(7.0f, 8.0f, 0.0f));
  EXPECT_EQ(world.cursor->GetCursor(), nullptr);
  world.cursor->SetVisible(false);
  world.Focus(true);
  world.game.Frames(2);
  EXPECT_TRUE(other->GetComponent<Renderable>()->IsVisible());
  EXPECT_FLOAT_EQ(other->GetTransform()->GetWorldPosition().x, 7.0f);
  EXPECT_FLOAT_EQ(other->GetTransform()->GetWorldPosition().y, 8.0f);
}
} // namespace
