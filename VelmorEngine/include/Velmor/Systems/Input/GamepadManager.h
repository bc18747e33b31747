#pragma once

// Physical gamepads and virtual ones (driven by computer players), read the same way and raising the
// same events. Physical gamepads come from a backend (the desktop's reads SDL's game controllers) and
// keep the slot of the device number they connected at (the first free one when that is taken); slots
// are never removed, so the other gamepads' indexes stay put across unplugs and plug-ins. Without a
// backend there are only virtual gamepads

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Input/GamepadState.h>
#include <Velmor/Systems/Input/VirtualGamepad.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/EventDispatcher.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Velmor
{
/// A physical gamepad's slot, or a virtual gamepad's position with VirtualGamepadBit set
using GamepadIndex = std::uint32_t;
inline constexpr GamepadIndex VirtualGamepadBit = 0x80000000u;

/// The backend's name for one physical device while it is plugged in (SDL's instance id)
using GamepadDeviceId = std::int32_t;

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

/// What a physical gamepad reports at one update
struct GamepadReading
{
  std::array<bool, NumDigitalGamepadButtons> buttons{};
  /// -1 to 1 per component, x to the right, y up (clamped by the manager)
  Vector2 stickLeft;
  Vector2 stickRight;
  /// 0 to 1 (clamped by the manager)
  float triggerLeft = 0.0f;
  float triggerRight = 0.0f;
};

/// Where a gamepad manager finds physical gamepads. The backend tells the manager of devices coming
/// and going and of their digital button events (ConnectDevice, DisconnectDevice, RaiseDeviceButton);
/// the manager reads the connected ones at every update and asks the backend for rumble
class GamepadBackend
{
public:
  virtual ~GamepadBackend() = default;
  /// The device's buttons, sticks and triggers now
  virtual void Read(GamepadDeviceId device, GamepadReading& reading) = 0;
  /// Rumbles at strength 0-1 for the duration; strength 0 or no duration stops it. Ignored by a device
  /// that cannot rumble
  virtual void Rumble(GamepadDeviceId device, float strength, TimeSpan duration) = 0;
  /// Joystick devices plugged in, gamepads or not
  virtual int CountDevices() const = 0;
};

class GamepadManager : public System, public EventDispatcher<GamepadManagerEvent>
{
public:
  static constexpr float DefaultDeadZone = 0.18f;

  GamepadManager();
  ~GamepadManager() override;

  GamepadManager(const GamepadManager&) = delete;
  GamepadManager& operator=(const GamepadManager&) = delete;

  /// Shifts every state to the previous step, reads the physical gamepads, applies the dead zones
  /// and raises the analog-derived button events. Each step of a frame, so a world stepped several
  /// times in one frame sees a change in its first step only
  void OnStep() override;

  /// The state of a connected gamepad (physical or virtual index), or null
  GamepadState* GetState(GamepadIndex index);

  VirtualGamepad CreateVirtualGamepad();
  /// For an index with VirtualGamepadBit set; a physical index is an assertion
  VirtualGamepad GetVirtualGamepad(GamepadIndex index) const;

  /// Rumbles a connected physical gamepad that can, at intensity 0-1; anything else is ignored
  void Vibrate(GamepadIndex index, float intensity, TimeSpan duration);
  /// Stops rumble on every physical gamepad (the desktop does so when the window loses focus)
  void StopAllVibration();

  /// Joystick devices that the backend reports, gamepads or not; 0 without a backend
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

  /// The physical gamepads' source, owned by the manager; null for none. The gamepads of the backend
  /// it replaces disconnect first
  void SetBackend(std::unique_ptr<GamepadBackend> backend);
  GamepadBackend* GetBackend() const { return backend_.get(); }

  /// For backends: a device arrived as device number `slot` and takes that slot, or the first free
  /// one when a gamepad is still in it (devices are renumbered after an unplug): connected gamepads
  /// never change slots. Raises GP_CONNECTED; false, and nothing raised, when the device is already
  /// connected
  bool ConnectDevice(GamepadDeviceId device, std::size_t slot);
  /// For backends: raises GP_DISCONNECTED while the gamepad can still be read, then frees its slot.
  /// Unknown devices are ignored
  void DisconnectDevice(GamepadDeviceId device);
  /// For backends: a digital button of a connected device went down or up. `triggered` is false when
  /// the polled state (before the update still the previous frame's) already shows it so
  void RaiseDeviceButton(GamepadDeviceId device, GamepadButton button, bool pressed);
  /// For backends: the slot of a connected device, or -1
  int FindDevice(GamepadDeviceId device) const;

  static GamepadManager* Instance;

private:
  friend class VirtualGamepad;

  struct Gamepad
  {
    bool isVirtual = false;
    bool connected = false;
    GamepadDeviceId device = -1;
    GamepadDeadZoneType deadZoneType = GamepadDeadZoneType::Circular;
    GamepadState state;
  };

  Gamepad* find(GamepadIndex index);
  const Gamepad* find(GamepadIndex index) const;
  void readDevice(Gamepad& gamepad);
  void applyDeadZone(Gamepad& gamepad) const;
  void raiseConnection(GamepadIndex index, bool connected);
  void raiseAnalogEvents(const Gamepad& gamepad, GamepadIndex index);
  void raiseButton(GamepadButton button, GamepadIndex index, bool pressed, bool triggered);

  std::deque<Gamepad> physical_;
  std::deque<Gamepad> virtual_;
  float deadZone_ = DefaultDeadZone;
  std::unique_ptr<GamepadBackend> backend_;
};
} // namespace Velmor
