// A real window under Xvfb: events come from real X requests (xdotool), drawing from Mesa

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Testing/Failure.h>

#include <GL/glew.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Velmor;

namespace
{
// Collects the arguments of the window's resize and focus events in arrival order, so tests can
// compare whole sequences; SetUp clears it once the startup events have gone by.
struct Recorder
{
  std::vector<std::pair<int, int>> resizes;
  std::vector<bool> focusChanges;
  void OnResize(void* sender, WindowResizeArgs* args)
  {
    // Resize events must be raised with the window manager singleton as their sender.
    EXPECT_EQ(sender, WindowManager::Instance);
    resizes.emplace_back(args->width, args->height);
  }
  void OnFocus(void*, WindowFocusArgs* args) { focusChanges.push_back(args->focused); }
};

// Counts OnUpdate calls, so a test can tell whether the application's loop updated systems on a
// given frame.
struct UpdateCounter : System
{
  int updates = 0;
  void OnUpdate() override { ++updates; }
};

// Runs a shell command; a nonzero exit status fails the test, and the command is printed with the
// failure.
void run(const std::string& command)
{
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class WindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The numbers here are the baseline for later checks: a 640x480 window at (100, 100) has its
    // centre at (420, 340).
    window = app.AddSystem<WindowManager>("WindowTests", 640, 480, SDL_WINDOW_RESIZABLE, 100, 100);
    counter = app.AddSystem<UpdateCounter>();
    window->Connect(WM_RESIZE, &recorder, &Recorder::OnResize);
    window->Connect(WM_FOCUS_CHANGED, &recorder, &Recorder::OnFocus);
    // The platform handle's pointer value, printed in decimal, is the window id handed to xdotool
    // and xwininfo commands.
    xid = std::to_string(reinterpret_cast<std::uintptr_t>(window->GetPlatformHandle()));
    // Let the window appear and its first events go by
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    // Drops whatever the startup frames recorded, so every test starts with empty lists.
    recorder = {};
  }

  // Runs frames until done() holds or the time is up
  template <typename Done>
  bool pumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5))
  {
    // The deadline uses the steady clock, so wall clock changes cannot stretch or cut the wait.
    // done() is checked after each frame, and false means the time ran out. SetUp passes a
    // predicate that never holds, so it always runs frames for the full 200 ms.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
      app.RunFrame();
      if (done())
        return true;
    }
    return false;
  }

  // Declared first, so it is constructed before the WindowManager and destroyed after it; a
  // WindowManager without an Application raises the assertion checked below.
  Application app{0, nullptr};
  WindowManager* window = nullptr;
  UpdateCounter* counter = nullptr;
  Recorder recorder;
  std::string xid;
};

TEST(WindowManagerAlone, NeedsAnApplication)
{
  // A failed construction must also leave the singleton unset.
  EXPECT_VELMOR_ASSERTION(WindowManager("x", 64, 64, 0, 0, 0), "Application instance doesn't exist.");
  EXPECT_EQ(WindowManager::Instance, nullptr);
}

