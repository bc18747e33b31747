#include "Pump.h"

#include <Velmor/Systems/UI/Core.h>
#include <Velmor/Systems/UI/View.h>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Velmor;
using namespace Velmor::UI;
using Velmor::Testing::PageURL;
using Velmor::Testing::PagesFolder;
using Velmor::Testing::PumpUntil;

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Rgb
{
  int r, g, b;
};

Rgb readPixel(int x, int y)
{
  unsigned char p[4] = {};
  glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

void expectNear(Rgb actual, Rgb expected, const char* where)
{
  EXPECT_NEAR(actual.r, expected.r, 3) << where;
  EXPECT_NEAR(actual.g, expected.g, 3) << where;
  EXPECT_NEAR(actual.b, expected.b, 3) << where;
}
} // namespace

// The page is drawn over what the game drew, transparent where the page paints nothing, with its
// premultiplied pixels blended as such
TEST(UIFrame, PageBlendsOverTheGame)
{
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("frame", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  ASSERT_NE(context, nullptr) << SDL_GetError();
  glewExperimental = GL_TRUE;
  glewInit();
  glViewport(0, 0, kWidth, kHeight);

  {
    Core core;
    ASSERT_TRUE(core.Start());
    View view;
    ViewSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.allowedFolder = PagesFolder();
    view.Initialize(core, PageURL("squares.html"), settings);

    // A frame with both squares in it
    ASSERT_TRUE(PumpUntil(
      [&] {
        core.Poll();
        view.Upload();
      },
      [&] { return (view.GetFramePixel(150, 50) >> 24) != 0 && view.GetFramePixel(50, 50) == 0xFF0000FFu; }))
      << view.GetFrameCount() << " frames";
    EXPECT_EQ(view.GetWidth(), kWidth);
    EXPECT_EQ(view.GetHeight(), kHeight);
    // Frames come premultiplied: half-transparent blue is stored as half blue
    const std::uint32_t half = view.GetFramePixel(150, 50);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>(half >> 24), 128, 2);

    const Rgb clear = {51, 153, 51};
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The application's own blend, which the page must neither use nor disturb
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    view.Draw();
    glFinish();

    expectNear(readPixel(5, 5), clear, "transparent page area");
    expectNear(readPixel(50, 50), {255, 0, 0}, "opaque square");
    expectNear(readPixel(130, 50), {26, 77, 153}, "half-transparent square");
    expectNear(readPixel(300, 190), clear, "bottom-right corner");

    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}
