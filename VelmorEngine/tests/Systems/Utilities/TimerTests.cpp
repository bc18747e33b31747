#include "FrameDriver.h"

#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmor;

namespace
{
class Timers : public ::testing::Test, public FrameDriver
{
};

TimeSpan ms(std::int32_t milliseconds)
{
  return TimeSpan(milliseconds);
}
} // namespace

TEST_F(Timers, ZeroDurationFiresOnTheFirstUpdateAndIsErased)
{
  int completed = 0;
  TimerID timer = Timer::Create(TimeSpan::Zero).Completed([&] { ++completed; });
  EXPECT_TRUE(timer.IsRunning());
  Step(6);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timers->GetTimerCount(), 0u);
  Steps(3, 6);
  EXPECT_EQ(completed, 1);
}

TEST_F(Timers, RepeatCountDecidesHowOftenItFires)
{
  struct Case
  {
    std::int32_t repeat;
    int fires;
    int completions;
  };
  // 0 and 1 both fire once; −1 fires every expiry until stopped
  const Case cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {5, 5, 1}, {-1, 12, 0}};
  for (const Case& c : cases)
  {
    int fires = 0, completions = 0;
    TimerID timer =
        Timer::Create(ms(10)).Repeat(c.repeat).Repeated([&] { ++fires; }).Completed([&] { ++completions; });
    Steps(12, 10);
    EXPECT_EQ(fires, c.fires) << "repeat " << c.repeat;
    EXPECT_EQ(completions, c.completions) << "repeat " << c.repeat;
    EXPECT_EQ(timer.IsRunning(), c.repeat == -1) << "repeat " << c.repeat;
    timer.Stop();
    Step(10);
    EXPECT_EQ(timers->GetTimerCount(), 0u);
  }
}

TEST_F(Timers, AdvanceByWholeStepsAndDropTheOvershoot)
{
  std::vector<int> fired;
  int frame = 0;
  Timer::Create(ms(10)).Repeat(-1).Repeated([&] { fired.push_back(frame); });
  // 7 ms frames: 7, 14 → fires and restarts from 0 (not 4), 7, 14 → fires
  for (frame = 1; frame <= 6; ++frame)
    Step(7);
  EXPECT_EQ(fired, (std::vector<int>{2, 4, 6}));
}

TEST_F(Timers, KeepTheClockOfTheWorldsSteps)
{
  // A step counts whole, fraction of a millisecond included, so a timer is due after as many steps
  // as the world takes for its duration: 250 ms is 36 steps at 144 frames per second, not 42
  struct Case
  {
    float step;
    std::int32_t duration;
    int steps;
  };
  const Case cases[] = {{1.0f / 144.0f, 250, 36}, {1.0f / 60.0f, 250, 15},    {0.05f / 3.0f, 250, 15},
                        {0.125f / 8.0f, 250, 16}, {1.0f / 144.0f, 3000, 432}, {0.0069f, 20, 3}};
  for (const Case& c : cases)
  {
    int completed = 0;
    Timer::Create(ms(c.duration)).Completed([&] { ++completed; });
    int steps = 0;
    while (completed == 0 && steps < 1000)
    {
      timers->Update(c.step);
      ++steps;
    }
    EXPECT_EQ(steps, c.steps) << c.step << " s steps for " << c.duration << " ms";
  }

  // A frame longer than the physics' step is stepped as the world steps it: a 10 ms timer expires
  // once in each of a 50 ms frame's three steps
  int fires = 0;
  TimerID repeating = Timer::Create(ms(10)).Repeat(-1).Repeated([&] { ++fires; });
  Step(50);
  EXPECT_EQ(fires, 3);
  repeating.Stop();
}

TEST_F(Timers, InvalidArgumentsAreAssertions)
{
  EXPECT_VELMOR_ASSERTION(Timer::Create(ms(-1)), "Timer duration must be non-negative.");
  EXPECT_VELMOR_ASSERTION(Timer::Create(ms(5)).Repeat(-2), "Timer repeation count must be non-negative.");
  // A stale id is ignored, but a bad count is still caught
  EXPECT_VELMOR_ASSERTION(TimerID().Repeat(-3), "Timer repeation count must be non-negative.");
}

