#include "InputTestSupport.h"

#include <cmath>
#include <cstdlib>

using namespace InputTesting;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace
{
Sint16 Raw(float value)
{
  return static_cast<Sint16>(std::lround(value * 32767.0f));
}
// SDL stretches a trigger's full axis range over 0 to 1: at rest it sits at the bottom
Sint16 TriggerRaw(float value)
{
  return static_cast<Sint16>(-32768 + std::lround(value * 65535.0f));
}

class GamepadTest : public GamepadFixture
{
};

TEST_F(GamepadTest, ControllerAtDeviceTwoLeavesTheSlotsBeforeItUnconnected)
{
  if (SDL_NumJoysticks() != 0)
    GTEST_SKIP() << "a real joystick is attached";
  // Joysticks that are not game controllers take devices 0 and 1 and are ignored
  VirtualJoystick wheel(SDL_JOYSTICK_TYPE_WHEEL);
  VirtualJoystick arcade(SDL_JOYSTICK_TYPE_ARCADE_STICK);
  VirtualJoystick pad;
  ASSERT_EQ(pad.device, 2);
  Frame();

  EXPECT_THAT(log->Take(), ElementsAre(Connected(2)));
  EXPECT_EQ(gamepads->GetPhysicalCount(), 3u);
  EXPECT_EQ(gamepads->GetState(0), nullptr);
  EXPECT_EQ(gamepads->GetState(1), nullptr);
  EXPECT_NE(gamepads->GetState(2), nullptr);
  EXPECT_EQ(gamepads->GetState(3), nullptr);
  EXPECT_EQ(gamepads->NumConnected(), 3);
  EXPECT_THAT(gamepads->GetConnectedGamepads(), ElementsAre(2u));
}

struct StateDuringDisconnect
{
  GamepadManager* gamepads;
  bool stateAvailable = false;
  void onDisconnected(void*, GamepadConnectionArgs* args)
  {
    stateAvailable = gamepads->GetState(args->gamepad);
  }
};

TEST_F(GamepadTest, UnplugAnnouncesBeforeClosingAndKeepsTheSlot)
{
  VirtualJoystick pad;
  Frame();
  StateDuringDisconnect probe{gamepads};
  gamepads->Connect(GP_DISCONNECTED, &probe, &StateDuringDisconnect::onDisconnected);
  log->Take();

  pad.Unplug();
  Frame();
  EXPECT_THAT(log->Take(), ElementsAre(Disconnected(0)));
  EXPECT_TRUE(probe.stateAvailable);
  EXPECT_EQ(gamepads->GetState(0), nullptr);
  EXPECT_EQ(gamepads->GetPhysicalCount(), 1u);

  // Plugged in again, it takes the same slot
  VirtualJoystick again;
  Frame();
  EXPECT_THAT(log->Take(), ElementsAre(Connected(0)));
  EXPECT_NE(gamepads->GetState(0), nullptr);
}

TEST_F(GamepadTest, ButtonEventsTellFreshChangesFromStaleOnes)
{
  VirtualJoystick pad;
  Frame();
  log->Take();

  pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_THAT(log->Take(), ElementsAre(Down(0, GamepadButton::A)));
  EXPECT_TRUE(gamepads->GetState(0)->IsButtonTriggeredDown(GamepadButton::A));

  pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
  Frame();
  EXPECT_THAT(log->Take(), ElementsAre(Up(0, GamepadButton::A)));
  EXPECT_TRUE(gamepads->GetState(0)->IsButtonUp(GamepadButton::A));

  // Down and up between two updates: the release repeats a state the frame never saw
  pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
  SDL_PumpEvents();
  pad.SetButton(SDL_CONTROLLER_BUTTON_B, false);
  Frame();
  EXPECT_THAT(log->Take(), ElementsAre(Down(0, GamepadButton::B), Up(0, GamepadButton::B, false)));

  // SDL's paddle 1 is its button 16, which must not pass for our left trigger
  pad.SetButton(SDL_CONTROLLER_BUTTON_PADDLE1, true);
  Frame();
  EXPECT_THAT(log->Take(), IsEmpty());
}

struct DeadZoneCase
{
  GamepadDeadZoneType type;
  float x, y;
  float expectedX, expectedY;
};

TEST_F(GamepadTest, DeadZones)
{
  VirtualJoystick pad;
  Frame();
  const DeadZoneCase cases[] = {
      {GamepadDeadZoneType::Circular, 0.1f, 0.1f, 0.0f, 0.0f},
      {GamepadDeadZoneType::IndependentAxes, 0.1f, 0.1f, 0.0f, 0.0f},
      {GamepadDeadZoneType::Circular, 0.2f, 0.05f, 0.2f, 0.05f},
      {GamepadDeadZoneType::IndependentAxes, 0.2f, 0.05f, 0.2f, 0.0f},
      {GamepadDeadZoneType::None, 0.1f, 0.1f, 0.1f, 0.1f},
      // Full deflection reads exactly 1 both ways, with y pointing up
      {GamepadDeadZoneType::Circular, -1.0f, 1.0f, -1.0f, 1.0f},
  };
  EXPECT_EQ(gamepads->GetDeadZoneType(0), GamepadDeadZoneType::Circular);
  for (const DeadZoneCase& c : cases)
  {
    gamepads->SetDeadZoneType(0, c.type);
    const Sint16 rawX = c.x <= -1.0f ? Sint16(-32768) : Raw(c.x);
    const Sint16 rawY = c.y >= 1.0f ? Sint16(-32768) : Raw(-c.y);
    for (SDL_GameControllerAxis axis : {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_RIGHTX})
      pad.SetAxis(axis, rawX);
    for (SDL_GameControllerAxis axis : {SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTY})
      pad.SetAxis(axis, rawY);
    Frame();
    const GamepadState* state = gamepads->GetState(0);
    SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << " stick (" << c.x << ", " << c.y << ")");
    for (const Vector2& stick : {state->GetStickLeft(), state->GetStickRight()})
    {
      EXPECT_NEAR(stick.x, c.expectedX, 1e-4);
      EXPECT_NEAR(stick.y, c.expectedY, 1e-4);
    }
  }
}

