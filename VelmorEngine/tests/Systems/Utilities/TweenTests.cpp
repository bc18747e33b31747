#include "FrameDriver.h"

#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Velmor;

namespace
{
class Tweens : public ::testing::Test, public FrameDriver
{
};

TimeSpan ms(std::int32_t milliseconds)
{
  return TimeSpan(milliseconds);
}
} // namespace

TEST_F(Tweens, DelayThenCallRunsOnTheFrameAfterTheDelay)
{
  int calls = 0;
  tweens->Create(0).Delay(ms(100)).Call([&] { ++calls; });
  Steps(2, 50);
  EXPECT_EQ(calls, 0);
  Step(50);
  EXPECT_EQ(calls, 1);
}

TEST_F(Tweens, QueuedCallsTakeAFrameEachButGroupedOnesShareOne)
{
  std::vector<std::string> log;
  tweens->Create(0).Call([&] { log.push_back("a"); }).Call([&] { log.push_back("b"); });
  tweens->Create(0)
      .BeginGroup()
      .Call([&] { log.push_back("x"); })
      .Call([&] { log.push_back("y"); })
      .EndGroup()
      .Call([&] { log.push_back("z"); });
  Step(6);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "x", "y"}));
  Step(6);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "x", "y", "z"}));
}

TEST_F(Tweens, PropertyReportsRawProgressThenExactlyTheEnd)
{
  // 30 ms steps over 100 ms: 0.3, 0.6, 0.9, then the last step's 1.2 before the exact end
  std::vector<float> values;
  TweenID tween =
      tweens->Create(0).Property<float>([&](float v) { values.push_back(v); }, 10.0f, 20.0f, ms(100));
  for (int i = 0; i < 4; ++i)
    Update(30);
  ASSERT_EQ(values.size(), 5u);
  const float expected[] = {13.0f, 16.0f, 19.0f, 22.0f, 20.0f};
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_FLOAT_EQ(values[i], expected[i]) << i;
  EXPECT_EQ(tween.GetCurrent(), nullptr);
  // An idle tween stays until it is stopped
  EXPECT_TRUE(tween.IsRunning());
}

TEST_F(Tweens, ALongFrameAdvancesThemStepByStep)
{
  // 50 ms is three steps of 1/60 s: the setter hears each, as the world would have moved in each
  std::vector<float> values;
  tweens->Create(0).Property<float>([&](float v) { values.push_back(v); }, 0.0f, 60.0f, ms(100));
  Step(50);
  ASSERT_EQ(values.size(), 3u);
  const float expected[] = {10.0f, 20.0f, 30.0f};
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_NEAR(values[i], expected[i], 1e-4f) << i;
}

TEST_F(Tweens, ZeroDurationPropertySetsTheEndOnceAndFinishes)
{
  std::vector<float> values;
  TweenID tween = tweens->Create(0).Property<float>([&](float v) { values.push_back(v); }, 2.0f, 4.0f,
                                                    TimeSpan::Zero, Ease::QuadraticIn);
  EXPECT_EQ(tween.GetFraction(), 1.0f);
  Step(6);
  EXPECT_EQ(values, (std::vector<float>{4.0f}));
  EXPECT_EQ(tween.GetCurrent(), nullptr);
}

