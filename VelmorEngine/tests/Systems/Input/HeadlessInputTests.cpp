// The input managers on the platform-free engine alone: this program links velmor_core only, so
// what works here works in a headless match. Keys and the mouse are set by code, bots drive virtual
// gamepads, and calls that only a device could honour do nothing

#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Velmor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
/// Every event a manager raises, as text in order
struct EventLog
{
  static std::string text(const Vector2& v)
  {
    return std::to_string(int(v.x)) + "," + std::to_string(int(v.y));
  }

  void onKey(void* sender, KeyboardKeyArgs* args)
  {
    EXPECT_EQ(sender, KeyboardManager::Instance);
    entries.push_back(std::string(args->pressed ? "down " : "up ") + std::to_string(int(args->key)));
  }
  void onButton(void*, MouseButtonArgs* args)
  {
    entries.push_back(std::string(args->pressed ? "press " : "release ") + std::to_string(int(args->button)) +
                      " at " + text(args->position));
  }
  void onMove(void*, MouseMoveArgs* args)
  {
    entries.push_back("move to " + text(args->position) + " by " + text(args->delta));
  }
  void onPad(void*, GamepadButtonArgs* args)
  {
    entries.push_back(std::string(args->pressed ? "down " : "up ") + std::to_string(int(args->button)) +
                      (args->triggered ? "" : " again"));
  }
  void onConnection(void*, GamepadConnectionArgs* args)
  {
    entries.push_back(std::string(args->connected ? "connected " : "disconnected ") +
                      std::to_string(args->gamepad));
  }

  std::vector<std::string> Take() { return std::exchange(entries, {}); }

  std::vector<std::string> entries;
};

TEST(HeadlessKeyboard, KeysHeldByCodeRaiseTheirEventsAndShowAtTheUpdate)
{
  KeyboardManager keyboard;
  EXPECT_EQ(KeyboardManager::Instance, &keyboard);
  EXPECT_EQ(keyboard.GetBackend(), nullptr);
  EventLog log;
  keyboard.Connect(KM_KEY_DOWN, &log, &EventLog::onKey);
  keyboard.Connect(KM_KEY_UP, &log, &EventLog::onKey);

  keyboard.SetKeyDown(KeyboardKey::W, true);
  keyboard.SetKeyDown(KeyboardKey::W, true); // already held: nothing new
  keyboard.SetKeyDown(KeyboardKey::LeftShift, true);
  keyboard.SetKeyDown(KeyboardKey::RightAlt, true);
  keyboard.SetKeyDown(KeyboardKey::S, false); // never held: nothing
  EXPECT_THAT(log.Take(), ElementsAre("down 87", "down 160", "down 165"));
  EXPECT_FALSE(keyboard.IsDown(KeyboardKey::W)) << "the frame's keys are taken at the update";

  keyboard.OnStep();
  EXPECT_TRUE(keyboard.IsDown(KeyboardKey::W));
  EXPECT_TRUE(keyboard.IsDown(KeyboardKey::LeftShift));
  EXPECT_FALSE(keyboard.IsDown(KeyboardKey::S));
  EXPECT_EQ(keyboard.GetModifiers(), KeyModifier::LeftShift | KeyModifier::RightAlt);

  keyboard.SetKeyDown(KeyboardKey::W, false);
  keyboard.SetKeyDown(KeyboardKey::LeftShift, false);
  keyboard.OnStep();
  EXPECT_THAT(log.Take(), ElementsAre("up 87", "up 160"));
  EXPECT_FALSE(keyboard.IsDown(KeyboardKey::W));
  EXPECT_EQ(keyboard.GetModifiers(), KeyModifier::RightAlt);
}

TEST(HeadlessMouse, PointerAndButtonsSetByCode)
{
  MouseManager mouse;
  EventLog log;
  mouse.Connect(MM_BUTTON_DOWN, &log, &EventLog::onButton);
  mouse.Connect(MM_BUTTON_UP, &log, &EventLog::onButton);
  mouse.Connect(MM_MOVE, &log, &EventLog::onMove);

  mouse.SetPosition({640, 360});
  mouse.SetButtonDown(MouseButton::Right, true);
  mouse.SetButtonDown(MouseButton::Right, true);
  mouse.SetPosition({600, 380});
  // Outside the 32 buttons a mask can hold: ignored
  mouse.SetButtonDown(MouseButton(0), true);
  mouse.SetButtonDown(MouseButton(33), true);
  EXPECT_THAT(log.Take(),
              ElementsAre("move to 640,360 by 640,360", "press 3 at 640,360", "move to 600,380 by -40,20"));
  EXPECT_FALSE(mouse.IsButtonDown(MouseButton::Right));

  mouse.OnStep();
  EXPECT_EQ(mouse.GetPosition(), Vector2(600, 380));
  EXPECT_TRUE(mouse.IsButtonDown(MouseButton::Right));
  EXPECT_FALSE(mouse.IsButtonDown(MouseButton::Left));
  for (int button : {0, 33, 255})
    EXPECT_FALSE(mouse.IsButtonDown(MouseButton(button)));

  mouse.SetButtonDown(MouseButton::Right, false);
  mouse.OnStep();
  EXPECT_THAT(log.Take(), ElementsAre("release 3 at 600,380"));
  EXPECT_FALSE(mouse.IsButtonDown(MouseButton::Right));

  // What the game asks of the cursor at start-up: nothing to hide or hold, so only remembered
  mouse.ShowCursor(false);
  mouse.SetRelativeMode(true);
  EXPECT_FALSE(mouse.IsCursorShown());
  EXPECT_TRUE(mouse.IsRelativeMode());
  EXPECT_THAT(log.Take(), IsEmpty());
}

