/*
 * Covers handles from GamepadManager::CreateVirtualGamepad: their indexes, and how pressing,
 * releasing and setting analog values reach the pad's state and the GamepadLog. Digital presses
 * raise events at once, while trigger and stick values raise button events only when a frame
 * updates the manager. Analog input is clamped and subject to the dead zone. Misused calls fail
 * Velmor assertions and raise no event.
 */
#include "InputTestSupport.h"

#include <Velmor/Testing/Failure.h>

#include <functional>
#include <limits>

using namespace InputTesting;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Virtual indexes are VirtualGamepadBit with a counter in the low bits: the first pad gets 0
// there, the second 1.
constexpr GamepadIndex First = VirtualGamepadBit;

class VirtualGamepadTest : public GamepadFixture
{
};

TEST_F(VirtualGamepadTest, PressingAPressedButtonIsNotTriggered)
{
  VirtualGamepad pad = gamepads->CreateVirtualGamepad();
  VirtualGamepad second = gamepads->CreateVirtualGamepad();
  EXPECT_EQ(pad.GetIndex(), First);
  EXPECT_EQ(second.GetIndex(), First | 1);
  EXPECT_EQ(gamepads->GetVirtualGamepad(First | 1), second);

  // No frame runs before the log is read, so Press and Release raise their events at once; a
  // repeated call raises the event again with triggered false.
  pad.Press(GamepadButton::A);
  pad.Press(GamepadButton::A);
  EXPECT_TRUE(gamepads->GetState(First)->IsButtonDown(GamepadButton::A));
  pad.Release(GamepadButton::A);
  pad.Release(GamepadButton::A);
  EXPECT_THAT(log->Take(), ElementsAre(Down(First, GamepadButton::A), Down(First, GamepadButton::A, false),
                                       Up(First, GamepadButton::A), Up(First, GamepadButton::A, false)));

  // The state shifts with the frames like a physical one's
  pad.Press(GamepadButton::Start);
  Frame();
  EXPECT_TRUE(gamepads->GetState(First)->IsButtonDown(GamepadButton::Start));
  EXPECT_FALSE(gamepads->GetState(First)->IsButtonTriggeredDown(GamepadButton::Start));
  // Only two pads were created, so index First | 2 has no state.
  EXPECT_EQ(gamepads->GetState(First | 2), nullptr);
}

TEST_F(VirtualGamepadTest, SticksAndTriggersAreClamped)
{
  VirtualGamepad pad = gamepads->CreateVirtualGamepad();
  const GamepadState& state = *gamepads->GetState(pad.GetIndex());
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();

  // Triggers clamp to [0, 1] and stick axes to [-1, 1], and NaN reads as 0. For example, -0.5
  // reads 0 as a trigger but -0.5 on a stick.
  const struct
  {
    float given, trigger, stick;
  } cases[] = {
      {1.7f, 1.0f, 1.0f},  {-0.5f, 0.0f, -0.5f}, {-3.0f, 0.0f, -1.0f},  {inf, 1.0f, 1.0f},
      {-inf, 0.0f, -1.0f}, {nan, 0.0f, 0.0f},    {0.25f, 0.25f, 0.25f},
  };
  for (const auto& c : cases)
  {
    pad.SetTriggerLeft(c.given);
    pad.SetTriggerRight(c.given);
    // The other axis stays at 0.5. Since 0.25 still reads back as exactly 0.25, values outside the
    // dead zone are not rescaled.
    pad.SetStickLeft({c.given, 0.5f});
    pad.SetStickRight({0.5f, c.given});
    EXPECT_EQ(state.GetTriggerLeft(), c.trigger) << c.given;
    EXPECT_EQ(state.GetTriggerRight(), c.trigger) << c.given;
    EXPECT_EQ(state.GetStickLeft().x, c.stick) << c.given;
    EXPECT_EQ(state.GetStickRight().y, c.stick) << c.given;
  }
}

TEST_F(VirtualGamepadTest, AnalogButtonsFollowTheUpdateAndCountTheThresholdAsPressed)
{
  VirtualGamepad pad = gamepads->CreateVirtualGamepad();
  const GamepadState& state = *gamepads->GetState(First);

  pad.SetTriggerRight(0.5f);
  pad.SetStickLeft({0.0f, -0.5f});
  // Analog values alone raise nothing; their button events come from the frame's update.
  EXPECT_THAT(log->Take(), IsEmpty());
  Frame();
  EXPECT_THAT(log->Take(), ElementsAre(Down(First, GamepadButton::RightTrigger),
                                       Down(First, GamepadButton::LeftStickDown)));
  EXPECT_TRUE(state.IsButtonDown(GamepadButton::LeftStickDown));
  // A stick at -0.5 counts as down at the default threshold but not at 0.6.
  EXPECT_FALSE(state.IsButtonDown(GamepadButton::LeftStickDown, 0.6f));
  EXPECT_TRUE(state.IsButtonUp(GamepadButton::Unused));

  // The dead zone applies to what a bot sets, too
  pad.SetTriggerRight(0.0f);
  // Both axes at 0.1 fall inside the dead zone: the stick reads zero and LeftStickDown is
  // released.
  pad.SetStickLeft({0.1f, 0.1f});
  Frame();
  EXPECT_THAT(log->Take(),
              ElementsAre(Up(First, GamepadButton::RightTrigger), Up(First, GamepadButton::LeftStickDown)));
  EXPECT_EQ(state.GetStickLeft(), Vector2::Zero);
}

TEST_F(VirtualGamepadTest, Misuse)
{
  VirtualGamepad pad = gamepads->CreateVirtualGamepad();
  const struct
  {
    const char* what;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"analog button", [&] { pad.Press(GamepadButton::LeftTrigger); },
       "Cannot set button state for virtual buttons (digital)."},
      {"unused button", [&] { pad.Release(GamepadButton::Unused); },
       "Cannot set button state for virtual buttons (digital)."},
      {"stale handle", [] { VirtualGamepad(1).SetTriggerLeft(1.0f); }, "Virtual Gamepad is not valid"},
      {"physical index", [&] { gamepads->GetVirtualGamepad(0); }, "Gamepad isn't virtual."},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_VELMOR_ASSERTION(c.call(), c.message);
  }
  // None of the failed calls raised a gamepad event.
  EXPECT_THAT(log->Take(), IsEmpty());
}
} // namespace