TEST_F(Tweens, PropertiesOfEveryValueTypeEaseBetweenTheirEnds)
{
  Vector2 position;
  Vector3 scale;
  Color tint;
  float mid = 0.0f;
  tweens->Create(0)
      .BeginGroup()
      .Property<Vector2>([&](const Vector2& v) { position = v; }, {0, 0}, {10, -10}, ms(100),
                         Ease::QuadraticIn)
      .Property<Vector3>([&](const Vector3& v) { scale = v; }, Vector3(1), Vector3(3), ms(100))
      .Property<Color>([&](const Color& c) { tint = c; }, Color(0, 0, 0, 0), Color(1, 0.5f, 1, 1), ms(100))
      .Property<float>([&](float v) { mid = v; }, 0.0f, 1.0f, ms(200), Ease::BounceOut)
      .EndGroup();
  Update(50);
  EXPECT_EQ(position, Vector2(2.5f, -2.5f));
  EXPECT_FLOAT_EQ(scale.y, 2.0f);
  EXPECT_FLOAT_EQ(tint.g, 0.25f);
  EXPECT_FLOAT_EQ(mid, Ease::BounceOut(0.25f));
  // The last step overshoots (72 of 60 ms: 1.2) before landing; the colour's lerp clamps it
  std::vector<float> reds;
  tweens->Create(0).Property<Color>([&](const Color& c) { reds.push_back(c.r); }, Color(0, 0, 0, 1),
                                    Color(1, 1, 1, 1), ms(60));
  Update(72);
  EXPECT_EQ(reds, (std::vector<float>{1.0f, 1.0f}));
  EXPECT_FLOAT_EQ(position.x, 10.0f);
  EXPECT_FLOAT_EQ(scale.z, 3.0f);
  EXPECT_EQ(tint, Color(1, 0.5f, 1, 1));
}

TEST_F(Tweens, FractionOfTheRunningItem)
{
  TweenID tween = tweens->Create(0);
  EXPECT_EQ(tween.GetFraction(), std::nullopt);
  tween.Property<float>([](float) {}, 0.0f, 1.0f, ms(200)).Call([] {});
  Update(50);
  EXPECT_FLOAT_EQ(tween.GetFraction().value(), 0.25f);
  Update(150);
  // The call is up next: nothing timed runs
  EXPECT_EQ(tween.GetFraction(), std::nullopt);

  // A group reports its first timed item
  tween.BeginGroup().Call([] {}).Delay(ms(400)).EndGroup();
  for (int i = 0; i < 3; ++i)
    Update(100);
  EXPECT_FLOAT_EQ(tween.GetFraction().value(), 0.5f);
  tween.Stop();
  EXPECT_EQ(tween.GetFraction(), std::nullopt);
  EXPECT_EQ(TweenID().GetFraction(), std::nullopt);
}

TEST_F(Tweens, PausingGroupSevenSparesOtherGroups)
{
  int gameplay = 0, entity = 0;
  tweens->Create(TweenGroups::Gameplay).Call([&] { ++gameplay; });
  tweens->Create(TweenGroups::Entity).Call([&] { ++entity; });
  tweens->PauseGroup(TweenGroups::Gameplay);
  Step(6);
  EXPECT_EQ(gameplay, 0);
  EXPECT_EQ(entity, 1);
  tweens->ResumeGroup(TweenGroups::Gameplay);
  Step(6);
  EXPECT_EQ(gameplay, 1);
}

TEST_F(Tweens, AGroupPausedBeforeItsFirstTweenHoldsTweensMadeWhilePaused)
{
  // An overlay may pause the match's group before the match made any tween of it
  int calls = 0;
  tweens->PauseGroup(40);
  EXPECT_TRUE(tweens->IsGroupPaused(40));
  tweens->Create(40).Call([&] { ++calls; });
  Step(6);
  EXPECT_EQ(calls, 0);
  tweens->ResumeGroup(40);
  Step(6);
  EXPECT_EQ(calls, 1);
}

TEST_F(Tweens, InvalidUsesAreAssertions)
{
  EXPECT_VELMOR_ASSERTION(TweenID().BeginGroup(), "Cannot create group on invalid or deleted tween.");
  TweenID stopped = tweens->Create(0);
  stopped.Stop();
  Step(6);
  EXPECT_VELMOR_ASSERTION(stopped.BeginGroup(), "Cannot create group on invalid or deleted tween.");
  EXPECT_VELMOR_ASSERTION(tweens->Create(-4), "Tween group must be non-negative (got -4).");
  // Appending through a stale id is ignored
  stopped.Call([] { FAIL(); }).Delay(ms(5));
  Step(6);
}

