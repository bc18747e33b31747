/*
 * Checks the engine's application layer: event dispatchers' handler lists, the system container's
 * order and ownership, the single Application instance, and frame timing. A FakeClock replaces the
 * tick and sleep functions, so frame lengths, the limiter's sleeps and tick wraparound can be set
 * exactly. SplitFrame's step counts are checked case by case. Later tests push SDL events, end the
 * loop from inside a system, check the working directory taken from the program path, and cover
 * the path helpers.
 */
#include <Velmor/Application/Application.h>
#include <Velmor/Systems/FrameSteps.h>
#include <Velmor/Testing/Failure.h>
#include <Velmor/Utilities/Utils.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

using namespace Velmor;

namespace
{
struct Ping : EventArgs
{
  int value = 0;
};

// Records every call it receives; may change a dispatcher's handlers while it runs
struct Listener
{
  std::vector<std::string>* log = nullptr;
  std::string name;
  void* lastSender = nullptr;
  EventDispatcher<int>* dispatcher = nullptr;
  Listener* other = nullptr;

  void OnPing(void* sender, Ping* args)
  {
    lastSender = sender;
    log->push_back(name + ":" + std::to_string(args->value));
  }
  void DisconnectSelfAndOther(void* sender, Ping* args)
  {
    OnPing(sender, args);
    // Removes this very handler and other's while the dispatcher is still iterating, then connects
    // other again, so the next dispatch shows which list each change reached.
    dispatcher->Disconnect(1, this, &Listener::DisconnectSelfAndOther);
    dispatcher->Disconnect(1, other, &Listener::OnPing);
    dispatcher->Connect(1, other, &Listener::OnPing);
  }
};

TEST(EventDispatcher, DoubleConnectRunsTwiceAndDisconnectRemovesOne)
{
  std::vector<std::string> log;
  Listener a{&log, "a"};
  Listener b{&log, "b"};
  // Its address, given to the dispatcher's constructor, is the sender every handler receives.
  int senderTag = 0;
  EventDispatcher<int> dispatcher(&senderTag);
  dispatcher.Connect(1, &a, &Listener::OnPing);
  dispatcher.Connect(1, &b, &Listener::OnPing);
  // a is connected twice on purpose; both connections run, in connection order.
  dispatcher.Connect(1, &a, &Listener::OnPing);

  Ping ping;
  ping.value = 7;
  dispatcher.Dispatch(1, &ping);
  EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7", "a:7"}));
  EXPECT_EQ(a.lastSender, &senderTag);

  // Only the first equal handler goes; the order of the rest is kept
  log.clear();
  dispatcher.Disconnect(1, &a, &Listener::OnPing);
  dispatcher.Dispatch(1, &ping);
  EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:7"}));

  // Same object, other member function: not equal, nothing removed
  log.clear();
  dispatcher.Disconnect(1, &b, &Listener::DisconnectSelfAndOther);
  dispatcher.Dispatch(1, &ping);
  EXPECT_EQ(log.size(), 2u);
}

TEST(EventDispatcher, ChangesDuringDispatchTakeEffectNextTime)
{
  std::vector<std::string> log;
  EventDispatcher<int> dispatcher;
  Listener b{&log, "b"};
  // Aggregate order is log, name, lastSender, dispatcher, other, so a acts on b through this
  // dispatcher.
  Listener a{&log, "a", nullptr, &dispatcher, &b};
  dispatcher.Connect(1, &a, &Listener::DisconnectSelfAndOther);
  dispatcher.Connect(1, &b, &Listener::OnPing);

  Ping ping;
  ping.value = 1;
  dispatcher.Dispatch(1, &ping);
  // a removed itself and b, then connected b again: this dispatch still calls the old list once
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));

  log.clear();
  ping.value = 2;
  dispatcher.Dispatch(1, &ping);
  EXPECT_EQ(log, (std::vector<std::string>{"b:2"}));
}

