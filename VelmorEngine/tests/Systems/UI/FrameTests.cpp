/*
 * Checks, with a real hidden OpenGL window, that a page's frames reach the screen correctly and
 * that the page's script bridge drives the game window and mouse. The first test pumps a browser
 * page into a PageTexture and checks its premultiplied pixels. It then draws the page over a
 * cleared screen while the application's own blend is set, and reads pixels back. The second test
 * builds a full Application with window, mouse, input and UI systems, and runs its frames through
 * PumpUntil and EvaluateNow. It checks that calls on the page's Game object take effect on those
 * systems, some only on a later frame.
 */
#include "Pump.h"

#include "Systems/UI/BrowserProcess.h"

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Utilities/JsonSerializer.h>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Velmor;
using namespace Velmor::UI;
using Velmor::Testing::EvaluateNow;
using Velmor::Testing::PagesFolder;
using Velmor::Testing::PageURL;
using Velmor::Testing::PumpUntil;

namespace
{
// These sizes are the window, the viewport and the page all at once. readPixel also uses kHeight
// to flip rows, so changing one use alone would misplace every read.
constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Rgb
{
  int r, g, b;
};

// Reads one framebuffer pixel at page coordinates. Page rows count from the top and GL rows from
// the bottom, so y = 5 reads GL row 194. Alpha is read but dropped.
Rgb readPixel(int x, int y)
{
  unsigned char p[4] = {};
  glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

// Allows 3 levels per channel for rounding in decoding and blending.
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
  SDL_Window* window =
      SDL_CreateWindow("frame", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  ASSERT_NE(context, nullptr) << SDL_GetError();
  glewExperimental = GL_TRUE;
  glewInit();
  glViewport(0, 0, kWidth, kHeight);

  {
    // This inner scope destroys the page and the browser while the GL context still exists, before
    // the context is deleted below.
    BrowserProcess browser;
    ASSERT_TRUE(browser.Start());
    PageSession page;
    PageSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.allowedFolder = PagesFolder();
    page.Initialize(browser, PageURL("squares.html"), settings);
    PageTexture& texture = page.GetTexture();

    // A frame with both squares in it
    ASSERT_TRUE(PumpUntil(
        [&]
        {
          browser.Poll();
          texture.Upload();
        },
        [&] {
          // Waits for a frame in which the half-transparent square has nonzero alpha and the
          // opaque one is exactly red. GetFramePixel packs alpha in the top byte and red in the
          // low byte, as the red read back at (50, 50) confirms.
          return (texture.GetFramePixel(150, 50) >> 24) != 0 && texture.GetFramePixel(50, 50) == 0xFF0000FFu;
        }))
        << texture.GetFrameCount() << " frames";
    EXPECT_EQ(texture.GetWidth(), kWidth);
    EXPECT_EQ(texture.GetHeight(), kHeight);
    // Frames come premultiplied: half-transparent blue is stored as half blue
    const std::uint32_t half = texture.GetFramePixel(150, 50);
    // Blue sits in bits 16 to 23. Half-transparent pure blue, stored premultiplied, gives about
    // 128 here as well as in alpha, not 255.
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>(half >> 24), 128, 2);

    const Rgb clear = {51, 153, 51};
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The application's own blend, which the page must neither use nor disturb
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Draw must blend premultiplied as (one, one minus source alpha) on its own terms. Worked at
    // (130, 50): blue 128 + 51 × 0.5 ≈ 153, green 153 × 0.5 ≈ 77, red 51 × 0.5 ≈ 26. Under the
    // application's source-alpha blend, blue would come out near 90 instead.
    texture.Draw();
    glFinish();

    expectNear(readPixel(5, 5), clear, "transparent page area");
    expectNear(readPixel(50, 50), {255, 0, 0}, "opaque square");
    expectNear(readPixel(130, 50), {26, 77, 153}, "half-transparent square");
    expectNear(readPixel(300, 190), clear, "bottom-right corner");

    // After Draw, the blend function set above must still be in place and 2D texturing must be
    // off, so the game's later drawing is unaffected.
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// The natives that reach the window and the mouse, with a real window
TEST(UIFrame, WindowAndCursorNatives)
{
  // All systems are added before any frame runs. The UI system loads the bridge page, whose Game
  // object the evals below call.
  Application app(0, nullptr);
  app.SetTargetFPS(0);
  app.AddSystem<TimerManager>();
  WindowManager* window = app.AddSystem<WindowManager>("natives", kWidth, kHeight, 0, 0, 0);
  MouseManager* mouse = app.AddSystem<MouseManager>();
  InstallDesktopInput(app);
  UI::UISystem* ui = app.AddSystem<UI::UISystem>("file:///Assets/UI/bridge.html");
  auto frame = [&] { app.RunFrame(); };
  PageSession& page = ui->GetPageSession();
  auto eval = [&](const std::string& script) { return EvaluateNow(page, frame, script); };
  // Evals made before the page has a context and the bridge has defined Game could not reach it,
  // so this waits for both.
  ASSERT_TRUE(PumpUntil(frame, [&] { return page.HasContext() && eval("typeof Game") == Json("object"); }));

  // The page must list exactly the window's display modes, in the same order, as width, height and
  // refreshRate objects.
  Json::array modes;
  for (const SDL_DisplayMode& mode : window->GetDisplayModes())
    modes.push_back(Json::object{{"width", mode.w}, {"height", mode.h}, {"refreshRate", mode.refresh_rate}});
  EXPECT_EQ(eval("Game.getAvailableDisplayModes()"), Json(modes));
  EXPECT_EQ(eval("Game.getDisplayMode().width"), Json(window->GetDisplayMode().w));
  EXPECT_EQ(eval("Game.isFullScreen()"), Json(false));

  // Frames come at the window's size
  const PageTexture& texture = page.GetTexture();
  // The reference is const here, but the UI system updates the texture on each frame. This waits
  // for a frame sized to the window.
  ASSERT_TRUE(PumpUntil(frame, [&] { return texture.GetWidth() == kWidth; }));

  // Hiding and warping the cursor are expected to put the mouse in relative mode once a frame has
  // applied them.
  eval("Game.showCursor(false); Game.setCursorWarped(true)");
  ASSERT_TRUE(PumpUntil(frame, [&] { return mouse->IsRelativeMode(); }));
  EXPECT_FALSE(mouse->IsCursorShown());
  eval("Game.showCursor(true); Game.setCursorWarped(false)");
  ASSERT_TRUE(PumpUntil(frame, [&] { return !mouse->IsRelativeMode(); }));
  EXPECT_TRUE(mouse->IsCursorShown());

  // Deferred: nothing changes before the next timer update
  EXPECT_EQ(eval("Game.setFullScreen(true); Game.isFullScreen()"), Json(false));
  // The change shows first on the window, and only on a later frame in what the page reads back.
  ASSERT_TRUE(PumpUntil(frame, [&] { return window->IsFullScreen(); }));
  EXPECT_TRUE(PumpUntil(frame, [&] { return eval("Game.isFullScreen()") == Json(true); }));
  eval("Game.setFullScreen(false)");
  ASSERT_TRUE(PumpUntil(frame, [&] { return !window->IsFullScreen(); }));

  // A new display mode resizes the window; the page follows and its texture is made anew
  eval("Game.setDisplayMode({width: 400, height: 300, refreshRate: 0})");
  ASSERT_TRUE(PumpUntil(frame, [&] { return window->GetSize().x == 400.0f; }));
  // Waits for the window, then for a texture of the new size; the page's own viewport must then
  // report it too.
  EXPECT_TRUE(PumpUntil(frame, [&] { return texture.GetWidth() == 400 && texture.GetHeight() == 300; }))
      << texture.GetWidth() << "x" << texture.GetHeight();
  EXPECT_EQ(eval("innerWidth + 'x' + innerHeight"), Json("400x300"));
}