TEST_F(Timers, PausingGroupOneSparesEntitiesAndTheDefaultGroup)
{
  int entity = 0, gameplay = 0, other = 0, paused = 0;
  Timer::Create(ms(5), TimerGroups::Entity).Repeat(-1).Repeated([&] { ++entity; });
  Timer::Create(ms(5), TimerGroups::Gameplay).Repeat(-1).Repeated([&] { ++gameplay; });
  Timer::Create(ms(5)).Repeat(-1).Repeated([&] { ++other; });
  TimerID single = Timer::Create(ms(5)).Repeat(-1).Repeated([&] { ++paused; });

  timers->PauseGroup(TimerGroups::Gameplay);
  single.Pause();
  Steps(3, 5);
  EXPECT_EQ(entity, 3);
  EXPECT_EQ(other, 3);
  EXPECT_EQ(gameplay, 0);
  EXPECT_EQ(paused, 0);
  EXPECT_TRUE(single.IsRunning());

  timers->ResumeGroup(TimerGroups::Gameplay);
  single.Resume();
  Step(5);
  EXPECT_EQ(gameplay, 1);
  EXPECT_EQ(paused, 1);
}

TEST_F(Timers, StoppedInItsLastRepetitionStillCompletes)
{
  std::vector<std::string> log;
  TimerGroup group(TimerGroups::Gameplay);
  TimerID timer = group.Create(ms(10));
  timer.Repeat(2)
      .Repeated(
          [&]
          {
            log.push_back("repeated");
            if (log.size() == 2)
            {
              timer.Stop();
              log.push_back("group " + std::to_string(group.GetCount()));
            }
          })
      .Completed([&] { log.push_back("completed"); });
  Steps(4, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"repeated", "repeated", "group 0", "completed"}));
}

TEST_F(Timers, StopsInsideCallbacksTakeEffectWithinThePass)
{
  // Both are due in the same pass and each stops the other: whichever runs first wins
  int fires = 0;
  TimerID a, b;
  a = Timer::Create(ms(10)).Repeated([&] { ++fires, b.Stop(); });
  b = Timer::Create(ms(10)).Repeated([&] { ++fires, a.Stop(); });
  Step(10);
  EXPECT_EQ(fires, 1);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_FALSE(b.IsRunning());

  // Stopped before its last repetition: no completion and no further expiry
  int repeated = 0, completed = 0;
  TimerID early;
  early = Timer::Create(ms(10))
              .Repeat(3)
              .Repeated([&] { ++repeated, early.Stop(); })
              .Completed([&] { ++completed; });
  Steps(3, 10);
  EXPECT_EQ(repeated, 1);
  EXPECT_EQ(completed, 0);
}

TEST_F(Timers, CallbacksMayCreateAndClearTimers)
{
  // Enough new timers to rehash the table during the pass
  std::vector<TimerID> made;
  int madeFired = 0;
  Timer::Create(ms(10), 3).Completed(
      [&]
      {
        for (int i = 0; i < 200; ++i)
          made.push_back(Timer::Create(ms(10), 3).Completed([&] { ++madeFired; }));
        made.front().Repeat(1);
        EXPECT_TRUE(made.back().IsRunning());
      });
  Step(10);
  EXPECT_EQ(madeFired, 0);
  Step(10);
  EXPECT_EQ(madeFired, 200);

  // Clearing a group from inside the pass, its own timer included
  int lateFires = 0, clearerDone = 0;
  for (int i = 0; i < 50; ++i)
    Timer::Create(ms(10), 5).Repeated([&] { ++lateFires; });
  Timer::Create(ms(5), 5).Completed(
      [&]
      {
        timers->ClearGroup(5);
        ++clearerDone;
      });
  Step(5);
  EXPECT_EQ(clearerDone, 1);
  EXPECT_EQ(timers->GetTimerCount(), 0u);
  Step(5);
  EXPECT_EQ(lateFires, 0);
}

