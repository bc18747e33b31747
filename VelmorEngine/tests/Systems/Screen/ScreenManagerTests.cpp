/*
 * Drives a ScreenManager without a browser: the fixture's UI system hands each page event to a
 * recorder, so tests read what the page would hear as a name and parsed Json. A first main screen
 * enters at once. A later one stays pending after an exit event until RemoveScreen for the old id,
 * and the swap runs at the next OnUpdate. Overlays take the focus and pause the Gameplay timer and
 * tween groups until the last one goes, while ProbeScreen's shared log shows the order of removal,
 * deletion and entry.
 */
#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Screen/GameplayScreen.h>
#include <Velmor/Systems/Screen/LoadingScreen.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/Tween.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

using namespace Velmor;

namespace
{
// Records what the manager does to it
struct ProbeScreen : Screen
{
  // Built as a non-overlay screen, so SetScreen accepts it; the log is held by reference and must
  // outlive the screen.
  ProbeScreen(std::vector<std::string>& log, const std::string& name) : Screen(false, name), log(log) {}
  // Logging here shows when the manager frees a screen, e.g. a replaced pending screen is deleted
  // without ever being removed.
  ~ProbeScreen() override { log.push_back(GetSpace().GetName() + " deleted"); }
  void OnEntered(const Json& data) override
  {
    log.push_back(GetSpace().GetName() + " entered");
    Screen::OnEntered(data);
  }
  void OnRemoved() override { log.push_back(GetSpace().GetName() + " removed"); }
  void OnFocusChanged(bool focused) override
  {
    log.push_back(GetSpace().GetName() + (focused ? " focused" : " unfocused"));
  }
  std::vector<std::string>& log;
};

// Collects the focused flag of each SM_FOCUS_CHANGED raised by a world's system manager, in order,
// so a test can count pause and resume transitions.
struct FocusProbe
{
  std::vector<bool> seen;
  void onFocus(void*, ECS::FocusChangedArgs* args) { seen.push_back(args->focused); }
};

// Page events go to a recorder: no browser is needed for the screens' side
struct ScreenFixture : ::testing::Test
{
  // With browser off no browser process starts; the observer set in SetUp stands in for the page.
  UI::UISettings noBrowser()
  {
    UI::UISettings settings;
    settings.browser = false;
    return settings;
  }

  // A match's world steps by the application's frame time
  Application app{0, nullptr};
  // Declared before screens, so the probes, which write here when deleted, never outlive it.
  std::vector<std::string> log;
  std::vector<std::pair<std::string, Json>> events;
  TimerManager timers;
  TweenManager tweens;
  // Declared before screens so it is built first and destroyed last: a Space asserts "UI System
  // not created." when used without one.
  UI::UISystem ui{"file:///Assets/UI/game.html", noBrowser()};
  ScreenManager screens;

  void SetUp() override
  {
    // Parses each event's text back into Json so tests compare fields and dumps, not raw strings.
    ui.SetPageEventObserver(
        [this](const std::string& name, const std::string& text)
        {
          std::string error;
          events.emplace_back(name, Json::parse(text, error));
        });
  }

  std::unique_ptr<Screen> probe(const std::string& name) { return std::make_unique<ProbeScreen>(log, name); }

  // Turns each event into "name owner", e.g. an exit for the first main screen reads "s-ext 0".
  std::vector<std::string> names()
  {
    std::vector<std::string> out;
    for (const auto& [name, data] : events)
      out.push_back(name + " " + std::to_string(data["owner"].int_value()));
    return out;
  }
};
} // namespace

// No screen and the first screen both report focus id 0; the first main screen needs no exit
// handshake, so its enter event goes out during SetScreen.
TEST_F(ScreenFixture, FirstScreenEntersAtOnceAndSharesIdZeroWithNoScreen)
{
  EXPECT_EQ(screens.GetFocused(), 0);
  screens.SetScreen(probe("menu"), Json::object{{"a", 1}});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "s-ent");
  EXPECT_EQ(events[0].second.dump(), R"({"data":{"a":1},"name":"menu","owner":0})");
  EXPECT_TRUE(screens.GetMainScreen()->IsFocused());
  EXPECT_EQ(screens.GetFocused(), 0);
}

