#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/SDLGamepads.h>
#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>

namespace Velmor
{
namespace
{
float readAxis(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
  return static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / GamepadState::AxisFullScale;
}
} // namespace

SDLGamepads::SDLGamepads(GamepadManager& gamepads, Application& app) : gamepads_(gamepads), app_(&app)
{
  auto& events = app.GetSDLEventDispatcher();
  events.Connect(SDL_CONTROLLERBUTTONDOWN, this, &SDLGamepads::onButton);
  events.Connect(SDL_CONTROLLERBUTTONUP, this, &SDLGamepads::onButton);
  events.Connect(SDL_CONTROLLERDEVICEADDED, this, &SDLGamepads::onDeviceAdded);
  events.Connect(SDL_CONTROLLERDEVICEREMOVED, this, &SDLGamepads::onDeviceRemoved);

  window_ = WindowManager::Instance;
  if (window_)
    window_->Connect(WM_FOCUS_CHANGED, this, &SDLGamepads::onWindowFocus);
}

SDLGamepads::~SDLGamepads()
{
  if (Application::Instance == app_)
  {
    auto& events = app_->GetSDLEventDispatcher();
    events.Disconnect(SDL_CONTROLLERBUTTONDOWN, this, &SDLGamepads::onButton);
    events.Disconnect(SDL_CONTROLLERBUTTONUP, this, &SDLGamepads::onButton);
    events.Disconnect(SDL_CONTROLLERDEVICEADDED, this, &SDLGamepads::onDeviceAdded);
    events.Disconnect(SDL_CONTROLLERDEVICEREMOVED, this, &SDLGamepads::onDeviceRemoved);
  }
  if (window_ && WindowManager::Instance == window_)
    window_->Disconnect(WM_FOCUS_CHANGED, this, &SDLGamepads::onWindowFocus);
  for (auto& [device, controller] : controllers_)
    SDL_GameControllerClose(controller.controller);
}

void SDLGamepads::Read(GamepadDeviceId device, GamepadReading& reading)
{
  auto found = controllers_.find(device);
  if (found == controllers_.end())
    return;
  SDL_GameController* controller = found->second.controller;
  for (std::size_t button = 0; button < reading.buttons.size(); ++button)
    reading.buttons[button] =
        SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) != 0;
  // SDL's y axes point down; ours point up
  reading.stickLeft = {readAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                       -readAxis(controller, SDL_CONTROLLER_AXIS_LEFTY)};
  reading.stickRight = {readAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX),
                        -readAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY)};
  reading.triggerLeft = readAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  reading.triggerRight = readAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
}

void SDLGamepads::Rumble(GamepadDeviceId device, float strength, TimeSpan duration)
{
  auto found = controllers_.find(device);
  if (found == controllers_.end() || !found->second.canRumble)
    return;
  SDL_GameController* controller = found->second.controller;
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  // SDL rumbles without end when given no duration, so a span of zero or less stops instead
  if (duration.GetMilliseconds() <= 0 || level == 0)
  {
    SDL_GameControllerRumble(controller, 0, 0, 0);
    return;
  }
  SDL_GameControllerRumble(controller, level, level, static_cast<Uint32>(duration.GetMilliseconds()));
}

int SDLGamepads::CountDevices() const
{
  return SDL_NumJoysticks();
}

void SDLGamepads::onDeviceAdded(void*, SDLEventArgs* args)
{
  const int index = args->event->cdevice.which;
  if (index < 0 || !SDL_IsGameController(index))
    return;

  SDL_GameController* controller = SDL_GameControllerOpen(index);
  Assert(controller != nullptr, "Unable to open controller (%i).", index);

  // A controller that is already open (announced twice) only gained a reference
  const SDL_JoystickID device = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (controllers_.count(device) != 0)
  {
    SDL_GameControllerClose(controller);
    return;
  }

  // Known before the manager announces it, so listeners may rumble it at once. The game-controller
  // rumble covers both kernel force feedback and controllers that SDL drives through their own
  // protocol, which have no haptic device
  controllers_[device] = {controller, SDL_GameControllerHasRumble(controller) == SDL_TRUE};
  gamepads_.ConnectDevice(device, static_cast<std::size_t>(index));
}

void SDLGamepads::onDeviceRemoved(void*, SDLEventArgs* args)
{
  const SDL_JoystickID device = args->event->cdevice.which;
  auto found = controllers_.find(device);
  if (found == controllers_.end())
    return;
  // Listeners hear of it while the controller is still open
  gamepads_.DisconnectDevice(device);
  SDL_GameControllerClose(found->second.controller);
  controllers_.erase(found);
}

void SDLGamepads::onButton(void*, SDLEventArgs* args)
{
  const SDL_ControllerButtonEvent& event = args->event->cbutton;
  // SDL's extra buttons (misc, paddles, touchpad) would read as the trigger and stick buttons
  if (event.button >= NumDigitalGamepadButtons)
    return;
  gamepads_.RaiseDeviceButton(event.which, static_cast<GamepadButton>(event.button),
                              event.type == SDL_CONTROLLERBUTTONDOWN);
}

void SDLGamepads::onWindowFocus(void*, WindowFocusArgs* args)
{
  // A pad must not keep shaking while the player is in another program
  if (!args->focused)
    gamepads_.StopAllVibration();
}
} // namespace Velmor