TEST_F(Tweens, StoppingAndGroupsDestroyItemsWithTheTween)
{
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  int calls = 0;
  TweenID kept;
  {
    TweenGroup group(TweenGroups::Gameplay);
    TweenID stopped = group.Create().Delay(ms(1000)).Call([token] {});
    kept = group.Create().Delay(ms(1000)).Call([&] { ++calls; });
    token.reset();
    EXPECT_EQ(group.GetCount(), 2u);

    // Stop runs the removed callback: the group forgets the id; the items die at the next update
    stopped.Stop();
    EXPECT_EQ(group.GetCount(), 1u);
    EXPECT_FALSE(watch.expired());
    Step(6);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(tweens->GetTweenCount(), 1u);
  }
  // The destroyed group cancelled the rest without calling anything
  EXPECT_FALSE(kept.IsRunning());
  Steps(3, 500);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens->GetTweenCount(), 0u);
}

TEST_F(Tweens, LoopingSequencesQueueBehindThemselves)
{
  // A spin that queues its next turn from its own last item, as looping effects do
  int turns = 0;
  float angle = 0.0f;
  TweenID spin = tweens->Create(TweenGroups::Gameplay);
  std::function<void()> again = [&]
  {
    ++turns;
    spin.BeginGroup().Property<float>([&](float a) { angle = a; }, 0.0f, 6.0f, ms(12)).EndGroup().Call(again);
    // New tweens made mid-pass must not disturb it
    tweens->Create(1).Call([] {});
  };
  spin.Call(again);
  Steps(150, 6);
  // Each turn: one frame for the call, two for the 12 ms property
  EXPECT_EQ(turns, 50);
  EXPECT_FLOAT_EQ(angle, 6.0f);
  tweens->ClearGroup(1);
  spin.Stop();
  Step(6);
  EXPECT_EQ(tweens->GetTweenCount(), 0u);
}

TEST_F(Tweens, TweensAdvanceInCreationOrderAndStaleHandlesStayInert)
{
  std::vector<int> order;
  std::vector<TweenID> made;
  for (int i = 0; i < 5; ++i)
    made.push_back(tweens->Create(0).Call([&order, i] { order.push_back(i); }));
  made[2].Stop();
  Step(6);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 4}));

  // The next tween reuses the erased one's storage; the old handle must not reach it
  order.clear();
  TweenID fresh = tweens->Create(0).Delay(ms(6)).Call([&] { order.push_back(9); });
  made[2].Call([&] { order.push_back(-1); });
  made[2].Pause();
  EXPECT_EQ(made[2].GetCurrent(), nullptr);
  EXPECT_VELMOR_ASSERTION(made[2].BeginGroup(), "Cannot create group on invalid or deleted tween.");
  made[0].Call([&] { order.push_back(0); });
  Steps(2, 6);
  EXPECT_EQ(order, (std::vector<int>{0, 9}));
  EXPECT_TRUE(fresh.IsRunning());
}

TEST_F(Tweens, ItemsMayCreateManyTweensWhileTheyRun)
{
  // Enough new tweens to move the manager's storage while the creating item is still running
  std::vector<TweenID> made;
  int calls = 0;
  float value = 0.0f;
  tweens->Create(0).Property<float>(
      [&](float v)
      {
        value = v;
        for (int i = 0; i < 100; ++i)
          made.push_back(tweens->Create(0).Call([&] { ++calls; }));
      },
      0.0f, 1.0f, ms(12));
  Step(6);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(value, 0.5f);
  Step(6);
  // The second step's setter ran twice (progress, then the exact end)
  EXPECT_EQ(calls, 100);
  EXPECT_FLOAT_EQ(value, 1.0f);
  Step(6);
  EXPECT_EQ(calls, 300);
  for (TweenID tween : made)
    tween.Stop();
  Step(6);
  EXPECT_EQ(tweens->GetTweenCount(), 1u);
}
