#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <cmath>

namespace Velmor
{
GamepadManager* GamepadManager::Instance = nullptr;

namespace
{
float readAxis(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
  return static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / GamepadState::AxisFullScale;
}

// -32768 would read a little past full scale (and past it again once negated)
Vector2 readStick(SDL_GameController* controller, SDL_GameControllerAxis x, SDL_GameControllerAxis y)
{
  return {std::clamp(readAxis(controller, x), -1.0f, 1.0f),
          std::clamp(-readAxis(controller, y), -1.0f, 1.0f)};
}
} // namespace

GamepadManager::GamepadManager() : EventDispatcher<GamepadManagerEvent>(this)
{
  Assert(Application::Instance != nullptr, "Application instance doesn't exist.");
  Instance = this;

  // Controllers present at start-up are announced by SDL as added devices, so they connect through
  // the same path as hot-plugged ones
  auto& events = Application::Instance->GetSDLEventDispatcher();
  events.Connect(SDL_CONTROLLERBUTTONDOWN, this, &GamepadManager::onButton);
  events.Connect(SDL_CONTROLLERBUTTONUP, this, &GamepadManager::onButton);
  events.Connect(SDL_CONTROLLERDEVICEADDED, this, &GamepadManager::onDeviceAdded);
  events.Connect(SDL_CONTROLLERDEVICEREMOVED, this, &GamepadManager::onDeviceRemoved);

  // Created right after the window, so the first to hear of its focus: rumble has stopped before
  // anyone else learns that the player left
  window_ = WindowManager::Instance;
  if (window_)
    window_->Connect(WM_FOCUS_CHANGED, this, &GamepadManager::onWindowFocus);
}

GamepadManager::~GamepadManager()
{
  if (Application::Instance)
  {
    auto& events = Application::Instance->GetSDLEventDispatcher();
    events.Disconnect(SDL_CONTROLLERBUTTONDOWN, this, &GamepadManager::onButton);
    events.Disconnect(SDL_CONTROLLERBUTTONUP, this, &GamepadManager::onButton);
    events.Disconnect(SDL_CONTROLLERDEVICEADDED, this, &GamepadManager::onDeviceAdded);
    events.Disconnect(SDL_CONTROLLERDEVICEREMOVED, this, &GamepadManager::onDeviceRemoved);
  }
  if (window_ && WindowManager::Instance == window_)
    window_->Disconnect(WM_FOCUS_CHANGED, this, &GamepadManager::onWindowFocus);
  for (Gamepad& gamepad : physical_)
    close(gamepad);
  physical_.clear();
  virtual_.clear();
  if (Instance == this)
    Instance = nullptr;
}

void GamepadManager::OnUpdate()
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
  if (!gamepad || gamepad->isVirtual || !gamepad->connected || !gamepad->canRumble)
    return;
  const float strength = std::isnan(intensity) ? 0.0f : std::clamp(intensity, 0.0f, 1.0f);
  const auto level = static_cast<Uint16>(strength * 65535.0f);
  // SDL rumbles without end when given no duration, so a span of zero or less stops instead
  if (duration.GetMilliseconds() <= 0 || level == 0)
  {
    SDL_GameControllerRumble(gamepad->controller, 0, 0, 0);
    return;
  }
  SDL_GameControllerRumble(gamepad->controller, level, level,
                           static_cast<Uint32>(duration.GetMilliseconds()));
}

void GamepadManager::StopAllVibration()
{
  for (Gamepad& gamepad : physical_)
    if (gamepad.connected && gamepad.canRumble)
      SDL_GameControllerRumble(gamepad.controller, 0, 0, 0);
}

void GamepadManager::onWindowFocus(void*, WindowFocusArgs* args)
{
  // A pad must not keep shaking while the player is in another program
  if (!args->focused)
    StopAllVibration();
}