TEST_F(ScreenFixture, NewMainScreenWaitsForThePageToRemoveTheOldOne)
{
  screens.SetScreen(probe("menu"), Json::object{});
  events.clear();
  // With a main screen live, the new one only makes the page hear an exit for id 0 and waits as
  // the pending screen; updates alone never finish the swap.
  screens.SetScreen(probe("match"), Json::object{{"map", "arena"}});
  EXPECT_EQ(names(), (std::vector<std::string>{"s-ext 0"}));
  screens.OnUpdate();
  screens.OnUpdate();
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(screens.GetMainScreen()->GetSpace().GetName(), "menu");

  // RemoveScreen only queues the removal; the next OnUpdate runs it in the logged order removed,
  // deleted, entered, and the new screen gets owner 1.
  screens.RemoveScreen(0);
  EXPECT_EQ(screens.GetMainScreen()->GetSpace().GetName(), "menu");
  log.clear();
  screens.OnUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"menu removed", "menu deleted", "match entered"}));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].second.dump(), R"({"data":{"map":"arena"},"name":"match","owner":1})");
  EXPECT_EQ(screens.GetPendingScreen(), nullptr);
  EXPECT_TRUE(screens.GetMainScreen()->IsFocused());
}

// Ids count up here: menu 0, first 1, second 2. The third SetScreen deletes the pending first
// screen without OnRemoved and sends another exit for id 0.
TEST_F(ScreenFixture, SecondPendingScreenReplacesTheFirstWithoutRemovingIt)
{
  screens.SetScreen(probe("menu"), Json::object{});
  screens.SetScreen(probe("first"), Json::object{});
  screens.SetScreen(probe("second"), Json::object{});
  EXPECT_EQ(log, (std::vector<std::string>{"menu entered", "first deleted"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"s-ent 0", "s-ext 0", "s-ext 0"}));

  // The replaced screen's id names nothing any more
  EXPECT_EQ(screens.GetScreen(1), nullptr);
  // Id 1 names nothing and is ignored; only RemoveScreen(0) lets "second" enter, which then
  // reports focus id 2.
  screens.RemoveScreen(1);
  screens.RemoveScreen(0);
  screens.OnUpdate();
  EXPECT_EQ(screens.GetMainScreen()->GetSpace().GetName(), "second");
  EXPECT_EQ(screens.GetFocused(), 2);
}

// A pending screen was never entered, so removing it deletes it during the call, with no OnUpdate
// and no removed hook.
TEST_F(ScreenFixture, RemovingThePendingScreenDeletesItAtOnce)
{
  screens.SetScreen(probe("menu"), Json::object{});
  screens.SetScreen(probe("match"), Json::object{});
  log.clear();
  screens.RemoveScreen(1);
  EXPECT_EQ(log, (std::vector<std::string>{"match deleted"}));
  EXPECT_EQ(screens.GetPendingScreen(), nullptr);
}