TEST(EventDispatcher, UnknownEventIdsDoNothing)
{
  std::vector<std::string> log;
  Listener a{&log, "a"};
  EventDispatcher<int> dispatcher;
  Ping ping;
  dispatcher.Dispatch(5, &ping);
  dispatcher.Disconnect(5, &a, &Listener::OnPing);
  dispatcher.Connect(1, &a, &Listener::OnPing);
  dispatcher.Dispatch(2, &ping);
  EXPECT_TRUE(log.empty());
  // Disconnecting from an id that was never connected leaves it without handlers, and dispatching
  // id 2 does not reach id 1's handler.
  EXPECT_FALSE(dispatcher.HasHandlers(5));
}

// A system that notes its updates and its destruction in a shared log
struct Probe : System
{
  // The log is held by reference, so it must outlive the Application that destroys the probe.
  Probe(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  ~Probe() override { log.push_back("~" + name); }
  void OnUpdate() override { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};
// A distinct type, so the container, which looks systems up by type, keeps it apart from Probe.
struct OtherProbe : Probe
{
  using Probe::Probe;
};

// The clock advances one millisecond per read, so the limiter's spin ends; a test sets `now` to
// place a frame's start exactly. The sleep advances it too
struct FakeClock
{
  std::uint32_t now = 0;
  std::vector<std::uint32_t> sleeps;

  void Install(Application& app)
  {
    // Each read returns now and then adds one, so a loop waiting on the clock always moves
    // forward.
    app.SetClock([this] { return now++; },
                 [this](std::uint32_t ms)
                 {
                   sleeps.push_back(ms);
                   // Sleeping advances the clock by the time asked for, so the limiter sees its
                   // wait pass with no real delay.
                   now += ms;
                 });
  }
};

TEST(SystemContainer, UpdatesInOrderRefusesDuplicatesDestroysInReverse)
{
  std::vector<std::string> log;
  {
    Application app(0, nullptr);
    Probe* first = app.AddSystem<Probe>(log, "first");
    OtherProbe* second = app.AddSystem<OtherProbe>(log, "second");
    EXPECT_EQ(app.GetSystem<Probe>(), first);
    EXPECT_EQ(app.GetSystem<OtherProbe>(), second);
    EXPECT_VELMOR_ASSERTION(app.AddSystem<Probe>(log, "again"), "System already exists.");
    EXPECT_EQ(app.GetSystems().size(), 2u);

    FakeClock clock;
    clock.Install(app);
    app.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
  }
  // Leaving the scope destroyed the Application, which destroyed its systems last-added first.
  EXPECT_EQ(log, (std::vector<std::string>{"~second", "~first"}));
}

TEST(Application, OneInstanceAtATime)
{
  EXPECT_EQ(Application::Instance, nullptr);
  {
    Application app(0, nullptr);
    EXPECT_EQ(Application::Instance, &app);
    EXPECT_VELMOR_ASSERTION(Application second(0, nullptr),
                            "More than one instance of an Application created.");
    EXPECT_EQ(Application::Instance, &app);
  }
  EXPECT_EQ(Application::Instance, nullptr);
  Application again(0, nullptr);
  EXPECT_EQ(Application::Instance, &again);
}

TEST(Application, FrameTimerAndLimiter)
{
  Application app(0, nullptr);
  // 16 and 6 are 1000/60 and 1000/144 with the fraction dropped.
  EXPECT_EQ(app.GetFramePeriod(), 16u);
  app.SetTargetFPS(144);
  EXPECT_EQ(app.GetFramePeriod(), 6u);

  FakeClock clock;
  clock.Install(app);
  // The first frame measures from tick 0
  clock.now = 2500;
  app.RunFrame();
  EXPECT_FLOAT_EQ(app.GetFrameTime(), 2.5f);
  // The limiter slept through the wait but its last 2 ms, which it spun, and ended with the period
  EXPECT_EQ(clock.now, 2500u + 6u + 1u);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  EXPECT_GT(clock.sleeps[0], 0u);
  EXPECT_LE(clock.sleeps[0], 4u);

  // Frame time runs from one frame's start read to the next: 2517 minus 2500 is 17 ms, whatever
  // ticks the limiter used in between.
  clock.now = 2517;
  app.RunFrame();
  EXPECT_FLOAT_EQ(app.GetFrameTime(), 0.017f);

  // Ticks wrap after 49 days; the unsigned difference still holds
  clock.now = UINT32_MAX - 2;
  app.RunFrame();
  clock.now = 5;
  // 5 minus (UINT32_MAX - 2) wraps to 8 in uint32 arithmetic, giving 8 ms; that is under 1/60 s,
  // so the single step's delta equals the frame.
  app.RunFrame();
  EXPECT_FLOAT_EQ(app.GetFrameTime(), 0.008f);
  EXPECT_FLOAT_EQ(app.GetDeltaTime(), 0.008f);
}

TEST(FrameSteps, AFrameIsSteppedInEqualStepsOfAtMostASixtiethOfASecond)
{
  struct Case
  {
    float frame;
    int count;
    float step;
  };
  // Up to 1/60 s a frame is one step; longer ones are cut evenly; past eight steps time is lost
  const Case cases[] = {{0.0f, 1, 0.0f},
                        {0.006f, 1, 0.006f},
                        {1.0f / 144.0f, 1, 1.0f / 144.0f},
                        {1.0f / 60.0f, 1, 1.0f / 60.0f},
                        {0.017f, 2, 0.0085f},
                        {0.05f, 3, 0.05f / 3.0f},
                        {1.0f / 12.0f, 5, 1.0f / 60.0f},
                        {0.125f, 8, 0.015625f},
                        {0.2f, 8, 1.0f / 60.0f},
                        {2.5f, 8, 1.0f / 60.0f}};
  // For example, 0.017 s is over 1/60 s, so it becomes two steps of 0.0085 s; 0.125 s needs 7.5
  // steps, rounded up to 8 of 0.015625 s; 0.2 s would need 12 and is capped at 8 of 1/60 s,
  // dropping the remaining 1/15 s.
  for (const Case& c : cases)
  {
    const FrameSteps steps = SplitFrame(c.frame);
    EXPECT_EQ(steps.count, c.count) << c.frame;
    EXPECT_FLOAT_EQ(steps.step, c.step) << c.frame;
    EXPECT_LE(steps.step, MaxStepSeconds) << c.frame;
  }
}

TEST(Application, EveryStepOfAFrameRunsBeforeTheFrameIsShown)
{
  struct Stepper : System
  {
    Stepper(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void OnStep() override
    {
      log.push_back(name + " step");
      steps.push_back(GetContainer()->GetDeltaTime());
    }
    void OnUpdate() override { log.push_back(name + " frame"); }
    std::vector<std::string>& log;
    std::string name;
    std::vector<float> steps;
  };
  struct Drawer : Stepper
  {
    using Stepper::Stepper;
  };
  std::vector<std::string> log;
  Application app(0, nullptr);
  app.SetTargetFPS(0);
  Stepper* timers = app.AddSystem<Stepper>(log, "timers");
  app.AddSystem<Drawer>(log, "screens");
  std::uint32_t now = 0;
  // The clock moves only when the test sets now and the sleep does nothing, so each frame is
  // exactly as long as the test makes it.
  app.SetClock([&now] { return now; }, [](std::uint32_t) {});

  // 30 ms: two steps of 15 ms, each through every system in order, then the frame once
  now = 30;
  app.RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"timers step", "screens step", "timers step", "screens step",
                                           "timers frame", "screens frame"}));
  EXPECT_EQ(timers->steps, (std::vector<float>{0.015f, 0.015f}));
  EXPECT_EQ(app.GetStepCount(), 2);
  EXPECT_FLOAT_EQ(app.GetFrameTime(), 0.03f);
  // After the frame, the delta time still reports the last step's length, not the frame's.
  EXPECT_FLOAT_EQ(app.GetDeltaTime(), 0.015f);

