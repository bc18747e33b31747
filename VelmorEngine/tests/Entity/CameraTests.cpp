/*
 * Checks Camera's transforms and motion. A size source supplies the window in pixels;
 * GetWorldToNDC maps the view to -1..1, GetNDCToScreen maps that to pixels with the origin
 * top-left and y down, and ScreenToWorld undoes both. Update(dt) rereads the size, moves position
 * and zoom toward their targets at the follow rates, and decays the shake that offsets the render
 * position.
 */
#include <Velmor/Entity/Camera.h>
#include <Velmor/Entity/World.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace Velmor;

namespace
{
// Used for the shake phase: the expected offset turns at 5.5π radians per second of elapsed time.
constexpr float Pi = 3.1415927f;

void expectNear(const Vector2& actual, const Vector2& expected, float tolerance = 1e-4f)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Chains the two matrices: world to NDC, then NDC to pixels.
Vector2 worldToScreen(const Camera& camera, const Vector2& world)
{
  return camera.GetNDCToScreen().TransformPoint(camera.GetWorldToNDC().TransformPoint(world));
}
} // namespace

// Zoom 32 spans the longer side. At 1600x900 that gives half-extents of 16 across and 16*900/1600
// = 9 up; the square 720 window gets 16 both ways.
TEST(Camera, LongerSideShowsZoomWorldUnits)
{
  struct Case
  {
    Vector2 window;
    Vector2 halfExtent; // world units from the centre to the top-right corner
  };
  const Case cases[] = {{{1600, 900}, {16, 9}}, {{900, 1600}, {9, 16}}, {{720, 720}, {16, 16}}};
  for (const Case& c : cases)
  {
    Camera camera;
    camera.SetSizeSource([&] { return c.window; });
    camera.SetPosition({5, -3});
    camera.SetTargetPosition({5, -3});
    camera.SetZoom(32);
    camera.SetTargetZoom(32);
    // Position and zoom already sit at their targets, so a zero step only builds the matrices.
    camera.Update(0.0f);

    const Vector2 centre(5, -3);
    expectNear(camera.GetWorldToNDC().TransformPoint(centre + c.halfExtent), {1, 1});
    expectNear(camera.GetWorldToNDC().TransformPoint(centre - c.halfExtent), {-1, -1});
    // Pixels: origin top-left, y down
    expectNear(worldToScreen(camera, {centre.x - c.halfExtent.x, centre.y + c.halfExtent.y}), {0, 0}, 1e-2f);
    expectNear(worldToScreen(camera, centre + Vector2(c.halfExtent.x, -c.halfExtent.y)), c.window, 1e-2f);
    EXPECT_EQ(camera.GetWindowSize(), c.window);
  }
}

TEST(Camera, ScreenToWorldInvertsTheMatrices)
{
  Vector2 window(1280, 720);
  Camera camera;
  camera.SetSizeSource([&] { return window; });
  camera.SetPosition({-7.5f, 2.25f});
  camera.SetZoom(24);
  camera.SetTargetZoom(24);
  camera.AddShake(0.8f);
  camera.Update(1.0f / 144.0f);

  // The window centre maps back to the render position, which includes the shake offset, not the
  // plain position.
  expectNear(camera.ScreenToWorld({640, 360}), camera.GetRenderPosition());
  for (const Vector2 world : {Vector2(0, 0), Vector2(-15, 8), Vector2(3.5f, -4)})
    expectNear(camera.ScreenToWorld(worldToScreen(camera, world)), world, 1e-3f);

  // The size is read on every update: a resized window is followed
  window = {800, 1200};
  camera.Update(0.0f);
  expectNear(camera.ScreenToWorld({400, 600}), camera.GetRenderPosition());
  // After the resize, zoom 24 covers the longer vertical side: half height 12, half width
  // 12*800/1200 = 8, so pixel 0,0 lies 8 left of the centre and 12 above it.
  expectNear(camera.ScreenToWorld({0, 0}), camera.GetRenderPosition() + Vector2(-8, 12), 1e-3f);
}

TEST(Camera, FollowsTargetsAtTheirRates)
{
  Camera camera;
  camera.SetSizeSource([] { return Vector2(1600, 900); });
  camera.SetTargetPosition({144, -72});
  camera.SetTargetZoom(3);
  const float dt = 1.0f / 144.0f;
  camera.Update(dt);
  // From the origin toward 144,-72, one step of 1/144 s covers 4/144 of the gap, giving 4,-2 (a
  // default rate of 4 per second). Zoom closes its gap of 2 at rate 2.
  expectNear(camera.GetPosition(), {4, -2});
  EXPECT_NEAR(camera.GetZoom(), 1.0f + 2.0f * 2.0f * dt, 1e-6f);

  camera.SetFollowRate({0, 8});
  camera.SetPosition({0, 0});
  camera.Update(dt);
  // Rate 0 on x holds x still; on y, -72*8/144 = -4.
  expectNear(camera.GetPosition(), {0, -4});
}

TEST(Camera, ShakeDecaysAndIsFlatterVertically)
{
  Camera camera;
  camera.SetSizeSource([] { return Vector2(1600, 900); });
  camera.SetPosition({10, 10});
  camera.SetTargetPosition({10, 10});
  camera.AddShake(1.0f);
  const float dt = 1.0f / 60.0f;
  float amplitude = 1.0f;
  for (int frame = 1; frame <= 30; ++frame)
  {
    camera.Update(dt);
    // The amplitude shrinks by 1 - 4.5*dt on each update. After 30 frames of 1/60 s that is
    // 0.925^30 ≈ 0.096, under the final bound of 0.11.
    amplitude *= 1.0f - 4.5f * dt;
    EXPECT_NEAR(camera.GetShakeAmplitude(), amplitude, 1e-5f) << frame;
    const float t = frame * dt * Pi;
    expectNear(camera.GetRenderPosition() - Vector2(10, 10),
               {std::cos(5.5f * t) * amplitude, std::sin(5.5f * t) * amplitude * 0.7f}, 1e-4f);
  }
  EXPECT_LT(camera.GetShakeAmplitude(), 0.11f);
}

TEST(Camera, WindowWithoutAreaKeepsFiniteMatrices)
{
  // No window manager here: the default source reads no size
  Camera camera;
  // With no size source the size reads as 0,0, and the matrices must still hold no infinities or
  // NaNs.
  camera.Update(0.016f);
  EXPECT_EQ(camera.GetWindowSize(), Vector2(0, 0));
  for (float value : camera.GetWorldToNDC().m)
    EXPECT_TRUE(std::isfinite(value));
}

TEST(Camera, AWorldMovesItsCameraByTheStepItIsGiven)
{
  // No application: the world's own step drives the camera
  ECS::World world;
  Camera& camera = world.GetCamera();
  camera.SetSizeSource([] { return Vector2(1600, 900); });
  camera.SetTargetPosition({8, 0});
  // world.Update hands its own step to the camera: 8 from 0 at 4 per second for 0.25 s closes the
  // whole gap.
  world.Update(0.25f);
  // 4 per second for a quarter second: the whole way
  expectNear(camera.GetPosition(), {8, 0});
}