TEST_F(ScreenFixture, OverlayPausesTheMatchUntilItIsRemoved)
{
  // The match's systems have tweens of their group: pausing needs the group to exist
  tweens.Create(TweenGroups::Gameplay);
  auto match = std::make_unique<GameplayScreen>("game-play");
  GameplayScreen* gameplay = match.get();
  FocusProbe probe;
  // Connected before SetScreen so every focus change of the match's world is seen.
  gameplay->GetWorld().GetSystemManager()->Connect(ECS::SM_FOCUS_CHANGED, &probe, &FocusProbe::onFocus);
  EXPECT_EQ(gameplay->GetWorld().GetOwner(), gameplay);
  screens.SetScreen(std::move(match), Json::object{});

  // The first overlay takes focus id 1, unfocuses the match and pauses only the Gameplay groups;
  // the Default timer group keeps running.
  screens.AddOverlay("pause", Json());
  EXPECT_FALSE(gameplay->IsFocused());
  EXPECT_TRUE(timers.IsGroupPaused(TimerGroups::Gameplay));
  EXPECT_TRUE(tweens.IsGroupPaused(TweenGroups::Gameplay));
  EXPECT_FALSE(timers.IsGroupPaused(TimerGroups::Default));
  EXPECT_EQ(screens.GetFocused(), 1);

  // A second overlay takes the focus from the first
  screens.AddOverlay("confirm", Json::object{});
  EXPECT_FALSE(screens.GetScreen(1)->IsFocused());
  EXPECT_TRUE(screens.GetScreen(2)->IsFocused());

  // Removal again waits for OnUpdate, so the focus still reports 2; with overlay 1 left, Gameplay
  // stays paused.
  screens.RemoveScreen(2);
  EXPECT_EQ(screens.GetFocused(), 2);
  screens.OnUpdate();
  EXPECT_TRUE(screens.GetScreen(1)->IsFocused());
  EXPECT_TRUE(timers.IsGroupPaused(TimerGroups::Gameplay));

  screens.RemoveScreen(1);
  screens.OnUpdate();
  EXPECT_TRUE(gameplay->IsFocused());
  EXPECT_FALSE(timers.IsGroupPaused(TimerGroups::Gameplay));
  EXPECT_FALSE(tweens.IsGroupPaused(TweenGroups::Gameplay));
  // Two overlays came and went, yet the world heard exactly one unfocus and one refocus.
  EXPECT_EQ(probe.seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(screens.GetFocused(), 0);
}

// Removing id 1 twice and an unknown id 42 in one frame removes the overlay once: one refocus is
// logged, and a further update logs nothing.
TEST_F(ScreenFixture, RemovingTwiceInOneFrameRemovesOnce)
{
  screens.SetScreen(probe("menu"), Json::object{});
  screens.AddOverlay("options", Json::object{});
  log.clear();
  screens.RemoveScreen(1);
  screens.RemoveScreen(1);
  screens.RemoveScreen(42);
  screens.OnUpdate();
  EXPECT_EQ(screens.GetOverlays().size(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"menu focused"}));
  screens.OnUpdate();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(ScreenFixture, MessagesAndAnnouncements)
{
  screens.SetScreen(probe("menu"), Json::object{{"m", 1}});
  screens.AddOverlay("splash", Json());
  screens.AddOverlay("options", Json::object{{"o", true}});

  // Native listeners hear messages for their screen; unknown ids are ignored
  struct Listener
  {
    std::vector<std::string> heard;
    void onMessage(void*, SpaceMessageArgs* args) { heard.push_back(args->name + " " + args->data.dump()); }
  } listener;
  screens.GetScreen(1)->GetSpace().Connect(std::string("ready"), &listener, &Listener::onMessage);
  // MessageScreen reaches listeners on that screen's Space under the message name; id 7 names no
  // screen and is dropped.
  screens.MessageScreen(1, "ready", Json(3.0));
  screens.MessageScreen(7, "ready", Json());
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"ready 3"}));

  events.clear();
  // A Space's message reaches the page as s-msg with its data serialized to a string, so the
  // escaped quote survives as text.
  screens.GetScreen(2)->GetSpace().Message("hello", Json::object{{"text", "a\"b"}});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "s-msg");
  EXPECT_EQ(events[0].second["data"].string_value(), R"({"text":"a\"b"})");
  EXPECT_EQ(events[0].second["name"].string_value(), "hello");

  // A page loaded again learns every live screen, main first, with the data each entered with
  events.clear();
  // After overlay 1 is gone, main id 0 then overlay id 2 are announced with the data they entered
  // with; ids are not renumbered.
  screens.RemoveScreen(1);
  screens.OnUpdate();
  screens.AnnounceScreens();
  ASSERT_EQ(names(), (std::vector<std::string>{"s-ent 0", "s-ent 2"}));
  EXPECT_EQ(events[0].second["data"].dump(), R"({"m":1})");
  EXPECT_EQ(events[1].second["data"].dump(), R"({"o":true})");
}

TEST_F(ScreenFixture, FactoriesAndMisuse)
{
  // A LoadingScreen made by name is an overlay named "loading", so SetScreen rejects it; an
  // unregistered name asserts with the name quoted.
  screens.RegisterFactory("loading", [] { return std::make_unique<LoadingScreen>(); });
  std::unique_ptr<Screen> loading = screens.Create("loading");
  EXPECT_TRUE(loading->IsOverlay());
  EXPECT_EQ(loading->GetSpace().GetName(), "loading");
  EXPECT_VELMOR_ASSERTION(screens.SetScreen(std::move(loading), Json()),
                          "Set screen must not be an overlay.");
  EXPECT_VELMOR_ASSERTION(screens.Create("game-play"), "Unregistered screen factory \"game-play\".");
}

// Also once a user interface has come and gone: it takes its way to the page with it
TEST(Space, NeedsTheUISystem)
{
  // The Space outlives the UI system made in the block; it reaches the page only while that system
  // is alive.
  Space space("menu");
  {
    UI::UISettings settings;
    settings.browser = false;
    UI::UISystem ui{"file:///Assets/UI/game.html", settings};
    std::vector<std::string> sent;
    ui.SetPageEventObserver([&](const std::string& name, const std::string&) { sent.push_back(name); });
    space.Exited();
    EXPECT_EQ(sent, std::vector<std::string>{"s-ext"});
  }
  // With the UI system destroyed, entering, exiting and messaging each assert.
  EXPECT_VELMOR_ASSERTION(space.Entered(Json()), "UI System not created.");
  EXPECT_VELMOR_ASSERTION(space.Exited(), "UI System not created.");
  EXPECT_VELMOR_ASSERTION(space.Message("x", Json()), "UI System not created.");
}