TEST_F(Timers, GroupsCancelWithoutCallbacks)
{
  int callbacks = 0;
  {
    TimerGroup group(TimerGroups::Gameplay);
    group.Create(ms(10)).Repeated([&] { ++callbacks; }).Completed([&] { ++callbacks; });
    group.Create(ms(20)).Completed([&] { ++callbacks; });
    EXPECT_EQ(group.GetCount(), 2u);

    // Moving keeps the bookkeeping: completion still removes the id from the moved-to group
    TimerGroup moved(std::move(group));
    Step(10);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(moved.GetCount(), 1u);

    moved.Pause();
    Step(10);
    EXPECT_EQ(callbacks, 2);
  }
  // The destroyed group stopped its last timer silently
  Steps(3, 10);
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(timers->GetTimerCount(), 0u);

  // The manager erases a whole group at once; other groups stay; stale handles do nothing
  TimerID a = Timer::Create(ms(10), 9).Completed([&] { ++callbacks; });
  TimerID b = Timer::Create(ms(10), 8);
  timers->ClearGroup(9);
  EXPECT_EQ(timers->GetTimerCount(), 1u);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  a.Stop();
  a.Resume();
  a.Repeat(3);
  Step(10);
  EXPECT_EQ(callbacks, 2);
}

TEST_F(Timers, DueTimersFireInCreationOrderAcrossErasures)
{
  // Erasing in the middle and reusing freed storage must not reorder the survivors
  std::vector<int> order;
  std::vector<TimerID> made;
  for (int i = 0; i < 6; ++i)
    made.push_back(Timer::Create(ms(10)).Repeat(-1).Repeated([&order, i] { order.push_back(i); }));
  made[1].Stop();
  made[4].Stop();
  Step(10);
  EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 5}));
  // These take the freed storage but are the newest, so they fire last
  for (int i = 6; i < 8; ++i)
    Timer::Create(ms(10)).Repeat(-1).Repeated([&order, i] { order.push_back(i); });
  made[0].Stop();
  order.clear();
  Step(10);
  EXPECT_EQ(order, (std::vector<int>{2, 3, 5, 6, 7}));
}

TEST_F(Timers, StaleHandlesNeverReachALaterTimer)
{
  int fires = 0;
  TimerID old = Timer::Create(ms(10));
  old.Stop();
  Step(1);
  // The new timer reuses the old one's storage
  TimerID fresh = Timer::Create(ms(10)).Repeated([&] { ++fires; });
  old.Repeat(-1);
  old.Pause();
  old.Completed([&] { fires += 100; });
  old.Stop();
  EXPECT_FALSE(old.IsRunning());
  EXPECT_TRUE(fresh.IsRunning());
  Step(10);
  EXPECT_EQ(fires, 1);
  EXPECT_FALSE(fresh.IsRunning());
}

TEST_F(Timers, CallbacksDyingWithTheirTimerMayStopAndCreateTimers)
{
  // A capture whose destructor reaches back into the manager while the timer is erased
  struct Guard
  {
    TimerID other;
    int* made = nullptr;
    ~Guard()
    {
      if (made)
      {
        other.Stop();
        for (int i = 0; i < 100; ++i)
          Timer::Create(ms(10));
        *made += 100;
      }
    }
  };
  int made = 0, otherFires = 0;
  TimerID other = Timer::Create(ms(20)).Repeated([&] { ++otherFires; });
  auto guard = std::make_shared<Guard>();
  guard->other = other;
  guard->made = &made;
  Timer::Create(ms(10)).Completed([guard] {});
  guard.reset();
  Step(10);
  EXPECT_EQ(made, 100);
  EXPECT_FALSE(other.IsRunning());
  EXPECT_EQ(timers->GetTimerCount(), 100u);
  Step(10);
  EXPECT_EQ(otherFires, 0);
  EXPECT_EQ(timers->GetTimerCount(), 0u);
}