int GamepadManager::NumConnected() const
{
  return std::max(SDL_NumJoysticks(), 0);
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

void GamepadManager::onDeviceAdded(void*, SDLEventArgs* args)
{
  const int device = args->event->cdevice.which;
  if (device < 0 || !SDL_IsGameController(device))
    return;

  const auto slot = static_cast<std::size_t>(device);
  while (physical_.size() < slot + 1)
    physical_.emplace_back();

  SDL_GameController* controller = SDL_GameControllerOpen(device);
  Assert(controller != nullptr, "Unable to open controller (%i).", device);

  // A controller that is already open (announced twice) only gained a reference
  const SDL_JoystickID instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (findByInstance(instanceId) >= 0)
  {
    SDL_GameControllerClose(controller);
    return;
  }

  // SDL renumbers its devices after an unplug, so the slot may still hold a controller that is
  // plugged in. The newcomer takes the slot; the older one moves to the first free slot rather than
  // going dead
  if (physical_[slot].connected)
  {
    std::size_t freeSlot = 0;
    while (freeSlot < physical_.size() && (freeSlot == slot || physical_[freeSlot].connected))
      ++freeSlot;
    if (freeSlot == physical_.size())
      physical_.emplace_back();

    GamepadConnectionArgs lost;
    lost.connected = false;
    lost.gamepad = static_cast<GamepadIndex>(slot);
    Dispatch(GP_DISCONNECTED, &lost);

    Gamepad& older = physical_[slot];
    Gamepad& moved = physical_[freeSlot];
    moved.connected = true;
    moved.instanceId = older.instanceId;
    moved.controller = older.controller;
    moved.joystick = older.joystick;
    moved.canRumble = older.canRumble;
    moved.state = older.state;
    older = Gamepad{};

    GamepadConnectionArgs found;
    found.connected = true;
    found.gamepad = static_cast<GamepadIndex>(freeSlot);
    Dispatch(GP_CONNECTED, &found);
  }

  connect(slot, controller);
}

void GamepadManager::connect(std::size_t slot, SDL_GameController* controller)
{
  Gamepad& gamepad = physical_[slot];
  gamepad.controller = controller;
  gamepad.joystick = SDL_GameControllerGetJoystick(controller);
  gamepad.instanceId = SDL_JoystickInstanceID(gamepad.joystick);
  // The game-controller rumble covers both kernel force feedback and controllers that SDL drives
  // through their own protocol, which have no haptic device
  gamepad.canRumble = SDL_GameControllerHasRumble(controller) == SDL_TRUE;
  gamepad.connected = true;

  GamepadConnectionArgs args;
  args.connected = true;
  args.gamepad = static_cast<GamepadIndex>(slot);
  Dispatch(GP_CONNECTED, &args);
}

void GamepadManager::onDeviceRemoved(void*, SDLEventArgs* args)
{
  const int slot = findByInstance(args->event->cdevice.which);
  if (slot < 0)
    return;

  // Listeners hear of it while the gamepad can still be asked about
  GamepadConnectionArgs removed;
  removed.connected = false;
  removed.gamepad = static_cast<GamepadIndex>(slot);
  Dispatch(GP_DISCONNECTED, &removed);

  close(physical_[static_cast<std::size_t>(slot)]);
}

void GamepadManager::onButton(void*, SDLEventArgs* args)
{
  const SDL_ControllerButtonEvent& event = args->event->cbutton;
  // SDL's extra buttons (misc, paddles, touchpad) would read as the trigger and stick buttons
  if (event.button >= NumDigitalGamepadButtons)
    return;
  const int slot = findByInstance(event.which);
  if (slot < 0)
    return;

  // The frame's update has not run yet: the polled state is still the previous frame's, which tells
  // a fresh change from one already seen
  const GamepadState& state = physical_[static_cast<std::size_t>(slot)].state;
  const auto button = static_cast<GamepadButton>(event.button);
  const bool pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
  const bool triggered = pressed ? state.IsButtonUp(button, GamepadButtonThreshold)
                                 : state.IsButtonDown(button, GamepadButtonThreshold);
  raiseButton(button, static_cast<GamepadIndex>(slot), pressed, triggered);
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

int GamepadManager::findByInstance(SDL_JoystickID instanceId) const
{
  for (std::size_t slot = 0; slot < physical_.size(); ++slot)
    if (physical_[slot].connected && physical_[slot].instanceId == instanceId)
      return static_cast<int>(slot);
  return -1;
}

void GamepadManager::close(Gamepad& gamepad)
{
  if (gamepad.controller)
    SDL_GameControllerClose(gamepad.controller);
  gamepad.controller = nullptr;
  gamepad.joystick = nullptr;
  gamepad.instanceId = -1;
  gamepad.canRumble = false;
  gamepad.connected = false;
}

void GamepadManager::readDevice(Gamepad& gamepad)
{
  GamepadState& state = gamepad.state;
  SDL_GameController* controller = gamepad.controller;
  if (!controller)
  {
    state.buttons_.fill(0);
    state.stickLeft_ = Vector2::Zero;
    state.stickRight_ = Vector2::Zero;
    state.triggers_[1] = state.triggers_[2] = 0.0f;
    return;
  }

  for (int button = 0; button < NumDigitalGamepadButtons; ++button)
    state.buttons_[static_cast<std::size_t>(button)] =
        SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) ? 1 : 0;
  // SDL's y axes point down; ours point up
  state.stickLeft_ = readStick(controller, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
  state.stickRight_ = readStick(controller, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
  state.triggers_[1] = std::clamp(readAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.0f, 1.0f);
  state.triggers_[2] = std::clamp(readAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.0f, 1.0f);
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
