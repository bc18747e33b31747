/*
 * Tests the browser process and page sessions against a real browser, plus some pure PageSession
 * functions. Helpers read /proc to find the browser's process group, each process's command line
 * and which of its sockets listen on TCP. With them, tests can kill renderers and prove that
 * nothing listens. The fixture starts a browser with screencast off and loads view.html with a
 * start script. That script's Game.send turns each value into a binding call, and every call is
 * kept as parsed JSON in calls. Tests pump Poll until a call of a given kind, its first element,
 * arrives.
 */
#include "Pump.h"

#include "Systems/UI/BrowserProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace Velmor;
using namespace Velmor::UI;
using Velmor::Testing::EvaluateNow;
using Velmor::Testing::PagesFolder;
using Velmor::Testing::PageURL;
using Velmor::Testing::PumpUntil;

namespace
{
// Live processes in the browser's process group (the browser, its renderers and helpers)
std::vector<pid_t> browserProcesses(pid_t browser)
{
  std::vector<pid_t> pids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc"))
  {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces or ')', so the later fields are found from
    // the last ')'. close + 2 skips it and the following space, leaving state, parent and group.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
      continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    pid_t group = 0;
    rest >> state >> parent >> group;
    // Keeps processes whose group id is the browser's pid, so only a browser leading its own group
    // is covered. Zombies (state Z) have exited and are left out.
    if (group == browser && state != "Z")
      pids.push_back(std::stoi(name));
  }
  return pids;
}

std::string commandLine(pid_t pid)
{
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
  // cmdline separates arguments with NUL bytes. These are kept, so searching for one argument
  // still works.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return text;
}

// Socket inodes in LISTEN state, TCP over IPv4 and IPv6, as the network namespace of `pid` sees
// them (a sandboxed renderer may have a namespace of its own)
std::set<std::string> listeningSockets(pid_t pid)
{
  std::set<std::string> inodes;
  for (const char* table : {"tcp", "tcp6"})
  {
    std::ifstream file("/proc/" + std::to_string(pid) + "/net/" + table);
    std::string line;
    // Skips the column header.
    std::getline(file, line);
    while (std::getline(file, line))
    {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      // In the kernel's table, state is hex, 0A is LISTEN, and the inode is the tenth field.
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (state == "0A")
        inodes.insert(inode);
    }
  }
  return inodes;
}

// The socket inodes among the open files of `pid`
std::vector<std::string> socketInodes(pid_t pid)
{
  std::vector<std::string> inodes;
  std::error_code error;
  // The error_code overloads keep a process or descriptor that vanishes mid-scan from throwing;
  // the loop then yields fewer entries or none.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
  {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    // Targets look like "socket:[12345]". substr(8, size − 9) strips the 8-character prefix and
    // the closing bracket, leaving 12345.
    if (target.rfind("socket:[", 0) == 0)
      inodes.push_back(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// The open listening TCP sockets of `pid`
std::vector<std::string> listeningSocketsOf(pid_t pid)
{
  // A socket counts only when it is both open in the process and listening in that process's
  // namespace.
  const std::set<std::string> listening = listeningSockets(pid);
  std::vector<std::string> found;
  for (const std::string& inode : socketInodes(pid))
    if (listening.count(inode))
      found.push_back(inode);
  return found;
}

// The start script of these tests: a stand-in for the game's own bridge
const char* kProbeScript = "var Game = { send: function (value) { __velmorCall(JSON.stringify(value)); } };";

struct PageSessionFixture : ::testing::Test
{
  BrowserProcess browser;
  PageSession page;
  // Each binding payload as parsed JSON, an array whose first element names the kind of call. The
  // parse error text is discarded.
  std::vector<Json> calls;

  void SetUp() override
  {
    ASSERT_TRUE(browser.Start());
    PageSettings settings;
    // These tests need no frames, so none are streamed.
    settings.screencast = false;
    settings.allowedFolder = PagesFolder();
    settings.startScript = kProbeScript;
    // The callback is in place before Initialize, so calls made while the page first loads are
    // caught too.
    page.SetBindingCallback(
        [this](const std::string& payload)
        {
          std::string error;
          calls.push_back(Json::parse(payload, error));
        });
    page.Initialize(browser, PageURL("view.html"), settings);
  }

  void pump() { browser.Poll(); }

  // Returns the first call of that kind, or null; later calls of the same kind are never returned.
  const Json* find(const std::string& kind)
  {
    for (const Json& call : calls)
      if (call[0].string_value() == kind)
        return &call;
    return nullptr;
  }

  bool waitFor(const std::string& kind)
  {
    // Pumps browser messages until such a call arrives. It returns false if PumpUntil gives up.
    return PumpUntil([this] { pump(); }, [&] { return find(kind) != nullptr; });
  }
};
} // namespace

TEST(BrowserProcess, StartsAnswersAndLeavesNothingBehind)
{
  BrowserProcess browser;
  ASSERT_TRUE(browser.Start());
  const std::string profile = browser.GetUserDataDirectory();
  const pid_t pid = browser.GetProcessId();
  EXPECT_TRUE(std::filesystem::is_directory(profile));

  Json reply;
  // The callback gets the whole reply message, so the answer sits under "result".
  browser.Send("Browser.getVersion", Json::object{}, {}, [&](const Json& message) { reply = message; });
  ASSERT_TRUE(PumpUntil([&] { browser.Poll(); }, [&] { return !reply.is_null(); }));
  EXPECT_NE(reply["result"]["product"].string_value().find("Chrome"), std::string::npos) << reply.dump();

  browser.Shutdown();
  EXPECT_FALSE(browser.IsRunning());
  // After Shutdown the profile directory must be gone, and kill with signal 0, which only probes
  // for the process, must fail for the browser pid.
  EXPECT_FALSE(std::filesystem::exists(profile));
  EXPECT_NE(kill(pid, 0), 0);
  // Children may outlive the browser briefly, so the group is polled for up to 5 seconds with
  // nothing to pump.
  EXPECT_TRUE(PumpUntil([] {}, [&] { return browserProcesses(pid).empty(); }, 5.0));
}

TEST(BrowserProcess, MissingBrowserDoesNotStart)
{
  LaunchSettings settings;
  settings.executable = "/nonexistent/chromium";
  BrowserProcess browser(settings);
  EXPECT_FALSE(browser.Start());
  EXPECT_FALSE(browser.IsRunning());
  // With no running browser, Send returns 0 instead of a message id.
  EXPECT_EQ(browser.Send("Browser.getVersion"), 0);
}

TEST(BrowserProcess, NoticesABrowserThatDies)
{
  BrowserProcess browser;
  ASSERT_TRUE(browser.Start());
  kill(browser.GetProcessId(), SIGKILL);
  // Poll is what notices the exit.
  EXPECT_TRUE(PumpUntil([&] { browser.Poll(); }, [&] { return browser.HasExited(); }));
  EXPECT_FALSE(browser.IsRunning());
}

TEST_F(PageSessionFixture, StartScriptRunsFirstAndPageEventsArriveExactly)
{
  ASSERT_TRUE(waitFor("loaded"));
  // At load the page reports typeof Game; "object" shows the start script ran before the page's
  // own script.
  EXPECT_EQ((*find("loaded"))[1].string_value(), "object");

  // Quotes, backslashes, newlines, non-ASCII and an empty text travel unchanged, in order
  const std::vector<std::string> texts = {
      R"({"text":"quote \" backslash \\ slash /"})",
      "line one\nline two\r\n\ttab",
      "Grüße, 東京, 😀",
      "",
      "{}",
  };
  for (const std::string& text : texts)
    page.TriggerPageEvent("s-msg", text);
  std::vector<Json> events;
  ASSERT_TRUE(PumpUntil([this] { pump(); },
                        [&]
                        {
                          // The list is rebuilt on each check, so events are never counted twice.
                          // Its first texts.size() entries must then match the texts in order.
                          events.clear();
                          for (const Json& call : calls)
                            if (call[0].string_value() == "event")
                              events.push_back(call);
                          return events.size() >= texts.size();
                        }));
  for (std::size_t i = 0; i < texts.size(); ++i)
  {
    EXPECT_EQ(events[i][1].string_value(), "s-msg");
    EXPECT_EQ(events[i][2].string_value(), texts[i]);
  }
}

TEST_F(PageSessionFixture, PagesReachOnlyTheirOwnFolderAndNoNetwork)
{
  // view.html reports on a network fetch, a file outside its folder and a file inside it.
  ASSERT_TRUE(waitFor("http") && waitFor("outside") && waitFor("inside")) << Json(calls).dump();
  EXPECT_EQ((*find("http"))[1].string_value(), "failed");
  EXPECT_EQ((*find("outside"))[1].string_value(), "failed");
  EXPECT_EQ((*find("inside"))[1].string_value(), "ok");

  // The check itself sees a listening socket: one of our own, on a port of the loopback
  const int own = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(own, 0);
  // sin_port stays zero, so bind takes a free loopback port. Finding exactly this socket in the
  // test's own process shows listeningSocketsOf works before it is used on the browser.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(own, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(own, 1), 0);
  EXPECT_EQ(listeningSocketsOf(getpid()).size(), 1u);

  // Not even the loopback is reachable, by address or by name, over HTTP or a WebSocket
  ASSERT_EQ(fcntl(own, F_SETFL, O_NONBLOCK), 0);
  socklen_t length = sizeof(address);
  // Reads back the port the kernel chose.
  ASSERT_EQ(getsockname(own, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  Json reached;
  bool answered = false;
  std::string script =
      "Promise.all(['http://127.0.0.1:PORT/', 'http://localhost:PORT/'].map(function (url) {"
      "  return fetch(url).then(function () { return 'reached'; }, function () { return 'failed'; });"
      "}).concat([new Promise(function (done) {"
      "  var socket = new WebSocket('ws://127.0.0.1:PORT/');"
      "  socket.onopen = function () { done('reached'); };"
      "  socket.onerror = function () { done('failed'); };"
      "})]))";
  // Each pass searches from the start again. This ends because the port digits put in contain no
  // PORT.
  for (std::size_t at = script.find("PORT"); at != std::string::npos; at = script.find("PORT"))
    script.replace(at, 4, port);
  page.Evaluate(script,
                [&](const Json& value)
                {
                  reached = value;
                  answered = true;
                });
  ASSERT_TRUE(PumpUntil([this] { pump(); }, [&] { return answered; }));
  // Promise.all keeps input order: the two fetches, then the WebSocket.
  EXPECT_EQ(reached.dump(), R"(["failed","failed","failed"])");
  // A failing accept shows no connection from the page ever reached the socket's queue.
  EXPECT_LT(accept(own, nullptr, nullptr), 0);
  close(own);

  // Nothing of the browser listens on a TCP port
  const std::vector<pid_t> processes = browserProcesses(browser.GetProcessId());
  // At least the browser and one child must be found; with fewer, the check below would prove
  // little.
  EXPECT_GE(processes.size(), 2u);
  for (pid_t pid : processes)
    EXPECT_EQ(listeningSocketsOf(pid), std::vector<std::string>{}) << commandLine(pid);
}

TEST_F(PageSessionFixture, CrashedRendererIsNoticedAndThePageLoadsAgain)
{
  ASSERT_TRUE(waitFor("loaded"));
  bool crashed = false;
  page.SetCrashCallback([&] { crashed = true; });

  int killed = 0;
  // Only processes started with --type=renderer are killed, so the browser itself keeps running.
  for (pid_t pid : browserProcesses(browser.GetProcessId()))
    if (commandLine(pid).find("--type=renderer") != std::string::npos && kill(pid, SIGKILL) == 0)
      ++killed;
  ASSERT_GT(killed, 0);
  ASSERT_TRUE(PumpUntil([this] { pump(); }, [&] { return crashed; }));
  EXPECT_TRUE(page.HasCrashed());
  EXPECT_FALSE(page.HasContext());

  // Old calls are dropped so that waitFor sees the load after the new navigation, not the first
  // load.
  calls.clear();
  page.Navigate(page.GetURL());
  // Navigate clears the crashed state at once, before the page has loaded again.
  EXPECT_FALSE(page.HasCrashed());
  EXPECT_TRUE(waitFor("loaded"));
}

// The game window's focus reaches the page: a blur and hasFocus() false while it is away, then the
// focus event, a visible page and new frames when it comes back
TEST(PageSession, WindowFocusReachesThePage)
{
  BrowserProcess browser;
  ASSERT_TRUE(browser.Start());
  PageSession page;
  PageSettings settings;
  settings.width = 320;
  settings.height = 200;
  settings.allowedFolder = PagesFolder();
  page.Initialize(browser, PageURL("squares.html"), settings);
  auto pump = [&]
  {
    browser.Poll();
    page.GetTexture().Upload();
  };
  auto eval = [&](const std::string& script) { return EvaluateNow(page, pump, script); };
  ASSERT_TRUE(PumpUntil(pump, [&] { return page.HasContext() && page.GetTexture().GetFrameCount() > 0; }));
  // The listeners go in before any focus change. The value this first eval returns is unused.
  eval("window.focusLog = []; addEventListener('blur', () => focusLog.push('blur'));"
       "addEventListener('focus', () => focusLog.push('focus')); document.hasFocus()");
  ASSERT_EQ(eval("document.hasFocus()"), Json(true));

  page.SetFocus(false);
  EXPECT_TRUE(PumpUntil(pump, [&] { return eval("document.hasFocus()") == Json(false); }));
  EXPECT_EQ(eval("focusLog.join()"), Json("blur"));

  page.SetFocus(true);
  EXPECT_TRUE(PumpUntil(pump, [&] { return eval("document.hasFocus()") == Json(true); }));
  EXPECT_EQ(eval("focusLog.join()"), Json("blur,focus"));
  EXPECT_EQ(eval("document.visibilityState"), Json("visible"));
  // Painting the background green and waiting for the bottom-right pixel to become opaque green
  // (green in bits 8 to 15) proves frames flow again after focus returns.
  eval("document.body.style.background = 'rgb(0, 255, 0)'");
  EXPECT_TRUE(PumpUntil(pump, [&] { return page.GetTexture().GetFramePixel(300, 190) == 0xFF00FF00u; }))
      << std::hex << page.GetTexture().GetFramePixel(300, 190);
}

TEST(PageSession, AllowsOnlyFilesInsideThePagesFolder)
{
  const std::string folder = "/game/Assets/UI";
  // A file URL passes only if, after resolving "..", it lies under the folder followed by a slash.
  // So sub/../game.html passes, while ../secret.txt, percent-encoded dots, the bare folder, the
  // look-alike UIX folder and a URL with a host fail. data: and about:blank pass, query and
  // fragment are ignored, and other schemes are refused.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"file:///game/Assets/UI/game.html", true},
      {"file:///game/Assets/UI/img/logo.png?v=2#top", true},
      {"file:///game/Assets/UI/sub/../game.html", true},
      {"data:image/png;base64,AAAA", true},
      {"about:blank", true},
      {"file:///game/Assets/UI", false},
      {"file:///game/Assets/UI/../secret.txt", false},
      {"file:///game/Assets/UI/%2e%2e/secret.txt", false},
      {"file:///game/Assets/UIX/page.html", false},
      {"file:///etc/passwd", false},
      {"file://host/game/Assets/UI/game.html", false},
      {"http://127.0.0.1/", false},
      {"https://example.com/game/Assets/UI/game.html", false},
      {"chrome://version", false},
  };
  for (const auto& [url, allowed] : cases)
    EXPECT_EQ(PageSession::IsAllowedURL(url, folder), allowed) << url;
}

TEST(PageSession, ConsoleMessageLayout)
{
  // The source is cut to its file name after the last / or \, followed by the line number in
  // brackets. An empty source drops the brackets entirely. The last argument adds terminal colour
  // escapes.
  EXPECT_EQ(PageSession::FormatConsoleMessage("file:///game/Assets/UI/game.html", 12, "hello", false),
            "javascript [game.html 12]\n> hello\n\n");
  EXPECT_EQ(PageSession::FormatConsoleMessage("", 0, "no source", false), "javascript \n> no source\n\n");
  EXPECT_EQ(PageSession::FormatConsoleMessage("a\\b.js", 3, "x", true),
            "\x1b[1;32mjavascript \x1b[1;33m[\x1b[0;33mb.js\x1b[0;37m 3\x1b[1;33m]\x1b[0;37m\n> "
            "\x1b[1;37mx\n\n\x1b[0;37m");
}
