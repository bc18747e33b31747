#pragma once

// The desktop gamepads: SDL's game controllers. Devices SDL adds and removes connect and disconnect
// in the gamepad manager (a controller takes the slot of its SDL device index), their button events
// become the manager's, and rumble goes through SDL. Losing the window's focus stops all rumble

#include <Velmor/Systems/Input/GamepadManager.h>

#include <SDL.h>

#include <unordered_map>

namespace Velmor
{
class Application;
class WindowManager;
struct SDLEventArgs;
struct WindowFocusArgs;

class SDLGamepads : public GamepadBackend
{
public:
  /// Listens to the application's SDL controller events and to the focus of the window, when there is
  /// one. Controllers present at start-up are announced by SDL as added devices at the next frame
  SDLGamepads(GamepadManager& gamepads, Application& app);
  /// Closes every controller
  ~SDLGamepads() override;

  SDLGamepads(const SDLGamepads&) = delete;
  SDLGamepads& operator=(const SDLGamepads&) = delete;

  void Read(GamepadDeviceId device, GamepadReading& reading) override;
  void Rumble(GamepadDeviceId device, float strength, TimeSpan duration) override;
  int CountDevices() const override;

private:
  struct Controller
  {
    SDL_GameController* controller = nullptr;
    /// SDL can rumble it (force feedback or the controller's own protocol)
    bool canRumble = false;
  };

  void onDeviceAdded(void* sender, SDLEventArgs* args);
  void onDeviceRemoved(void* sender, SDLEventArgs* args);
  void onButton(void* sender, SDLEventArgs* args);
  void onWindowFocus(void* sender, WindowFocusArgs* args);

  GamepadManager& gamepads_;
  Application* app_;
  WindowManager* window_ = nullptr;
  std::unordered_map<GamepadDeviceId, Controller> controllers_;
};
} // namespace Velmor
