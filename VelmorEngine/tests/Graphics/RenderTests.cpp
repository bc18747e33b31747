// Drawing under Xvfb with Mesa, checked by reading pixels back: layer, effect and texture order,
// visibility, tint and animation frames; uniforms set on a shader that is not in use

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/AnimationComponent.h>
#include <Velmor/Graphics/RenderSystem.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Shader.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Velmor;
using Velmor::ECS::Entity;
using Velmor::ECS::World;

namespace
{
using Pixel = std::array<int, 3>;
// Colours are compared as three int channels; alpha is dropped when pixels are read back.
const Pixel black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};

// One window and context for the whole run: the render effects are made once per process
struct Display
{
  Application app{0, nullptr};
  std::uint32_t now = 0;
  Display()
  {
    app.AddSystem<ContentManager>();
    app.AddSystem<WindowManager>("RenderTests", 64, 64, 0, 0, 0);
    app.SetTargetFPS(0);
    // The clock reads the now field, which the animation test advances by hand, 100 ms per frame.
    app.SetClock([this] { return now; }, [](std::uint32_t) {});
    // Straight-alpha blending is set once for the whole process, since every test shares this
    // context.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
};

Display& display()
{
  // The display is built on the first call and kept for the rest of the process.
  static Display instance;
  return instance;
}

/// A texture under a chosen GL name made of solid texels, one colour per frame column
std::unique_ptr<Texture2D> makeTexture(unsigned name, const std::vector<Pixel>& columns)
{
  // The texture is 4 texel rows; each row runs through the columns, and each column is 4 opaque
  // texels wide. For example, {red, green} gives an 8 x 4 texture.
  std::vector<std::uint8_t> texels;
  for (int row = 0; row < 4; ++row)
    for (const Pixel& column : columns)
      for (int x = 0; x < 4; ++x)
        texels.insert(texels.end(),
                      {std::uint8_t(column[0]), std::uint8_t(column[1]), std::uint8_t(column[2]), 255});
  const int width = static_cast<int>(columns.size()) * 4;
  // The caller's GL name is bound directly. The texture-order test depends on which names it
  // picks.
  glBindTexture(GL_TEXTURE_2D, name);
  // Nearest filtering keeps each sampled colour exactly equal to a texel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  auto texture = std::make_unique<Texture2D>("test");
  texture->SetGLTextureName(name);
  texture->SetSize({float(width), 4});
  texture->SetImageSize({float(width), 4});
  return texture;
}

struct Sprite
{
  Texture2D* texture = nullptr;
  float x = 0;
  int layer = 0;
  RenderEffectType effect = Default;
  Color tint = Color();
  bool visible = true;
  Animation* animation = nullptr;
};

class RenderTest : public ::testing::Test
{
protected:
  // Every fixture shares the one application but gets a World of its own.
  RenderTest() : app(display().app) {}

  void SetUp() override
  {
    Camera& camera = world.GetCamera();
    // One world unit per pixel, origin in the middle of the 64 x 64 window
    camera.SetPosition({0, 0});
    camera.SetTargetPosition({0, 0});
    camera.SetZoom(64);
    camera.SetTargetZoom(64);
    camera.Update(0);
  }

  /// A 16 x 16 sprite centred at (x, 0), announced to the world with all its settings
  Entity* add(const Sprite& sprite)
  {
    return world.BuildEntity(
        [&](Entity* entity)
        {
          auto* transform = new ECS::Transform();
          transform->SetPosition(Vector2(sprite.x, 0));
          // A scale of 8 gives the 16 x 16 quad the comment above describes, so a sprite at x
          // covers x - 8 to x + 8.
          transform->SetScale(Vector3(8, 8, 1));
          world.GetEntityManager()->AttachComponent(entity, transform);
          auto* renderable = new Renderable();
          const ECS::ComponentType& type = ECS::ComponentRegistrar::Reflect(renderable->GetTypeID());
          // Layer and effect are set through the reflected members' Deserialize rather than
          // through setters.
          type.FindMember("layer")->Deserialize(Json(sprite.layer), *renderable);
          type.FindMember("effect")->Deserialize(Json(int(sprite.effect)), *renderable);
          renderable->SetTexture(sprite.texture);
          renderable->SetTint(sprite.tint);
          renderable->SetVisible(sprite.visible);
          world.GetEntityManager()->AttachComponent(entity, renderable);
          if (sprite.animation)
          {
            auto* animation = new AnimationComponent();
            animation->current = sprite.animation;
            world.GetEntityManager()->AttachComponent(entity, animation);
          }
        });
  }

  /// Clears to black and draws the world once
  void draw()
  {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    world.Draw();
  }