class HeadlessGamepads : public ::testing::Test
{
protected:
  HeadlessGamepads()
  {
    gamepads.Connect(GP_BUTTON_DOWN, &log, &EventLog::onPad);
    gamepads.Connect(GP_BUTTON_UP, &log, &EventLog::onPad);
    gamepads.Connect(GP_CONNECTED, &log, &EventLog::onConnection);
    gamepads.Connect(GP_DISCONNECTED, &log, &EventLog::onConnection);
  }

  GamepadManager gamepads;
  EventLog log;
};

TEST_F(HeadlessGamepads, AVirtualGamepadIsReadAsTheGameReadsIt)
{
  VirtualGamepad bot = gamepads.CreateVirtualGamepad();
  EXPECT_EQ(bot.GetIndex(), VirtualGamepadBit);
  EXPECT_EQ(gamepads.GetVirtualGamepad(VirtualGamepadBit), bot);
  const GamepadState& state = *gamepads.GetState(bot.GetIndex());

  // Digital buttons raise their events at once, a repeat with `triggered` false
  bot.Press(GamepadButton::A);
  bot.Press(GamepadButton::A);
  EXPECT_THAT(log.Take(), ElementsAre("down 0", "down 0 again"));
  // Fresh until the update takes it as the frame's
  EXPECT_TRUE(state.IsButtonTriggeredDown(GamepadButton::A));
  gamepads.OnStep();
  EXPECT_TRUE(state.IsButtonDown(GamepadButton::A));
  EXPECT_FALSE(state.IsButtonTriggeredDown(GamepadButton::A));
  bot.Release(GamepadButton::A);
  EXPECT_THAT(log.Take(), ElementsAre("up 0"));

  // Sticks and triggers press their buttons from half way, raised at the update; the default
  // circular dead zone (0.18) clears a small deflection entirely
  struct Frame
  {
    Vector2 left, right;
    float leftTrigger, rightTrigger;
    std::vector<std::string> events;
  };
  const Frame frames[] = {
      {{0.3f, 0.0f}, {}, 0.3f, 0.0f, {}},
      {{0.5f, 0.0f}, {}, 0.5f, 0.0f, {"down 16", "down 21"}},
      {{1.0f, -0.6f}, {-0.7f, 0.9f}, 1.0f, 1.0f, {"down 17", "down 19", "down 22", "down 24"}},
      {{0.1f, -0.1f}, {-0.7f, 0.9f}, 0.4f, 1.0f, {"up 16", "up 19", "up 21"}},
      {{}, {}, 0.0f, 0.0f, {"up 17", "up 22", "up 24"}},
  };
  for (std::size_t i = 0; i < std::size(frames); ++i)
  {
    const Frame& f = frames[i];
    bot.SetStickLeft(f.left);
    bot.SetStickRight(f.right);
    bot.SetTriggerLeft(f.leftTrigger);
    bot.SetTriggerRight(f.rightTrigger);
    gamepads.OnStep();
    EXPECT_EQ(log.Take(), f.events) << "frame " << i;
  }
  bot.SetTriggerRight(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(state.GetTriggerRight(), 0.0f);
  gamepads.SetDeadZoneType(bot.GetIndex(), GamepadDeadZoneType::None);
  bot.SetStickLeft({0.1f, 0.1f});
  gamepads.OnStep();
  EXPECT_EQ(state.GetStickLeft(), Vector2(0.1f, 0.1f));
}

TEST_F(HeadlessGamepads, RumbleAndPhysicalQueriesAreHarmlessWithoutABackend)
{
  VirtualGamepad bot = gamepads.CreateVirtualGamepad();
  for (GamepadIndex index : {bot.GetIndex(), GamepadIndex(0), GamepadIndex(7)})
    gamepads.Vibrate(index, 1.0f, TimeSpan(500));
  gamepads.StopAllVibration();
  gamepads.OnStep();
  EXPECT_EQ(gamepads.NumConnected(), 0);
  EXPECT_THAT(gamepads.GetConnectedGamepads(), IsEmpty());
  EXPECT_EQ(gamepads.GetPhysicalCount(), 0u);
  EXPECT_EQ(gamepads.GetState(0), nullptr);
  EXPECT_THAT(log.Take(), IsEmpty());
}

/// A backend whose devices the test plugs in and moves by hand
struct ScriptedPads : GamepadBackend
{
  void Read(GamepadDeviceId device, GamepadReading& reading) override { reading = readings[device]; }
  void Rumble(GamepadDeviceId device, float strength, TimeSpan duration) override
  {
    rumbles.push_back(std::to_string(device) + " at " + std::to_string(strength) + " for " +
                      std::to_string(duration.GetMilliseconds()));
  }
  int CountDevices() const override { return static_cast<int>(readings.size()); }

  std::map<GamepadDeviceId, GamepadReading> readings;
  std::vector<std::string>& rumbles;
  explicit ScriptedPads(std::vector<std::string>& log) : rumbles(log) {}
};

// The contract a platform's gamepads keep with the manager, which owns the slots
TEST_F(HeadlessGamepads, ABackendsDevicesConnectReadRumbleAndLeaveThroughTheManager)
{
  std::vector<std::string> rumbles;
  auto owned = std::make_unique<ScriptedPads>(rumbles);
  ScriptedPads& pads = *owned;
  gamepads.SetBackend(std::move(owned));

  pads.readings[41].stickLeft = {-1.0001f, 2.0f}; // a signed axis' extra step past full scale
  pads.readings[41].triggerRight = 1.5f;
  pads.readings[41].buttons[static_cast<int>(GamepadButton::X)] = true;
  pads.readings[42] = {};
  EXPECT_TRUE(gamepads.ConnectDevice(41, 1));
  EXPECT_FALSE(gamepads.ConnectDevice(41, 1)) << "announced twice";
  // Device numbers shift after an unplug: the older pad keeps slot 1, the newcomer takes the first free
  EXPECT_TRUE(gamepads.ConnectDevice(42, 1));
  EXPECT_THAT(log.Take(), ElementsAre("connected 1", "connected 0"));
  EXPECT_EQ(gamepads.FindDevice(41), 1);
  EXPECT_EQ(gamepads.FindDevice(42), 0);
  EXPECT_EQ(gamepads.NumConnected(), 2);

  gamepads.OnStep();
  const GamepadState& older = *gamepads.GetState(1);
  EXPECT_EQ(older.GetStickLeft(), Vector2(-1.0f, 1.0f));
  EXPECT_EQ(older.GetTriggerRight(), 1.0f);
  EXPECT_TRUE(older.IsButtonDown(GamepadButton::X));
  EXPECT_THAT(log.Take(), ElementsAre("down 17", "down 18", "down 20"));
  // Digital events come from the device and are told from the polled state
  gamepads.RaiseDeviceButton(41, GamepadButton::X, true);
  gamepads.RaiseDeviceButton(41, GamepadButton::Y, true);
  gamepads.RaiseDeviceButton(41, GamepadButton::LeftTrigger, true);
  gamepads.RaiseDeviceButton(99, GamepadButton::A, true);
  EXPECT_THAT(log.Take(), ElementsAre("down 2 again", "down 3"));

  gamepads.Vibrate(1, 2.0f, TimeSpan(250));
  gamepads.Vibrate(0, std::numeric_limits<float>::quiet_NaN(), TimeSpan(250));
  gamepads.Vibrate(gamepads.CreateVirtualGamepad().GetIndex(), 1.0f, TimeSpan(250));
  gamepads.StopAllVibration();
  EXPECT_THAT(rumbles, ElementsAre("41 at 1.000000 for 250", "42 at 0.000000 for 250", "42 at 0.000000 for 0",
                                   "41 at 0.000000 for 0"));

  gamepads.DisconnectDevice(42);
  EXPECT_THAT(log.Take(), ElementsAre("disconnected 0"));
  EXPECT_EQ(gamepads.GetState(0), nullptr);
  EXPECT_EQ(gamepads.GetPhysicalCount(), 2u);
  // A new backend starts without the old one's devices
  gamepads.SetBackend(nullptr);
  EXPECT_THAT(log.Take(), ElementsAre("disconnected 1"));
  EXPECT_THAT(gamepads.GetConnectedGamepads(), IsEmpty());
}
} // namespace
