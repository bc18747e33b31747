#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velmor
{
GamepadManager* GamepadManager::Instance = nullptr;

GamepadManager::GamepadManager() : EventDispatcher<GamepadManagerEvent>(this)
{
  Instance = this;
}

GamepadManager::~GamepadManager()
{
  // The backend closes its devices while the manager it reports to still exists
  backend_.reset();
  physical_.clear();
  virtual_.clear();
  if (Instance == this)
    Instance = nullptr;
}

void GamepadManager::OnStep()
{
  // Indexes rather than iterators: an event handler may create a virtual gamepad
  for (std::size_t slot = 0; slot < physical_.size(); ++slot)
  {
    Gamepad& gamepad = physical_[slot];
    gamepad.state.shift();
    readDevice(gamepad);
    applyDeadZone(gamepad);
    raiseAnalogEvents(gamepad, static_cast<GamepadIndex>(slot));
  }
  // A virtual gamepad's values are set between updates and kept until changed. Shifting them first,
  // as a device read does, would make the previous frame equal the current one and hide every
  // change, so the update compares them with the last update's and shifts afterwards
  for (std::size_t position = 0; position < virtual_.size(); ++position)
  {
    Gamepad& gamepad = virtual_[position];
    applyDeadZone(gamepad);
    raiseAnalogEvents(gamepad, static_cast<GamepadIndex>(position) | VirtualGamepadBit);
    virtual_[position].state.shift();
  }
}

GamepadState* GamepadManager::GetState(GamepadIndex index)
{
  Gamepad* gamepad = find(index);
  return gamepad && gamepad->connected ? &gamepad->state : nullptr;
}

VirtualGamepad GamepadManager::CreateVirtualGamepad()
{
  Gamepad& gamepad = virtual_.emplace_back();
  gamepad.isVirtual = true;
  gamepad.connected = true;
  return VirtualGamepad(static_cast<std::uint32_t>(virtual_.size() - 1));
}

VirtualGamepad GamepadManager::GetVirtualGamepad(GamepadIndex index) const
{
  Assert((index & VirtualGamepadBit) != 0, "Gamepad isn't virtual.");
  return VirtualGamepad(index & ~VirtualGamepadBit);
}

void GamepadManager::Vibrate(GamepadIndex index, float intensity, TimeSpan duration)
{
  Gamepad* gamepad = find(index);
  if (!backend_ || !gamepad || gamepad->isVirtual || !gamepad->connected)
    return;
  const float strength = std::isnan(intensity) ? 0.0f : std::clamp(intensity, 0.0f, 1.0f);
  backend_->Rumble(gamepad->device, strength, duration);
}

void GamepadManager::StopAllVibration()
{
  if (!backend_)
    return;
  for (const Gamepad& gamepad : physical_)
    if (gamepad.connected)
      backend_->Rumble(gamepad.device, 0.0f, TimeSpan::Zero);
}

int GamepadManager::NumConnected() const
{
  return backend_ ? std::max(backend_->CountDevices(), 0) : 0;
}

std::vector<GamepadIndex> GamepadManager::GetConnectedGamepads() const
{
  std::vector<GamepadIndex> connected;
  for (std::size_t slot = 0; slot < physical_.size(); ++slot)
    if (physical_[slot].connected)
      connected.push_back(static_cast<GamepadIndex>(slot));
  return connected;
}

void GamepadManager::SetDeadZone(float size)
{
  deadZone_ = std::isnan(size) ? 0.0f : std::max(size, 0.0f);
}

GamepadDeadZoneType GamepadManager::GetDeadZoneType(GamepadIndex index) const
{
  const Gamepad* gamepad = find(index);
  return gamepad ? gamepad->deadZoneType : GamepadDeadZoneType::Circular;
}

void GamepadManager::SetDeadZoneType(GamepadIndex index, GamepadDeadZoneType type)
{
  if (Gamepad* gamepad = find(index))
    gamepad->deadZoneType = type;
}

void GamepadManager::SetBackend(std::unique_ptr<GamepadBackend> backend)
{
  // The old backend's devices leave with it, announced while they can still be read
  for (std::size_t slot = 0; slot < physical_.size(); ++slot)
    if (physical_[slot].connected)
      DisconnectDevice(physical_[slot].device);
  backend_ = std::move(backend);
}

bool GamepadManager::ConnectDevice(GamepadDeviceId device, std::size_t slot)
{
  if (FindDevice(device) >= 0)
    return false;
  while (physical_.size() < slot + 1)
    physical_.emplace_back();

  // Device numbers close up after an unplug, so a pad plugged in later may be given a number whose
  // slot is still in use. The pad in it stays where its player knows it; the newcomer takes the first
  // free slot, which is the one an unplugged pad left
  if (physical_[slot].connected)
  {
    slot = 0;
    while (slot < physical_.size() && physical_[slot].connected)
      ++slot;
    if (slot == physical_.size())
      physical_.emplace_back();
  }

  Gamepad& gamepad = physical_[slot];
  gamepad.device = device;
  gamepad.connected = true;
  raiseConnection(static_cast<GamepadIndex>(slot), true);
  return true;
}

void GamepadManager::DisconnectDevice(GamepadDeviceId device)
{
  const int slot = FindDevice(device);
  if (slot < 0)
    return;
  // Listeners hear of it while the gamepad can still be asked about
  raiseConnection(static_cast<GamepadIndex>(slot), false);
  Gamepad& gamepad = physical_[static_cast<std::size_t>(slot)];
  gamepad.device = -1;
  gamepad.connected = false;
}

void GamepadManager::RaiseDeviceButton(GamepadDeviceId device, GamepadButton button, bool pressed)
{
  // The analog-derived buttons follow the sticks and triggers, read at the update
  if (static_cast<int>(button) >= NumDigitalGamepadButtons)
    return;
  const int slot = FindDevice(device);
  if (slot < 0)
    return;
  const GamepadState& state = physical_[static_cast<std::size_t>(slot)].state;
  const bool triggered = pressed ? state.IsButtonUp(button, GamepadButtonThreshold)
                                 : state.IsButtonDown(button, GamepadButtonThreshold);
  raiseButton(button, static_cast<GamepadIndex>(slot), pressed, triggered);
}

int GamepadManager::FindDevice(GamepadDeviceId device) const
{
  for (std::size_t slot = 0; slot < physical_.size(); ++slot)
    if (physical_[slot].connected && physical_[slot].device == device)
      return static_cast<int>(slot);
  return -1;
}

GamepadManager::Gamepad* GamepadManager::find(GamepadIndex index)
{
  return const_cast<Gamepad*>(static_cast<const GamepadManager*>(this)->find(index));
}

const GamepadManager::Gamepad* GamepadManager::find(GamepadIndex index) const
{
  const std::deque<Gamepad>& list = (index & VirtualGamepadBit) ? virtual_ : physical_;
  const std::size_t position = index & ~VirtualGamepadBit;
  return position < list.size() ? &list[position] : nullptr;
}

void GamepadManager::readDevice(Gamepad& gamepad)
{
  GamepadReading reading;
  if (gamepad.connected && backend_)
    backend_->Read(gamepad.device, reading);

  GamepadState& state = gamepad.state;
  for (std::size_t button = 0; button < state.buttons_.size(); ++button)
    state.buttons_[button] = reading.buttons[button] ? 1 : 0;
  // A full deflection may read a little past 1 (a signed axis has one more step below zero)
  state.stickLeft_ = {std::clamp(reading.stickLeft.x, -1.0f, 1.0f),
                      std::clamp(reading.stickLeft.y, -1.0f, 1.0f)};
  state.stickRight_ = {std::clamp(reading.stickRight.x, -1.0f, 1.0f),
                       std::clamp(reading.stickRight.y, -1.0f, 1.0f)};
  state.triggers_[1] = std::clamp(reading.triggerLeft, 0.0f, 1.0f);
  state.triggers_[2] = std::clamp(reading.triggerRight, 0.0f, 1.0f);
}

void GamepadManager::applyDeadZone(Gamepad& gamepad) const
{
  GamepadState& state = gamepad.state;
  switch (gamepad.deadZoneType)
  {
  case GamepadDeadZoneType::IndependentAxes:
    for (float* component :
         {&state.stickLeft_.x, &state.stickLeft_.y, &state.stickRight_.x, &state.stickRight_.y})
      if (std::fabs(*component) < deadZone_)
        *component = 0.0f;
    break;
  case GamepadDeadZoneType::Circular:
    for (Vector2* stick : {&state.stickLeft_, &state.stickRight_})
      if (stick->LengthSquared() < deadZone_ * deadZone_)
        *stick = Vector2::Zero;
    break;
  case GamepadDeadZoneType::None:
    break;
  }
}

void GamepadManager::raiseConnection(GamepadIndex index, bool connected)
{
  GamepadConnectionArgs args;
  args.connected = connected;
  args.gamepad = index;
  Dispatch(connected ? GP_CONNECTED : GP_DISCONNECTED, &args);
}

void GamepadManager::raiseAnalogEvents(const Gamepad& gamepad, GamepadIndex index)
{
  // A snapshot: a handler may change this gamepad (a bot answering a press) while its edges are raised
  const GamepadState state = gamepad.state;
  for (int number = static_cast<int>(GamepadButton::LeftTrigger); number < NumGamepadButtons; ++number)
  {
    const auto button = static_cast<GamepadButton>(number);
    if (state.IsButtonTriggeredDown(button, GamepadButtonThreshold))
      raiseButton(button, index, true, true);
    else if (state.IsButtonTriggeredUp(button, GamepadButtonThreshold))
      raiseButton(button, index, false, true);
  }
}

void GamepadManager::raiseButton(GamepadButton button, GamepadIndex index, bool pressed, bool triggered)
{
  GamepadButtonArgs args;
  args.button = button;
  args.gamepad = index;
  args.pressed = pressed;
  args.triggered = triggered;
  Dispatch(pressed ? GP_BUTTON_DOWN : GP_BUTTON_UP, &args);
}
} // namespace Velmor