struct StickFrame
{
  float leftX;
  float rightTrigger;
  std::vector<GamepadLog::Entry> expected;
};

TEST_F(GamepadTest, SticksAndTriggersPressTheirButtonsAtHalfWay)
{
  VirtualJoystick pad;
  Frame();
  log->Take();
  const StickFrame frames[] = {
      {-0.3f, 0.3f, {}},
      {-0.6f, 0.6f, {Down(0, GamepadButton::RightTrigger), Down(0, GamepadButton::LeftStickLeft)}},
      {-1.0f, 1.0f, {}},
      {-0.6f, 0.6f, {}},
      {-0.4f, 0.4f, {Up(0, GamepadButton::RightTrigger), Up(0, GamepadButton::LeftStickLeft)}},
      {0.0f, 0.0f, {}},
      {0.7f, 0.0f, {Down(0, GamepadButton::LeftStickRight)}},
  };
  for (std::size_t i = 0; i < std::size(frames); ++i)
  {
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, frames[i].leftX <= -1.0f ? Sint16(-32768) : Raw(frames[i].leftX));
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, TriggerRaw(frames[i].rightTrigger));
    Frame();
    EXPECT_EQ(log->Take(), frames[i].expected) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(gamepads->GetState(0)->GetStickLeft().x, Raw(0.7f) / 32767.0f);
}

TEST_F(GamepadTest, APadPluggedInAfterAnUnplugTakesTheFreeSlotAndNobodyMoves)
{
  VirtualJoystick first, second, third;
  Frame();
  first.Unplug();
  Frame();
  // SDL now has the others at devices 0 and 1, so the next one arrives at device 2, the third's slot
  VirtualJoystick fourth;
  ASSERT_EQ(fourth.device, 2);
  Frame();
  EXPECT_THAT(log->Take(),
              ElementsAre(Connected(0), Connected(1), Connected(2), Disconnected(0), Connected(0)));

  second.SetButton(SDL_CONTROLLER_BUTTON_X, true);
  third.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
  fourth.SetButton(SDL_CONTROLLER_BUTTON_B, true);
  Frame();
  EXPECT_THAT(log->Take(), UnorderedElementsAre(Down(1, GamepadButton::X), Down(2, GamepadButton::Y),
                                                Down(0, GamepadButton::B)));

  // With no slot free the newcomer gets a new one; SDL releases a held button before it reports the
  // unplug
  VirtualJoystick fifth;
  Frame();
  second.Unplug();
  Frame();
  EXPECT_THAT(log->Take(), ElementsAre(Connected(3), Up(1, GamepadButton::X), Disconnected(1)));
  EXPECT_THAT(gamepads->GetConnectedGamepads(), ElementsAre(0u, 2u, 3u));
}

TEST_F(GamepadTest, Rumble)
{
  VirtualJoystick pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, true);
  VirtualJoystick still;
  Frame();
  using R = VirtualJoystick::Rumble;

  gamepads->Vibrate(0, 0.5f, TimeSpan(200));
  gamepads->Vibrate(0, 3.0f, TimeSpan(200));
  gamepads->StopAllVibration();
  EXPECT_THAT(pad.rumbles, ElementsAre(R{32767, 32767}, R{65535, 65535}, R{0, 0}));

  // SDL would rumble forever when given no duration
  gamepads->Vibrate(0, 1.0f, TimeSpan(100));
  gamepads->Vibrate(0, 1.0f, TimeSpan::Zero);
  EXPECT_EQ(pad.rumbles.back(), (R{0, 0}));

  // No rumble support, past the end, virtual: nothing happens
  gamepads->Vibrate(1, 1.0f, TimeSpan(100));
  gamepads->Vibrate(7, 1.0f, TimeSpan(100));
  gamepads->Vibrate(gamepads->CreateVirtualGamepad().GetIndex(), 1.0f, TimeSpan(100));
  gamepads->StopAllVibration();
  EXPECT_TRUE(still.rumbles.empty());
}

TEST_F(GamepadTest, MappingsFromTheEnvironmentAreHonoured)
{
  char guid[64];
  {
    VirtualJoystick pad;
    SDL_JoystickGUID id = SDL_JoystickGetDeviceGUID(pad.device);
    // Mapping databases leave out the checksum of the name that SDL keeps in bytes 2 and 3
    id.data[2] = id.data[3] = 0;
    SDL_JoystickGetGUIDString(id, guid, sizeof(guid));
  }
  // A mapping with A and B swapped, read when SDL starts
  const std::string mapping = std::string(guid) + ",Swapped Pad,a:b1,b:b0,x:b2,y:b3,platform:Linux";
  setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
  log.reset();
  StartApplication();
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  gamepads = app->AddSystem<GamepadManager>();
  InstallDesktopInput(*app);
  log = std::make_unique<GamepadLog>(*gamepads);

  VirtualJoystick pad;
  Frame();
  pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_THAT(log->Take(), ElementsAre(Connected(0), Down(0, GamepadButton::B)));
}
} // namespace
