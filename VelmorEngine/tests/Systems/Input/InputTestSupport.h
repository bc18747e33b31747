#pragma once

// An application without a window stepped by a fake clock, its input managers reading SDL's devices,
// SDL virtual joysticks as physical gamepads, and a log of the gamepad manager's events

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/DesktopInput.h>
#include <Velmor/Systems/Input/GamepadManager.h>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace InputTesting
{
using namespace Velmor;

/// Runs frames of a real Application without a window: SDL events are polled and dispatched, and
/// the systems are updated, exactly as in the game
class AppFixture : public ::testing::Test
{
protected:
  void SetUp() override { StartApplication(); }
  void TearDown() override { app.reset(); }

  void StartApplication()
  {
    app.reset();
    app = std::make_unique<Application>(0, nullptr);
    // Each frame lasts 16 ms, one step, so "just pressed" read after a frame means pressed in it
    app->SetClock([this] { return ticks; }, [](std::uint32_t) {});
    app->SetTargetFPS(0);
  }

  void Frame()
  {
    ticks += 16;
    app->RunFrame();
  }

  std::unique_ptr<Application> app;
  std::uint32_t ticks = 0;
};

/// An SDL virtual joystick, which SDL treats as a game controller when its type says so
class VirtualJoystick
{
public:
  explicit VirtualJoystick(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER, bool canRumble = false,
                           const char* name = "Test Pad")
  {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    desc.userdata = this;
    if (canRumble)
      desc.Rumble = [](void* self, Uint16 low, Uint16 high)
      {
        static_cast<VirtualJoystick*>(self)->rumbles.push_back({low, high});
        return 0;
      };
    device = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);
    instanceId = SDL_JoystickInstanceID(joystick);
  }

  ~VirtualJoystick()
  {
    Unplug();
    if (joystick)
      SDL_JoystickClose(joystick);
  }

  VirtualJoystick(const VirtualJoystick&) = delete;
  VirtualJoystick& operator=(const VirtualJoystick&) = delete;

  void Unplug()
  {
    // Devices are renumbered as others come and go: find this one's index now
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
      if (SDL_JoystickGetDeviceInstanceID(index) == instanceId)
      {
        SDL_JoystickDetachVirtual(index);
        return;
      }
  }

  void SetButton(SDL_GameControllerButton button, bool down)
  {
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
  }
  void SetAxis(SDL_GameControllerAxis axis, Sint16 value)
  {
    SDL_JoystickSetVirtualAxis(joystick, axis, value);
  }

  struct Rumble
  {
    Uint16 low, high;
    bool operator==(const Rumble&) const = default;
  };

  int device = -1;
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID instanceId = -1;
  std::vector<Rumble> rumbles;
};

/// Every event the gamepad manager raises, in order
struct GamepadLog
{
  struct Entry
  {
    GamepadManagerEvent event;
    GamepadIndex gamepad;
    int button = -1;
    bool pressed = false;
    bool triggered = false;

    bool operator==(const Entry&) const = default;
  };

  explicit GamepadLog(GamepadManager& manager) : manager(manager)
  {
    manager.Connect(GP_CONNECTED, this, &GamepadLog::onConnection);
    manager.Connect(GP_DISCONNECTED, this, &GamepadLog::onConnection);
    manager.Connect(GP_BUTTON_DOWN, this, &GamepadLog::onButton);
    manager.Connect(GP_BUTTON_UP, this, &GamepadLog::onButton);
  }

  std::vector<Entry> Take() { return std::exchange(entries, {}); }

  void onConnection(void*, GamepadConnectionArgs* args)
  {
    entries.push_back(
        {args->connected ? GP_CONNECTED : GP_DISCONNECTED, args->gamepad, -1, args->connected, false});
  }
  void onButton(void*, GamepadButtonArgs* args)
  {
    entries.push_back({args->pressed ? GP_BUTTON_DOWN : GP_BUTTON_UP, args->gamepad,
                       static_cast<int>(args->button), args->pressed, args->triggered});
  }

  GamepadManager& manager;
  std::vector<Entry> entries;
};

/// An application with a gamepad manager and a log of its events
class GamepadFixture : public AppFixture
{
protected:
  void SetUp() override
  {
    AppFixture::SetUp();
    gamepads = app->AddSystem<GamepadManager>();
    InstallDesktopInput(*app);
    log = std::make_unique<GamepadLog>(*gamepads);
  }

  void TearDown() override
  {
    log.reset();
    AppFixture::TearDown();
  }

  GamepadManager* gamepads = nullptr;
  std::unique_ptr<GamepadLog> log;
};

inline GamepadLog::Entry Connected(GamepadIndex gamepad)
{
  return {GP_CONNECTED, gamepad, -1, true, false};
}
inline GamepadLog::Entry Disconnected(GamepadIndex gamepad)
{
  return {GP_DISCONNECTED, gamepad, -1, false, false};
}
inline GamepadLog::Entry Down(GamepadIndex gamepad, GamepadButton button, bool triggered = true)
{
  return {GP_BUTTON_DOWN, gamepad, static_cast<int>(button), true, triggered};
}
inline GamepadLog::Entry Up(GamepadIndex gamepad, GamepadButton button, bool triggered = true)
{
  return {GP_BUTTON_UP, gamepad, static_cast<int>(button), false, triggered};
}

inline void PrintTo(const GamepadLog::Entry& entry, std::ostream* out)
{
  static const char* names[] = {"GP_CONNECTED", "GP_DISCONNECTED", "GP_BUTTON_DOWN", "GP_BUTTON_UP"};
  *out << names[entry.event] << "(gamepad " << std::hex << entry.gamepad << std::dec;
  if (entry.button >= 0)
    *out << ", button " << entry.button << ", triggered " << entry.triggered;
  *out << ")";
}
} // namespace InputTesting
