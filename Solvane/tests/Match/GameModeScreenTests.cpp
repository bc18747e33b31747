// The match's screen: what entering it sets up, that the world stands still under anything on top,
// the disconnect notice and the end of the match's timers

#include "GameTestSupport.h"
#include "InputTestSupport.h"

#include <Screens/GameModeScreen.h>

#include <Velmor/Physics/Dynamics/RigidBody2D.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/Screen/Space.h>
#include <Velmor/Systems/Utilities/Timer.h>

#include <gtest/gtest.h>

using namespace GameTesting;
using InputTesting::VirtualJoystick;

namespace
{
const char* Configuration = R"({"map": "Proving", "modeName": "battle", "killsMax": 5, "players": [
    {"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 5},
    {"name": "Cy", "id": 1, "source": 0}]})";

/// The screens the page is told about, in order
struct EnteredScreens
{
  // Installs a page-event sink on Space that records each "s-ent" event as the entered screen's
  // name and its data, and each "s-msg" event by message name; any other event is dropped.
  EnteredScreens()
  {
    Space::SetPageEventSink(
        [this](const std::string& event, const Json& message)
        {
          if (event == "s-ent")
            entered.push_back({message["name"].string_value(), message["data"]});
          else if (event == "s-msg")
            messages.push_back(message["name"].string_value());
        });
  }
  // The sink's lambda captures this, so it must be cleared here; otherwise events sent after the
  // object is gone would write into freed memory.
  ~EnteredScreens() { Space::SetPageEventSink({}); }

  std::vector<std::pair<std::string, Json>> entered;
  /// The names of the messages of the screens' spaces
  std::vector<std::string> messages;
};

// The members' order matters. page is built before game, so the sink exists before any screen is
// entered. Members are destroyed in reverse order, so page outlives game and still catches
// whatever the screens send while being torn down.
struct MatchOnScreen
{
  // Adds a ScreenManager to the test application, registers the "game-play" factory and enters
  // that screen with the parsed configuration. config keeps the parsed copy for tests to compare
  // against what the screen and overlays report.
  explicit MatchOnScreen(const char* configuration = Configuration)
  {
    screens = game.app.AddSystem<ScreenManager>();
    screens->RegisterFactory("game-play", [] { return std::make_unique<GameModeScreen>(); });
    std::string error;
    config = Json::parse(configuration, error);
    screens->SetScreen(screens->Create("game-play"), config);
    // The static_cast holds because the main screen was just made by the "game-play" factory,
    // which only builds GameModeScreen.
    screen = static_cast<GameModeScreen*>(screens->GetMainScreen());
  }

  // The lookup goes through the screen's own world, not game.world, because the players of a match
  // entered this way live in the GameModeScreen's world.
  PlayerInformation& Player(int id)
  {
    return screen->GetWorld().GetSystemManager()->GetSystem<PlayerSystem>()->Lookup(id);
  }
  // Despite its name, this returns the id of whichever overlay is on top, which may be a
  // disconnect notice, or -1 when there is none.
  int CountdownID() const
  {
    const std::vector<Screen*> overlays = screens->GetOverlays();
    return overlays.empty() ? -1 : overlays.back()->GetID();
  }

  EnteredScreens page;
  GameWorld game;
  ScreenManager* screens = nullptr;
  GameModeScreen* screen = nullptr;
  Json config;
};

TEST(GameModeScreen, EnteringStartsTheMatchUnderTheCountdown)
{
  MatchOnScreen match;
  ASSERT_NE(match.screen, nullptr);
  EXPECT_EQ(match.screen->GetSpace().GetName(), "game-play");
  ASSERT_NE(match.screen->GetGameMode(), nullptr);
  EXPECT_EQ(match.screen->GetGameMode()->GetConfiguration().dump(), match.config.dump());
  EXPECT_EQ(match.screen->GetWorld().GetEntityManager()->GetTemplateFolder(), "Assets/Entities/");
  EXPECT_NE(match.Player(0).entity, nullptr);
  EXPECT_NE(match.Player(1).entity, nullptr);

  // The match screen comes first and the countdown overlay second, and the overlay receives the
  // same configuration the screen was entered with.
  ASSERT_EQ(match.page.entered.size(), 2u);
  EXPECT_EQ(match.page.entered[0].first, "game-play");
  EXPECT_EQ(match.page.entered[1].first, "countdown-overlay");
  EXPECT_EQ(match.page.entered[1].second.dump(), match.config.dump());
  EXPECT_EQ(match.screens->GetFocused(), match.CountdownID());
  // The match's messages reach the page through the screen's space: both players spawned
  EXPECT_EQ(match.page.messages, (std::vector<std::string>{"player-respawn", "player-respawn"}));
}

TEST(GameModeScreen, TheWorldMovesOnlyWhileTheMatchHasTheFocus)
{
  MatchOnScreen match;
  Entity* ana = match.Player(0).entity;
  auto x = [ana] { return ana->GetTransform()->GetWorldPosition().x; };
  auto push = [ana] { ana->GetComponent<RigidBody2D>()->SetVelocity(Vector2(20.0f, 0.0f)); };

  push();
  const float start = x();
  // One frame with no time added before the timed frames start.
  match.game.app.RunFrame();
  for (int frame = 0; frame < 10; ++frame)
  {
    match.game.now += 16;
    match.game.app.RunFrame();
  }
  // Exact equality: while the countdown has the focus, not even a fraction of a unit of movement
  // may happen.
  EXPECT_EQ(x(), start) << "the countdown holds the world";

  match.screens->RemoveScreen(match.CountdownID());
  for (int frame = 0; frame < 10; ++frame)
  {
    // The velocity is set again before every frame, so the result does not depend on how the body
    // slows between frames.
    push();
    match.game.now += 16;
    match.game.app.RunFrame();
  }
  EXPECT_GT(x(), start + 1.0f);
}