  // A frame within the physics' step is one step, exactly as long as the frame
  log.clear();
  timers->steps.clear();
  now += 7;
  app.RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"timers step", "screens step", "timers frame", "screens frame"}));
  EXPECT_EQ(timers->steps, (std::vector<float>{0.007f}));
}

struct EventLog
{
  std::vector<std::uint32_t> types;
  // Checks that SDL events arrive with the Application as sender and records their types in
  // arrival order.
  void OnEvent(void* sender, SDLEventArgs* args)
  {
    EXPECT_EQ(sender, Application::Instance);
    types.push_back(args->event->type);
  }
};

TEST(Application, QuitInTheMiddleOfABatchStillRunsTheFrame)
{
  std::vector<std::string> log;
  Application app(0, nullptr);
  app.AddSystem<Probe>(log, "system");
  FakeClock clock;
  clock.Install(app);

  EventLog events;
  app.GetSDLEventDispatcher().Connect(SDL_USEREVENT, &events, &EventLog::OnEvent);
  app.GetSDLEventDispatcher().Connect(SDL_QUIT, &events, &EventLog::OnEvent);
  // The quit sits between two other events, so the test shows the whole batch is dispatched before
  // the loop ends.
  for (std::uint32_t type : {SDL_USEREVENT, SDL_QUIT, SDL_USEREVENT})
  {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  app.Run();
  EXPECT_FALSE(app.IsRunning());
  EXPECT_EQ(events.types, (std::vector<std::uint32_t>{SDL_USEREVENT, SDL_QUIT, SDL_USEREVENT}));
  EXPECT_EQ(log, (std::vector<std::string>{"system"}));
}

TEST(Application, ExitEndsTheLoopAfterTheCurrentFrame)
{
  struct Quitter : System
  {
    int updates = 0;
    void OnUpdate() override
    {
      // Exit is called inside the third update; exactly three updates show that no further frame
      // starts.
      if (++updates == 3)
        Application::Instance->Exit();
    }
  };
  Application app(0, nullptr);
  Quitter* quitter = app.AddSystem<Quitter>();
  FakeClock clock;
  clock.Install(app);
  app.Run();
  EXPECT_EQ(quitter->updates, 3);
}

// A launch from PATH gives argv[0] without any folder; the program's own folder is used instead
TEST(Application, WorkingDirectoryIsTheProgramFolder)
{
  const std::string before = Utils::GetWorkingDirectory();
  // The buffer is zero-filled and read with one byte to spare, since readlink writes no
  // terminating null.
  char exe[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);

  ASSERT_EQ(chdir("/"), 0);
  {
    char name[] = "UtilitiesTests";
    // argv[0] has no folder, as a launch through PATH gives it.
    char* argv[] = {name, nullptr};
    Application app(1, argv);
    EXPECT_EQ(Utils::GetWorkingDirectory(), Utils::GetDirectory(exe));
  }
  {
    // No command line: the caller's folder stays
    ASSERT_EQ(chdir("/"), 0);
    Application app(0, nullptr);
    EXPECT_EQ(Utils::GetWorkingDirectory(), "/");
  }
  Utils::SetWorkingDirectory(before);
}

TEST(Utils, PathHelpers)
{
  struct Case
  {
    std::string path, directory, fileName;
  };
  // Only the last separator of either kind splits: "a\\b/c" gives "a\\b" and "c", and a trailing
  // separator leaves an empty file name.
  for (const Case& c : std::vector<Case>{{"Assets/Worlds/Arena.world", "Assets/Worlds", "Arena.world"},
                                         {"Assets/Textures\\Ui\\bar.png", "Assets/Textures\\Ui", "bar.png"},
                                         {"a\\b/c", "a\\b", "c"},
                                         {"Solvane", "Solvane", "Solvane"},
                                         {"Assets/", "Assets", ""}})
  {
    EXPECT_EQ(Utils::GetDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(Utils::GetFileName(c.path), c.fileName) << c.path;
  }
  EXPECT_EQ(Utils::NormalizePath("Assets\\Textures\\a.png"), "Assets/Textures/a.png");

  // The message carries strerror's text for the failed chdir.
  EXPECT_VELMOR_ASSERTION(
      Utils::SetWorkingDirectory("/no/such/folder"),
      "Failed to set working directory.\n- directory: /no/such/folder\n- error: No such file or directory");
}
} // namespace