  /// The drawn colour at world (x, 0)
  static Pixel at(int x)
  {
    std::uint8_t rgba[4] = {};
    // Window pixel (32 + x, 32) is world (x, 0), because the camera puts the origin at the middle
    // of the 64 x 64 window.
    glReadPixels(32 + x, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  Application& app;
  World world;
};
} // namespace

TEST_F(RenderTest, LowerLayersAreDrawnFirstAndSetLayerMoves)
{
  auto redTexture = makeTexture(101, {red});
  auto greenTexture = makeTexture(102, {green});
  Entity* top = add({.texture = redTexture.get(), .layer = 5});
  add({.texture = greenTexture.get(), .layer = -1});
  draw();
  // Red on layer 5 is drawn after green on layer -1, so red shows.
  EXPECT_EQ(at(0), red);

  // Moving red to layer -2 puts it under green from the next draw on.
  top->GetComponent<Renderable>()->SetLayer(-2);
  draw();
  EXPECT_EQ(at(0), green);
}

TEST_F(RenderTest, EffectsRunDefaultThenBlurThenWave)
{
  auto redTexture = makeTexture(103, {red});
  auto greenTexture = makeTexture(104, {green});
  auto blueTexture = makeTexture(105, {blue});
  // Overlapping in a row: (-12..4) default, (-8..8) blur, (-4..12) wave, added in reverse
  add({.texture = blueTexture.get(), .x = 4, .effect = Wave});
  add({.texture = greenTexture.get(), .x = 0, .effect = Blur});
  add({.texture = redTexture.get(), .x = -4, .effect = Default});
  draw();
  // At -10 only the default sprite covers the point. At -6, blur lies over default.
  EXPECT_EQ(at(-10), red);
  EXPECT_EQ(at(-6), green);
  // At 0 all three overlap and wave, drawn last, shows. At 6 wave lies over blur.
  EXPECT_EQ(at(0), blue);
  EXPECT_EQ(at(6), blue);
}

TEST_F(RenderTest, EqualTexturesAreDrawnTogetherInInsertionOrder)
{
  auto seven = makeTexture(7, {{255, 255, 255}});
  auto three = makeTexture(3, {{255, 255, 255}});
  // Expected order: three (blue), first seven (red), second seven (green)
  add({.texture = seven.get(), .x = -4, .tint = Color(1, 0, 0)});
  add({.texture = three.get(), .x = 0, .tint = Color(0, 0, 1)});
  add({.texture = seven.get(), .x = 4, .tint = Color(0, 1, 0)});
  draw();
  // At -6 red and blue overlap and red shows. The texture named 3 is therefore drawn before the
  // first use of 7, though it was added after it.
  EXPECT_EQ(at(-6), red);
  // At 0 all three overlap and the second seven, green, is drawn last.
  EXPECT_EQ(at(0), green);
  EXPECT_EQ(at(6), green);
  EXPECT_EQ(at(-10), red);
}

TEST_F(RenderTest, InvisibleRenderablesAreDrawnOnlyByTheBlur)
{
  auto texture = makeTexture(106, {yellow});
  add({.texture = texture.get(), .x = -20, .effect = Default, .visible = false});
  add({.texture = texture.get(), .x = 0, .effect = Blur, .visible = false});
  add({.texture = texture.get(), .x = 20, .effect = Wave, .visible = false});
  // A visible sprite without a texture sits at 0.
  add({.texture = nullptr, .x = 0, .effect = Default});
  draw();
  EXPECT_EQ(at(-20), black);
  // Only the blur effect draws the invisible sprite. The textureless sprite does not cover that
  // yellow.
  EXPECT_EQ(at(0), yellow);
  EXPECT_EQ(at(20), black);
}

TEST_F(RenderTest, TintMultipliesTheTexture)
{
  auto white = makeTexture(107, {{255, 255, 255}});
  add({.texture = white.get(), .x = -10, .tint = Color(1, 0.5f, 0)});
  // The wave effect multiplies by the tint as well.
  add({.texture = white.get(), .x = 10, .effect = Wave, .tint = Color(0, 0.5f, 1)});
  draw();
  const Pixel left = at(-10), right = at(10);
  EXPECT_EQ(left[0], 255);
  // Half of 255 rounds to 127 or 128, hence the tolerance of 1.
  EXPECT_NEAR(left[1], 128, 1);
  EXPECT_EQ(left[2], 0);
  EXPECT_EQ(right[0], 0);
  EXPECT_NEAR(right[1], 128, 1);
  EXPECT_EQ(right[2], 255);
}

TEST_F(RenderTest, AnimatedSpriteShowsItsCurrentFrame)
{
  auto strip = makeTexture(108, {red, green, blue, yellow});
  Animation animation(strip.get(), 4, 4, 0.1f);
  add({.animation = &animation});
  for (int frame = 0; frame < 2; ++frame)
  {
    // Each step advances the clock by 100 ms, runs an application frame, then updates the world by
    // 0.1 s.
    display().now += 100;
    app.RunFrame();
    world.Update(0.1f);
  }
  // Two steps of 0.1 s leave the animation on frame 2, the third column, which is blue.
  ASSERT_EQ(animation.GetCurrentFrame(), 2);
  draw();
  // The whole quad shows the third frame, not the sheet
  EXPECT_EQ(at(-7), blue);
  EXPECT_EQ(at(0), blue);
  EXPECT_EQ(at(7), blue);
}

TEST_F(RenderTest, RenderablesFollowTheirComponentsOnLiveEntities)
{
  auto redTexture = makeTexture(109, {red});
  auto greenTexture = makeTexture(110, {green});
  auto blueTexture = makeTexture(111, {blue});
  auto drawnCount = [this]
  {
    std::size_t count = 0;
    // Counts every renderable queued in any layer's sequences of the render system.
    for (const auto& [layer, entries] : world.GetSystemManager()->GetSystem<RenderSystem>()->GetLayers())
      for (const auto& sequence : entries.sequences)
        count += sequence.size();
    return count;
  };
  const ECS::ComponentTypeID renderableType = ECS::ComponentTypeInfo<Renderable>::id;

  // Detached from a live entity: no longer drawn, and drawing does not reach for it
  Entity* entity = add({.texture = redTexture.get(), .layer = 2});
  world.GetEntityManager()->RemoveComponent(entity, renderableType);
  draw();
  EXPECT_EQ(at(0), black);
  // The detached renderable also leaves the render system's queues.
  EXPECT_EQ(drawnCount(), 0u);

  // Attached to the live entity again: drawn from then on
  auto* renderable = new Renderable();
  renderable->SetTexture(greenTexture.get());
  // Adding the component to the live entity queues it again.
  world.GetEntityManager()->AddComponent(entity, renderable);
  draw();
  EXPECT_EQ(at(0), green);

  // Detached again, then the entity goes and its slot is reused: only the new sprite is drawn
  world.GetEntityManager()->RemoveComponent(entity, renderableType);
  world.DeleteEntity(entity);
  // The update completes the deletion, so the next entity can reuse the slot.
  world.Update(0.0f);
  Entity* recycled = add({.texture = blueTexture.get(), .x = 20, .layer = 7});
  // Reusing the index is what this part of the test relies on.
  EXPECT_EQ(recycled->GetIndex(), entity->GetIndex());
  draw();
  EXPECT_EQ(at(0), black);
  EXPECT_EQ(at(20), blue);
  // Only the new sprite remains queued; nothing left from the old occupant of the slot is drawn.
  EXPECT_EQ(drawnCount(), 1u);
}

TEST(ShaderTest, UniformsReachTheirOwnProgramAndLeaveTheCurrentOneInUse)
{
  // Called for the GL context that the display's window creates.
  display();
  Shader target, other;
  ASSERT_TRUE(
      target.Compile("#version 120\nattribute vec2 position; uniform mat3 m; uniform vec2 v;\n"
                     "void main() { gl_Position = vec4((m * vec3(position + v, 1.0)).xy, 0.0, 1.0); }",
                     "#version 120\nuniform vec4 tint; uniform float f;\n"
                     "void main() { gl_FragColor = tint * f; }"));
  ASSERT_TRUE(other.Compile("#version 120\nattribute vec2 position;\n"
                            "void main() { gl_Position = vec4(position, 0.0, 1.0); }",
                            "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }"));
  // Another program is put in use before the uniforms are set on target.
  Shader::UseShader(&other);
  const Matrix3 matrix = Matrix3::Transform(0.5f, Vector2(2.0f, 3.0f), Vector2(4.0f, 5.0f));
  target.SetUniform("m", matrix);
  target.SetUniform("v", 0.5f, -0.5f);
  target.SetUniform("tint", Color(0.25f, 0.5f, 0.75f, 1.0f));
  target.SetUniform("f", 0.125f);

  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  // Setting uniforms on target leaves other as the current program.
  EXPECT_EQ(static_cast<unsigned>(current), other.GetProgram());
  auto read = [&](const char* name, int count)
  {
    // Nine floats hold the largest uniform read, the mat3. The buffer is then cut down to the
    // uniform's own size.
    std::vector<float> values(9, 0.0f);
    glGetUniformfv(target.GetProgram(), glGetUniformLocation(target.GetProgram(), name), values.data());
    values.resize(static_cast<std::size_t>(count));
    return values;
  };
  EXPECT_EQ(read("m", 9), std::vector<float>(matrix.Data(), matrix.Data() + 9));
  EXPECT_EQ(read("v", 2), (std::vector<float>{0.5f, -0.5f}));
  EXPECT_EQ(read("tint", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(read("f", 1), std::vector<float>{0.125f});
  // Clears the current program so that later tests start with none in use.
  Shader::UseShader(nullptr);
}