TEST(GameModeScreen, ALostPadOpensTheNoticeOnlyWhenAPlayerUsesIt)
{
  // Pad 7 belongs to nobody; pad 0 is only the default index in Cy's keyboard record; pad 5 is
  // Ana's. Only the last case opens the notice, whose data names pad 5.
  struct Case
  {
    GamepadIndex gamepad;
    bool notice;
  };
  // Pad 5 is Ana's; Cy plays on the keyboard, whose record keeps pad index 0
  for (const Case& c : {Case{7, false}, Case{0, false}, Case{5, true}})
  {
    SCOPED_TRACE(c.gamepad);
    MatchOnScreen match;
    GamepadConnectionArgs lost;
    lost.connected = false;
    lost.gamepad = c.gamepad;
    match.game.gamepads->Dispatch(GP_DISCONNECTED, &lost);
    const auto& last = match.page.entered.back();
    if (c.notice)
    {
      EXPECT_EQ(last.first, "gamepad-disconnected");
      EXPECT_EQ(last.second.dump(), Json(Json::object{{"index", 5}}).dump());
    }
    else
      EXPECT_EQ(last.first, "countdown-overlay");
  }
}

// Ana and Bo play on pads 0 and 1 (SDL virtual joysticks). Ana's cable comes out; a stranger's pad,
// plugged in while she has none, lands in her old slot but drives nobody until it is handed to her
TEST(GameModeScreen, ALostPadIsReplacedOnlyByThePadHandedOverOnTheNotice)
{
  // The two joysticks are opened before the match, so they take pads 0 and 1, matching the indexes
  // in the configuration.
  VirtualJoystick anaPad, boPad;
  MatchOnScreen match(R"({"map": "Proving", "modeName": "battle", "players": [
      {"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0},
      {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1}]})");
  const int matchID = match.screen->GetID();
  auto frames = [&](int count)
  {
    for (int frame = 0; frame < count; ++frame)
    {
      match.game.now += 16;
      match.game.app.RunFrame();
    }
  };
  // Removes whatever overlay is on top (the countdown or a notice), then runs a frame so the match
  // takes the focus back.
  auto closeTopOverlay = [&]
  {
    match.screens->RemoveScreen(match.CountdownID());
    frames(1);
  };
  // Counts every notice for pad 0 entered so far, repeats included, so a second offer of the same
  // slot shows up as 2.
  auto notices = [&]
  {
    int count = 0;
    for (const auto& [name, data] : match.page.entered)
      count += name == "gamepad-disconnected" && data["index"].int_value() == 0;
    return count;
  };
  frames(1);
  closeTopOverlay(); // the countdown
  ASSERT_EQ(match.screens->GetFocused(), matchID);
  Entity* ana = match.Player(0).entity;
  auto x = [ana] { return ana->GetTransform()->GetWorldPosition().x; };

  anaPad.Unplug();
  frames(1);
  EXPECT_EQ(notices(), 1);
  closeTopOverlay(); // resumed without her pad

  // The stranger's stick is already held right when it is plugged in. If it drove Ana, she would
  // move during the 30 frames below.
  VirtualJoystick stranger;
  stranger.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  frames(1);
  ASSERT_NE(match.game.gamepads->GetState(0), nullptr) << "the stranger takes the free slot";
  EXPECT_EQ(notices(), 2) << "the new pad is offered on the notice";
  closeTopOverlay();
  const float still = x();
  frames(30);
  EXPECT_FLOAT_EQ(x(), still) << "a pad nobody was handed drives nobody";

  // Only a free, connected pad goes to a person without one
  struct Hand
  {
    int player;
    double pad;
    bool taken;
  };
  // Ana and pad 1 is refused because pad 1 is Bo's. Pad 5 is refused because no such pad is
  // connected. Player 1 is refused because Bo already has a pad. Only Ana with the free pad 0 is
  // accepted. The index is a double because JSON numbers are. Each check looks only at Ana's pad.
  for (const Hand& hand : {Hand{0, 1, false}, Hand{0, 5, false}, Hand{1, 0, false}, Hand{0, 0, true}})
  {
    match.screens->MessageScreen(matchID, "take-pad",
                                 Json::object{{"player", hand.player}, {"index", hand.pad}});
    EXPECT_EQ(match.Player(0).gamepadIndex == 0, hand.taken) << hand.player << " " << hand.pad;
  }
  EXPECT_EQ(match.Player(1).gamepadIndex, 1u);
  frames(30);
  EXPECT_GT(x(), still + 1.0f) << "the handed pad drives Ana";
}

// A 100 ms Gameplay timer is created while the match is open. The 20 frames of 16 ms (320 ms)
// after both screens close would pass its deadline, so its not firing shows that leaving ended it.
TEST(GameModeScreen, LeavingTheMatchEndsItsGameplayTimers)
{
  MatchOnScreen match;
  bool fired = false;
  Timer::Create(TimeSpan(100), TimerGroups::Gameplay).Completed([&fired] { fired = true; });
  const int id = match.screen->GetID();
  match.screens->RemoveScreen(match.CountdownID());
  match.screens->RemoveScreen(id);
  for (int frame = 0; frame < 20; ++frame)
  {
    match.game.now += 16;
    match.game.app.RunFrame();
  }
  EXPECT_EQ(match.screens->GetMainScreen(), nullptr);
  EXPECT_FALSE(fired);
}
} // namespace
