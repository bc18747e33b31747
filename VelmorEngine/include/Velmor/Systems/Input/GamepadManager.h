#pragma once

// Physical gamepads (SDL game controllers) and virtual ones (driven by computer players), read the
// same way and raising the same events. Physical gamepads keep the slot of the SDL device index they
// connected at; slots are never removed, so the other gamepads' indexes stay put across unplugs

#include <Velmor/Systems/Input/GamepadState.h>
#include <Velmor/Systems/Input/VirtualGamepad.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/EventDispatcher.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace Velmor
{
struct SDLEventArgs;
struct WindowFocusArgs;
class WindowManager;

/// A physical gamepad's slot, or a virtual gamepad's position with VirtualGamepadBit set
using GamepadIndex = std::uint32_t;
inline constexpr GamepadIndex VirtualGamepadBit = 0x80000000u;

enum class GamepadDeadZoneType : int
{
  None = 0,
  IndependentAxes = 1,
  Circular = 2
};

enum GamepadManagerEvent
{
  GP_CONNECTED = 0,
  GP_DISCONNECTED = 1,
  GP_BUTTON_DOWN = 2,
  GP_BUTTON_UP = 3
};

struct GamepadConnectionArgs : EventArgs
{
  bool connected = false;
  GamepadIndex gamepad = 0;
};

struct GamepadButtonArgs : EventArgs
{
  GamepadButton button = GamepadButton::A;
  GamepadIndex gamepad = 0;
  bool pressed = false;
  /// False when the event repeats a state already known (a press of a button already down)
  bool triggered = false;
};

class GamepadManager : public System, public EventDispatcher<GamepadManagerEvent>
{
public:
  static constexpr float DefaultDeadZone = 0.18f;

  /// Listens to the window's focus, when there is a window, to stop all rumble when it is lost
  GamepadManager();
  ~GamepadManager() override;

  GamepadManager(const GamepadManager&) = delete;
  GamepadManager& operator=(const GamepadManager&) = delete;

  /// Shifts every state to the previous frame, reads the physical gamepads, applies the dead zones
  /// and raises the analog-derived button events
  void OnUpdate() override;

  /// The state of a connected gamepad (physical or virtual index), or null
  GamepadState* GetState(GamepadIndex index);

  VirtualGamepad CreateVirtualGamepad();
  /// For an index with VirtualGamepadBit set; a physical index is an assertion
  VirtualGamepad GetVirtualGamepad(GamepadIndex index) const;

  /// Rumbles a connected physical gamepad that can, at intensity 0-1; anything else is ignored
  void Vibrate(GamepadIndex index, float intensity, TimeSpan duration);
  /// Stops rumble on every physical gamepad; done by itself when the window loses focus
  void StopAllVibration();

  /// Joystick devices that SDL reports, game controllers or not
  int NumConnected() const;
  /// Slots of the connected physical gamepads, ascending
  std::vector<GamepadIndex> GetConnectedGamepads() const;
  /// Physical slots in use so far, connected or not
  std::size_t GetPhysicalCount() const { return physical_.size(); }
  std::size_t GetVirtualCount() const { return virtual_.size(); }

  float GetDeadZone() const { return deadZone_; }
  void SetDeadZone(float size);
  /// Circular unless changed; ignored for an unknown index
  GamepadDeadZoneType GetDeadZoneType(GamepadIndex index) const;
  void SetDeadZoneType(GamepadIndex index, GamepadDeadZoneType type);

  static GamepadManager* Instance;

private:
  friend class VirtualGamepad;

  struct Gamepad
  {
    bool isVirtual = false;
    bool connected = false;
    SDL_JoystickID instanceId = -1;
    GamepadDeadZoneType deadZoneType = GamepadDeadZoneType::Circular;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    /// SDL can rumble it (force feedback or the controller's own protocol)
    bool canRumble = false;
    GamepadState state;
  };

  void onDeviceAdded(void* sender, SDLEventArgs* args);
  void onDeviceRemoved(void* sender, SDLEventArgs* args);
  void onButton(void* sender, SDLEventArgs* args);
  void onWindowFocus(void* sender, WindowFocusArgs* args);

  Gamepad* find(GamepadIndex index);
  const Gamepad* find(GamepadIndex index) const;
  /// Slot of the connected physical gamepad with this instance id, or -1
  int findByInstance(SDL_JoystickID instanceId) const;
  void connect(std::size_t slot, SDL_GameController* controller);
  void close(Gamepad& gamepad);
  void readDevice(Gamepad& gamepad);
  void applyDeadZone(Gamepad& gamepad) const;
  void raiseAnalogEvents(const Gamepad& gamepad, GamepadIndex index);
  void raiseButton(GamepadButton button, GamepadIndex index, bool pressed, bool triggered);

  std::deque<Gamepad> physical_;
  std::deque<Gamepad> virtual_;
  float deadZone_ = DefaultDeadZone;
  WindowManager* window_ = nullptr;
};
} // namespace Velmor
