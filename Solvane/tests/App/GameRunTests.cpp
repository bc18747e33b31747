// The real game, started as a player would start it, under the test display. The menus need the
// browser too: the game starts Chromium for its interface page

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path program = SOLVANE_PROGRAM;
const fs::path errorLog = program.parent_path() / "ErrorLog.txt";
const fs::path matchScript = SOLVANE_MATCH_SCRIPT;

// Started from another folder and through a bare name with PATH, like a launch from a shell
pid_t launch(const std::vector<std::string>& extraEnvironment, const fs::path& output = {})
{
  static const bool onPath = []
  {
    const char* path = std::getenv("PATH");
    return setenv("PATH", (program.parent_path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(),
                  1) == 0;
  }();
  EXPECT_TRUE(onPath);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    environment.emplace_back(*entry);
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string name = program.filename().string();
  char* argv[] = {name.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, "/");
  if (!output.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  pid_t pid = -1;
  const int result = posix_spawnp(&pid, name.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return result == 0 ? pid : -1;
}

// The exit code, or -1 while the game still runs when the time is up (it is then killed)
int waitForExit(pid_t pid, std::chrono::seconds limit)
{
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end)
  {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(50ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

bool stillRunning(pid_t pid)
{
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

// The game's top-level window, found through the process id SDL stores on it
Window findWindow(Display* display, pid_t pid, std::chrono::seconds limit)
{
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end)
  {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
    {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                             &after, &data) == Success &&
          data)
      {
        if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
          found = children[i];
        XFree(data);
      }
    }
    if (children)
      XFree(children);
    if (found)
      return found;
    std::this_thread::sleep_for(100ms);
  }
  return 0;
}

// What a window manager sends when the player clicks the close button
void requestClose(Display* display, Window window)
{
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// Polls until `done` holds; false when the time is up or the game ended first
bool waitFor(pid_t pid, std::chrono::seconds limit, const std::function<bool()>& done)
{
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end)
  {
    if (done())
      return true;
    if (!stillRunning(pid))
      return done();
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// A screenshot as RGBA bytes, or null
struct Picture
{
  explicit Picture(const fs::path& path)
  {
    if (SDL_Surface* loaded = IMG_Load(path.c_str()))
    {
      image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture()
  {
    if (image)
      SDL_FreeSurface(image);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  const unsigned char* At(int x, int y) const
  {
    return static_cast<const unsigned char*>(image->pixels) + y * image->pitch + x * 4;
  }

  /// Share of the pixels in the rectangle for which `test` holds
  double Share(int left, int top, int width, int height,
               const std::function<bool(const unsigned char*)>& test) const
  {
    int count = 0;
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x)
        count += test(At(x, y)) ? 1 : 0;
    return static_cast<double>(count) / (width * height);
  }

  SDL_Surface* image = nullptr;
};

bool nearClearColour(const unsigned char* p)
{
  return std::abs(p[0] - 0x37) < 12 && std::abs(p[1] - 0x36) < 12 && std::abs(p[2] - 0x45) < 12;
}

// Text and glowing liquid: far brighter than anything in the game's backdrop
bool bright(const unsigned char* p)
{
  return p[0] + p[1] + p[2] > 3 * 180;
}

void xdotool(const std::string& arguments)
{
  EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

TEST(Game, StaysUpAndExitsCleanlyWhenItsWindowIsClosed)
{
  fs::remove(errorLog);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X display";

  const pid_t pid = launch({});
  ASSERT_GT(pid, 0);
  const Window window = findWindow(display, pid, 30s);
  EXPECT_NE(window, 0u);
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(stillRunning(pid));

  if (window)
    requestClose(display, window);
  EXPECT_EQ(waitForExit(pid, 30s), 0);
  XCloseDisplay(display);
  EXPECT_FALSE(fs::exists(errorLog));
}

TEST(Game, UnattendedRunQuitsByItselfAndShowsTheClearColourAroundThePageFromTheFirstFrame)
{
  fs::remove(errorLog);
  const fs::path shots = fs::temp_directory_path() / ("SolvaneAppTests-" + std::to_string(getpid()));
  fs::remove_all(shots);

  const pid_t pid = launch(
      {"VELMOR_QUIT_AFTER_MS=3000", "VELMOR_SCREENSHOT_DIR=" + shots.string(), "VELMOR_SCREENSHOT_FRAMES=1"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitForExit(pid, 60s), 0);
  EXPECT_FALSE(fs::exists(errorLog));

  // Full screen at the desktop's 1920 x 1080, cleared to the game's colour where the interface page
  // is transparent (it may be up by the last frame, with the title in the middle). The first frame,
  // long before the page, fills the screen too: the window opens at the desktop's size rather than
  // as a small rectangle on black that grows later
  for (const char* name : {"frame-000001.png", "last.png"})
  {
    SDL_Surface* loaded = IMG_Load((shots / name).c_str());
    ASSERT_NE(loaded, nullptr) << name;
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(image->w, 1920) << name;
    EXPECT_EQ(image->h, 1080) << name;
    for (auto [x, y] : {std::pair{5, 5}, std::pair{1914, 5}, std::pair{5, 1074}, std::pair{1914, 1074}})
    {
      const auto* p = static_cast<const unsigned char*>(image->pixels) + y * image->pitch + x * 4;
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{0x37, 0x36, 0x45}))
          << name << " " << x << "," << y;
    }
    SDL_FreeSurface(image);
  }
  fs::remove_all(shots);
}

// What a player does first: the title comes up by itself, Enter (a real key press through X) leads
// to the main menu, and its Quit ends the game cleanly. Each screen is photographed once its entry
// transition is over, under a name that says which screen the game had on top
TEST(Game, StartsAtTheTitleAndQuitsFromTheMainMenu)
{
  if (std::system("command -v xdotool > /dev/null") != 0)
    GTEST_SKIP() << "needs xdotool";
  fs::remove(errorLog);
  const fs::path shots = fs::temp_directory_path() / ("SolvaneMenus-" + std::to_string(getpid()));
  fs::remove_all(shots);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X display";

  const pid_t pid = launch({"VELMOR_SCREENSHOT_DIR=" + shots.string(), "VELMOR_SCREENSHOT_FRAMES=1"});
  ASSERT_GT(pid, 0);
  const Window window = findWindow(display, pid, 60s);
  EXPECT_NE(window, 0u);

  // The browser starts, the page gets ready, the title enters; slow under sanitizers on a busy machine
  const fs::path splashShot = shots / "screen-1-splash.png";
  ASSERT_TRUE(waitFor(pid, 200s, [&] { return fs::exists(splashShot); }));
  // Where the title's letters stand on the title screen, and the menu's first entry (focused, filled
  // with glowing liquid) in the main menu
  const auto title = [](const Picture& p) { return p.Share(600, 620, 720, 140, bright); };
  const auto firstEntry = [](const Picture& p) { return p.Share(66, 630, 300, 45, bright); };
  {
    Picture splash(splashShot);
    ASSERT_NE(splash.image, nullptr);
    ASSERT_EQ(splash.image->w, 1920);
    ASSERT_EQ(splash.image->h, 1080);
    // The page is transparent in the corners: the game's clear colour shows through
    EXPECT_GT(splash.Share(0, 0, 40, 40, nearClearColour), 0.9);
    EXPECT_GT(splash.Share(1880, 1040, 40, 40, nearClearColour), 0.9);
    EXPECT_GT(title(splash), 0.05);
    EXPECT_LT(firstEntry(splash), 0.01);
  }

  if (window)
    xdotool("windowfocus --sync " + std::to_string(window));
  xdotool("key Return");
  const fs::path menuShot = shots / "screen-2-main-menu.png";
  ASSERT_TRUE(waitFor(pid, 120s, [&] { return fs::exists(menuShot); }));
  {
    Picture menu(menuShot);
    ASSERT_NE(menu.image, nullptr);
    EXPECT_LT(title(menu), 0.02);
    EXPECT_GT(firstEntry(menu), 0.02);
  }

  // Play, Quick match, Settings, Quit: the focus starts on Play and wraps up to Quit
  xdotool("key Up");
  xdotool("key Return");
  EXPECT_EQ(waitForExit(pid, 60s), 0);
  XCloseDisplay(display);
  EXPECT_FALSE(fs::exists(errorLog));
  fs::remove_all(shots);
}

// A whole visit to a match, played by the input script that scripts/play uses: a keyboard player and
// a gamepad (an SDL virtual joystick) join in the lobby and start; the countdown runs out and both
// creatures move and shoot; Escape pauses and resumes; the pad's cable comes out (the notice) and
// goes back in, and A on it plays again; the pause menu leads back to the lobby. The script waits for each
// screen and stops the game with an error report if one never comes
TEST(Game, AMatchFromTheLobbyThroughPauseAndBack)
{
  fs::remove(errorLog);
  const fs::path shots = fs::temp_directory_path() / ("SolvaneMatch-" + std::to_string(getpid()));
  fs::remove_all(shots);

  fs::create_directories(shots);
  const fs::path output = shots / "milestones.txt";
  const pid_t pid =
      launch({"VELMOR_INPUT_SCRIPT=" + matchScript.string(), "VELMOR_SCREENSHOT_DIR=" + shots.string(),
              "VELMOR_SCREENSHOT_EVERY_MS=600000", "VELMOR_QUIT_AFTER_MS=400000"},
             output);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitForExit(pid, 420s), 0);
  EXPECT_FALSE(fs::exists(errorLog)) << "the game stopped with an error report";

  // Every screen of the visit came on top, in this order, and the script ran to its end
  std::ifstream milestones(output);
  std::vector<std::string> screens;
  bool done = false;
  for (std::string line; std::getline(milestones, line);)
  {
    const std::size_t at = line.find("screen \"");
    if (at != std::string::npos && line.ends_with("\" on top"))
      screens.push_back(line.substr(at + 8, line.size() - at - 8 - 8));
    done = done || line.ends_with("input script done");
  }
  EXPECT_TRUE(done);
  // Leaving, the match may show for a frame between the pause closing and the lobby coming on top
  const std::vector<std::string> visit{"splash",    "main-menu", "lobby",     "countdown-overlay",
                                       "game-play", "pause",     "game-play", "gamepad-disconnected",
                                       "game-play", "pause"};
  ASSERT_GT(screens.size(), visit.size());
  EXPECT_EQ(std::vector<std::string>(screens.begin(), screens.begin() + visit.size()), visit);
  EXPECT_EQ(screens.back(), "lobby");

  // Both creatures in play, between the mode's label and the players' plates: the first player's
  // white (pale and neutral, unlike the bluish glass) and the second's green
  Picture start(shots / "step-15-match-start.png");
  ASSERT_NE(start.image, nullptr);
  const int w = start.image->w;
  const int h = start.image->h;
  const auto white = [](const unsigned char* p)
  {
    const int low = std::min({p[0], p[1], p[2]});
    const int high = std::max({p[0], p[1], p[2]});
    return low > 200 && high - low < 12;
  };
  const auto green = [](const unsigned char* p)
  { return p[1] > 200 && p[0] > 110 && p[0] < 200 && p[2] < 150 && p[1] - p[0] > 40; };
  // At 1280 x 720 each creature covers about 0.13 % (white) and 0.19 % (green) of this band
  EXPECT_GT(start.Share(0, h / 10, w, h * 3 / 4, white), 0.0004);
  EXPECT_GT(start.Share(0, h / 10, w, h * 3 / 4, green), 0.0006);
  fs::remove_all(shots);
}
} // namespace
