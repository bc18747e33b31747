// Big pictures drawn only where they have pixels (TextureCoverage): under Xvfb with Mesa, a picture
// drawn by its cells must give the pixels of the same picture drawn as one whole quad, however it is
// placed, tinted and filtered

#include "Graphics/TextureCoverage.h"

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/RenderCounters.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Velmor;
using Velmor::ECS::Entity;
using Velmor::ECS::World;

namespace
{
constexpr int kWidth = 240;
constexpr int kHeight = 160;
constexpr int kSide = 256;
constexpr int kCell = kSide / TextureCoverage::Cells;

struct Display
{
  Application app{0, nullptr};
  Display()
  {
    app.AddSystem<ContentManager>();
    app.AddSystem<WindowManager>("CellDrawingTests", kWidth, kHeight, 0, 0, 0);
    app.SetTargetFPS(0);
  }
};

Display& display()
{
  static Display instance;
  return instance;
}

/// Straight-alpha RGBA, top row first: a transparent left part with one stray texel on a cell's
/// corner, an opaque block, a translucent gradient and a translucent ring around the opaque block
std::vector<std::uint8_t> picture()
{
  std::vector<std::uint8_t> texels(kSide * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
    {
      std::uint8_t* t = &texels[(y * kSide + x) * 4];
      t[0] = static_cast<std::uint8_t>(x);
      t[1] = static_cast<std::uint8_t>(y);
      t[2] = static_cast<std::uint8_t>(x ^ y);
      if (x >= 128 && x < 224 && y >= 32 && y < 160)
        t[3] = 255;
      else if (x >= 120 && x < 232 && y >= 24 && y < 168)
        t[3] = 90;
      else if (y >= 200)
        t[3] = static_cast<std::uint8_t>(x);
      else
        t[3] = 0;
    }
  // Right on the corner shared by four cells
  std::uint8_t* stray = &texels[((kCell * 10) * kSide + kCell * 4) * 4];
  stray[3] = 255;
  return texels;
}

std::unique_ptr<Texture2D> upload(const std::vector<std::uint8_t>& texels, TextureFilter filter)
{
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  auto texture = std::make_unique<Texture2D>("cells");
  texture->SetGLTextureName(name);
  texture->SetSize({float(kSide), float(kSide)});
  texture->SetImageSize({float(kSide), float(kSide)});
  texture->SetFilter(filter);
  return texture;
}

struct Placement
{
  const char* what;
  Vector2 position;
  Vector2 scale;
  float turn;
  Color tint;
};

class CellDrawing : public ::testing::TestWithParam<TextureFilter>
{
protected:
  CellDrawing() { display(); }

  void SetUp() override
  {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  /// The frame of a world holding only the picture, drawn over a grey background; one world unit
  /// per pixel, origin in the middle
  static std::vector<std::uint8_t> drawAlone(Texture2D* texture, const Placement& placement)
  {
    World world;
    Camera& camera = world.GetCamera();
    camera.SetPosition({0, 0});
    camera.SetTargetPosition({0, 0});
    camera.SetZoom(kWidth);
    camera.SetTargetZoom(kWidth);
    camera.Update(0);
    world.BuildEntity(
        [&](Entity* entity)
        {
          auto* transform = new ECS::Transform();
          transform->SetPosition(placement.position);
          transform->SetScale(Vector3(placement.scale.x, placement.scale.y, 1));
          transform->rotation.z = placement.turn;
          transform->UpdateRotation();
          world.GetEntityManager()->AttachComponent(entity, transform);
          auto* renderable = new Renderable();
          renderable->SetTexture(texture);
          renderable->SetTint(placement.tint);
          world.GetEntityManager()->AttachComponent(entity, renderable);
        });
    glClearColor(0.3f, 0.4f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    world.Draw();
    std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
};

/// How two frames differ: the pixels with any channel apart, and the largest difference
struct Difference
{
  int pixels = 0;
  int largest = 0;
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
  Difference difference;
  for (std::size_t pixel = 0; pixel < a.size() / 4; ++pixel)
  {
    int largest = 0;
    for (std::size_t c = 0; c < 4; ++c)
      largest = std::max(largest, std::abs(int(a[pixel * 4 + c]) - int(b[pixel * 4 + c])));
    difference.pixels += largest > 0;
    difference.largest = std::max(difference.largest, largest);
  }
  return difference;
}
} // namespace

TEST(TextureCoverage, CellsTellEmptyTranslucentAndOpaque)
{
  const std::vector<std::uint8_t> texels = picture();
  const TextureCoverage coverage = TextureCoverage::FromPixels(texels.data(), kSide, kSide, kSide * 4, 4, 3);
  ASSERT_TRUE(coverage.IsKnown());
  struct Case
  {
    int column, row;
    TextureCoverage::Cell cell;
  };
  const Case cases[] = {
      {0, 0, TextureCoverage::Empty},
      {20, 10, TextureCoverage::Opaque},
      // The ring of translucent texels around the opaque block reaches into its edge cells
      {16, 4, TextureCoverage::Translucent},
      {27, 19, TextureCoverage::Translucent},
      {5, 28, TextureCoverage::Translucent},
      // The stray texel at the corner of four cells: each of them sees it, with the texel ring
      {4, 10, TextureCoverage::Translucent},
      {3, 10, TextureCoverage::Translucent},
      {4, 9, TextureCoverage::Translucent},
      {3, 9, TextureCoverage::Translucent},
      {2, 10, TextureCoverage::Empty},
  };
  for (const Case& c : cases)
    EXPECT_EQ(coverage.At(c.column, c.row), c.cell) << "cell (" << c.column << ", " << c.row << ")";

  // Pictures without alpha are opaque throughout; small ones are drawn whole
  const std::vector<std::uint8_t> rgb(kSide * kSide * 3, 7);
  const TextureCoverage solid = TextureCoverage::FromPixels(rgb.data(), kSide, kSide, kSide * 3, 3, -1);
  ASSERT_TRUE(solid.IsKnown());
  EXPECT_EQ(solid.At(31, 31), TextureCoverage::Opaque);
  EXPECT_FALSE(TextureCoverage::FromPixels(texels.data(), 64, 64, kSide * 4, 4, 3).IsKnown());
}

TEST_P(CellDrawing, GivesThePixelsOfTheWholeQuad)
{
  const std::vector<std::uint8_t> texels = picture();
  auto withCells = upload(texels, GetParam());
  auto whole = upload(texels, GetParam());
  SetTextureCoverage(*withCells, TextureCoverage::FromPixels(texels.data(), kSide, kSide, kSide * 4, 4, 3));

  const Placement placements[] = {
      {"enlarged past the window", {10, -5}, {200, 200}, 0.0f, Color()},
      {"turned", {0, 0}, {70, 60}, 0.5f, Color()},
      {"shrunk", {-60, 20}, {30, 30}, 0.0f, Color()},
      {"half off the window", {110, 70}, {80, 80}, 0.0f, Color()},
      {"tinted", {0, 0}, {100, 100}, 0.0f, Color(1.0f, 0.5f, 0.25f, 1.0f)},
      {"half transparent", {0, 0}, {100, 100}, 0.2f, Color(1.0f, 1.0f, 1.0f, 0.5f)},
  };
  for (const Placement& placement : placements)
  {
    SCOPED_TRACE(placement.what);
    const std::uint64_t drawsBefore = RenderCounters::Get().drawCalls;
    const std::vector<std::uint8_t> drawnByCells = drawAlone(withCells.get(), placement);
    // Translucent and opaque cells: two draws where the whole quad takes one
    EXPECT_EQ(RenderCounters::Get().drawCalls - drawsBefore, 2u);
    // Cut into cells, the quad's triangles interpolate a little differently from the whole quad's
    // two: a pixel right on the border of two texels may take the other one (nearest, common at
    // these round sizes) or round the other way (linear). A cell with pixels left out, or one out
    // of place, differs by more than one step under linear filtering
    const Difference difference = compare(drawnByCells, drawAlone(whole.get(), placement));
    if (GetParam() == LinearFilter)
    {
      EXPECT_LE(difference.largest, 1);
      EXPECT_LE(difference.pixels, kWidth * kHeight / 1000);
    }
    else
      EXPECT_LE(difference.pixels, kWidth * kHeight / 100);
  }
}

// Without the blending that leaves transparent texels out, the picture is drawn whole
TEST_P(CellDrawing, IsLeftAloneWithoutBlending)
{
  const std::vector<std::uint8_t> texels = picture();
  auto withCells = upload(texels, GetParam());
  auto whole = upload(texels, GetParam());
  SetTextureCoverage(*withCells, TextureCoverage::FromPixels(texels.data(), kSide, kSide, kSide * 4, 4, 3));
  const Placement placement{"whole window", {0, 0}, {150, 150}, 0.0f, Color()};

  for (const bool blending : {false, true})
  {
    SCOPED_TRACE(blending ? "additive blending" : "no blending");
    if (blending)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glDisable(GL_BLEND);
    const Difference difference =
        compare(drawAlone(withCells.get(), placement), drawAlone(whole.get(), placement));
    EXPECT_EQ(difference.pixels, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, CellDrawing, ::testing::Values(NearestFilter, LinearFilter),
                         [](const auto& info) { return info.param == NearestFilter ? "Nearest" : "Linear"; });