TEST_F(WindowTest, StartsFocusedAndWindowedWithAThreeThreeContext)
{
  EXPECT_EQ(WindowManager::Instance, window);
  EXPECT_TRUE(window->IsFocused());
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_EQ(window->GetSize(), Vector2(640, 480));
  EXPECT_EQ(window->GetPosition(), Vector2(100, 100));
  // The created context must support at least OpenGL 3.3, and its profile must be the
  // compatibility one rather than core.
  EXPECT_TRUE(GLEW_VERSION_3_3);
  int profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

TEST_F(WindowTest, SetSizeKeepsTheCentreAndTruncatesForSDL)
{
  window->SetSize(Vector2(321.75f, 200.5f));

  // The stored size keeps its fractions; SDL and listeners get whole pixels
  EXPECT_EQ(window->GetSize().x, 321.75f);
  EXPECT_EQ(window->GetSize().y, 200.5f);
  // Exactly one resize event is raised, carrying the truncated sizes 321 and 200.
  EXPECT_EQ(recorder.resizes, (std::vector<std::pair<int, int>>{{321, 200}}));
  int w = 0, h = 0;
  SDL_GetWindowSize(window->GetHandle(), &w, &h);
  EXPECT_EQ(w, 321);
  EXPECT_EQ(h, 200);

  // Centre (420, 340) stays: 420 - 160.875 and 340 - 100.25
  EXPECT_EQ(window->GetPosition().x, 259.125f);
  EXPECT_EQ(window->GetPosition().y, 239.75f);
  int x = 0, y = 0;
  SDL_GetWindowPosition(window->GetHandle(), &x, &y);
  // SDL receives the truncated position: 259.125 becomes 259 and 239.75 becomes 239.
  EXPECT_EQ(x, 259);
  EXPECT_EQ(y, 239);
}

TEST_F(WindowTest, UserMovesChangeThePositionAndUserResizesTheSize)
{
  // --sync waits until the X server has done the move; frames are then pumped until the engine's
  // stored position catches up through the event loop.
  run("xdotool windowmove --sync " + xid + " 300 200");
  ASSERT_TRUE(pumpUntil([&] { return window->GetPosition() == Vector2(300, 200); }));
  EXPECT_EQ(window->GetSize(), Vector2(640, 480));
  // A move on its own raises no resize event.
  EXPECT_TRUE(recorder.resizes.empty());

  run("xdotool windowsize --sync " + xid + " 500 400");
  // An outside resize reaches the listeners through the event loop as a single event with the new
  // size, and the position stays where it was.
  ASSERT_TRUE(pumpUntil([&] { return !recorder.resizes.empty(); }));
  EXPECT_EQ(recorder.resizes, (std::vector<std::pair<int, int>>{{500, 400}}));
  EXPECT_EQ(window->GetSize(), Vector2(500, 400));
  EXPECT_EQ(window->GetPosition(), Vector2(300, 200));
}

// Without focus the loop sleeps 120 ms per pass and updates nothing; the first focused frame then
// measures only the last idle pass
TEST_F(WindowTest, FocusFollowsTheXServerAndGatesUpdates)
{
  // Focus is first given to the window explicitly, so the focus loss that follows is a real
  // change; the list is then cleared.
  run("xdotool windowfocus --sync " + xid);
  pumpUntil([&] { return !recorder.focusChanges.empty(); }, std::chrono::milliseconds(500));
  recorder = {};

  // Takes focus away by focusing the root window, whose id is read from xwininfo's output.
  run("xdotool windowfocus --sync $(xwininfo -root | awk '/Window id/ {print $4}')");
  ASSERT_TRUE(pumpUntil([&] { return !window->IsFocused(); }));
  EXPECT_EQ(recorder.focusChanges, std::vector<bool>{false});

  // Swaps in a fake clock and sleep: every read returns the counter and advances it by one, and
  // every sleep records its length and adds it to the counter, so the frame timing below is exact.
  std::uint32_t now = 1000;
  std::vector<std::uint32_t> sleeps;
  app.SetClock([&] { return now++; },
               [&](std::uint32_t ms)
               {
                 sleeps.push_back(ms);
                 now += ms;
               });
  const int updatesBefore = counter->updates;
  for (int i = 0; i < 3; ++i)
    app.RunFrame();
  // Each unfocused frame sleeps exactly 120 ms, and no system is updated.
  EXPECT_EQ(sleeps, (std::vector<std::uint32_t>{120, 120, 120}));
  EXPECT_EQ(counter->updates, updatesBefore);

  run("xdotool windowfocus --sync " + xid);
  // After focus returns, frames run until the counter sees an update, which shows updates resumed.
  ASSERT_TRUE(pumpUntil([&] { return counter->updates > updatesBefore; }));
  EXPECT_TRUE(window->IsFocused());
  EXPECT_EQ(recorder.focusChanges, (std::vector<bool>{false, true}));
  // 120 ms of sleep plus the limiter's two reads of the stepping clock, run as steps of the world's
  EXPECT_FLOAT_EQ(app.GetFrameTime(), 0.122f);
  EXPECT_EQ(app.GetStepCount(), 8);
}

TEST_F(WindowTest, DisplayModesAndTheirJson)
{
  // The mode list must be non-empty; each entry is checked below for its size and its serialized
  // form.
  const std::vector<SDL_DisplayMode> modes = window->GetDisplayModes();
  ASSERT_FALSE(modes.empty());
  // The desktop's own mode is among them, whatever size the display has
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
  bool desktopListed = false;
  std::string listed;
  for (const SDL_DisplayMode& mode : modes)
  {
    listed += " " + std::to_string(mode.w) + "x" + std::to_string(mode.h);
    const Json json = JsonSerializer<SDL_DisplayMode>::Serialize(mode);
    // A serialized mode has exactly three members: width, height and refreshRate.
    ASSERT_EQ(json.object_items().size(), 3u) << json.dump();
    EXPECT_EQ(json["width"].int_value(), mode.w);
    EXPECT_EQ(json["height"].int_value(), mode.h);
    // Xvfb reports no refresh rate
    EXPECT_EQ(json["refreshRate"].int_value(), 0);
    // A mode is matched to the desktop by size only; format and refresh rate are not compared.
    desktopListed |= mode.w == desktop.w && mode.h == desktop.h;
  }
  EXPECT_TRUE(desktopListed) << "desktop " << desktop.w << "x" << desktop.h << ", listed:" << listed;

  // Numbers are truncated; strings and missing members read 0
  std::string error;
  // Starts from nonzero format, width, height and refresh rate, with driverdata pointing at
  // itself, so the checks below show that Deserialize overwrote every field, including those
  // missing from the JSON.
  SDL_DisplayMode read{SDL_PIXELFORMAT_RGB888, 1, 2, 75, &read};
  JsonSerializer<SDL_DisplayMode>::Deserialize(Json::parse(R"({"width": 800.5, "height": "600"})", error),
                                               read);
  EXPECT_EQ(read.w, 800);
  // "600" is a string, so the height reads 0; refreshRate is absent and reads 0, and format and
  // driverdata are cleared even though the JSON never names them.
  EXPECT_EQ(read.h, 0);
  EXPECT_EQ(read.refresh_rate, 0);
  EXPECT_EQ(read.format, 0u);
  EXPECT_EQ(read.driverdata, nullptr);
  read.h = 600;
  read.refresh_rate = 144;
  // Members come out in sorted key order.
  EXPECT_EQ(JsonSerializer<SDL_DisplayMode>::Serialize(read).dump(),
            R"({"height":600,"refreshRate":144,"width":800})");
}

TEST_F(WindowTest, SetDisplayModeKeepsTheFullScreenState)
{
  const std::vector<SDL_DisplayMode> modes = window->GetDisplayModes();
  ASSERT_FALSE(modes.empty());
  // The last listed mode is used for both passes.
  const SDL_DisplayMode mode = modes.back();

  for (bool fullScreen : {false, true})
  {
    window->SetFullScreen(fullScreen);
    // Cleared after SetFullScreen, so only the events raised by SetDisplayMode are counted.
    recorder = {};
    window->SetDisplayMode(mode);
    EXPECT_EQ(window->IsFullScreen(), fullScreen);
    EXPECT_EQ(window->GetSize(), Vector2(static_cast<float>(mode.w), static_cast<float>(mode.h)));
    // Only SetSize's own event; SDL's come later through the loop
    EXPECT_EQ(recorder.resizes, (std::vector<std::pair<int, int>>{{mode.w, mode.h}})) << fullScreen;
    // SDL's own window flags must agree with the engine's full screen state after the mode change.
    EXPECT_EQ((SDL_GetWindowFlags(window->GetHandle()) & SDL_WINDOW_FULLSCREEN) != 0, fullScreen);
  }

  // Leaving full screen centres the window
  window->SetSize(Vector2(640, 480));
  window->SetFullScreen(false);
  EXPECT_FALSE(window->IsFullScreen());
  // The position arrives through the event loop, so frames are pumped first; (640, 300) is where a
  // centred 640x480 window sits, which ties this check to the display's size.
  pumpUntil([&] { return window->GetPosition() == Vector2(640, 300); });
  EXPECT_EQ(window->GetPosition(), Vector2(640, 300));
}

// The back buffer is read before the swap, stored top row first
TEST_F(WindowTest, ScreenshotsSaveTheBackBuffer)
{
  // The packed colour's low three bytes are the red, green and blue that the top of the image is
  // expected to hold.
  window->SetBackgroundColor(Color(0xFF336699u));
  EXPECT_EQ(window->GetBackgroundColor(), Color(0xFF336699u));
  // The first clear uses the background colour; the scissored clear then paints only the bottom
  // 100 rows red, since GL counts rows from the bottom.
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 640, 100);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const std::string now = (std::filesystem::temp_directory_path() / "WindowTests-now.png").string();
  const std::string atSwap = (std::filesystem::temp_directory_path() / "WindowTests-swap.png").string();
  // Removed beforehand, so a file left over from an earlier run cannot pass the check.
  std::filesystem::remove(atSwap);
  // SaveScreenshot writes the file right away, while RequestScreenshot only records the path, and
  // the file is written during SwapBuffers.
  ASSERT_TRUE(window->SaveScreenshot(now));
  window->RequestScreenshot(atSwap);
  window->SwapBuffers();

  for (const std::string& path : {now, atSwap})
  {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << path;
    // Converted to RGBA32, so each pixel is four bytes in R, G, B, A order whatever layout the PNG
    // was loaded in; pixel() steps through rows by pitch and through columns by 4.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(image->w, 640);
    EXPECT_EQ(image->h, 480);
    auto pixel = [&](int x, int y)
    {
      const auto* p = static_cast<const unsigned char*>(image->pixels) + y * image->pitch + x * 4;
      return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(10, 10), (std::vector<int>{0x33, 0x66, 0x99})) << path;
    // Row 470 counted from the top falls inside the bottom 100 rows, so it must be red; this shows
    // the saved images are flipped from GL's bottom-first row order.
    EXPECT_EQ(pixel(10, 470), (std::vector<int>{255, 0, 0})) << path;
    SDL_FreeSurface(image);
    std::filesystem::remove(path);
  }
}
} // namespace
