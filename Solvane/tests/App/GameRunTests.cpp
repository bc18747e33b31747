// The real game, started as a player would start it, under the test display

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Started from another folder and through a bare name with PATH, like a launch from a shell
pid_t launch(const std::vector<std::string>& extraEnvironment)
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

TEST(Game, UnattendedRunQuitsByItselfAndShowsTheClearedScreen)
{
  fs::remove(errorLog);
  const fs::path shots = fs::temp_directory_path() / ("SolvaneAppTests-" + std::to_string(getpid()));
  fs::remove_all(shots);

  const pid_t pid = launch({"VELMOR_QUIT_AFTER_MS=3000", "VELMOR_SCREENSHOT_DIR=" + shots.string(),
                            "VELMOR_SCREENSHOT_FRAMES=20"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitForExit(pid, 60s), 0);
  EXPECT_FALSE(fs::exists(errorLog));
  EXPECT_TRUE(fs::exists(shots / "frame-000020.png"));

  // The final frame: full screen at the desktop's 1920 x 1080, cleared to the game's colour
  SDL_Surface* loaded = IMG_Load((shots / "last.png").c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(image->w, 1920);
  EXPECT_EQ(image->h, 1080);
  for (auto [x, y] : {std::pair{5, 5}, std::pair{960, 540}, std::pair{1914, 1074}})
  {
    const auto* p = static_cast<const unsigned char*>(image->pixels) + y * image->pitch + x * 4;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{0x37, 0x36, 0x45})) << x << "," << y;
  }
  SDL_FreeSurface(image);
  fs::remove_all(shots);
}
} // namespace
