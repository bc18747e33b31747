#pragma once

// A keyboard, a mouse and gamepads for runs without a player, fed into SDL where a person's input
// comes in, so the engine's input managers read them as they read the player's, events and polled
// state alike:
//  - keys: SDL key events (and the text of printable keys), with SDL's own keyboard state and
//    modifiers set to match, since gameplay polls the state
//  - mouse moves: SDL moves the pointer itself (SDL_WarpMouseInWindow); in relative mode, where it
//    does so without a word, the motion event a person's move would bring is pushed as well
//  - mouse buttons: through the X server (X11MouseButtons) when the window is on X, so SDL's own
//    button state follows; elsewhere as pushed SDL button events, which only listeners hear
//  - gamepads: SDL virtual joysticks, opened by SDL (and the gamepad manager) as game controllers

#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Velmor::Dev
{
class X11MouseButtons;

/// Presses or releases the key in the program's window as a person would; the state SDL keeps of the key
/// and of the modifiers follows at once
void SendKey(SDL_Scancode scancode, bool down);

class ScriptedInput
{
public:
  ScriptedInput();
  /// Lets go of every key and button still down and unplugs the pads
  ~ScriptedInput();

  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  void SetKey(SDL_Scancode scancode, bool down);
  /// To that point of the window, in window pixels
  void MoveMouse(int x, int y);
  /// SDL's button number
  void SetMouseButton(int button, bool down);
  /// SDL's state shows the button as it was set. Buttons that go through the X server arrive a
  /// little later, and letting go before SDL saw the press would hide it from the polled state
  bool HasMouseButtonArrived(int button, bool down) const;

  /// Plugs in the script's pad; the problem when SDL refuses, else empty
  std::string PlugIn(int pad);
  void Unplug(int pad);
  void SetPadButton(int pad, SDL_GameControllerButton button, bool down);
  /// Sticks from -1 to 1, triggers from 0 to 1
  void SetPadAxis(int pad, SDL_GameControllerAxis axis, float value);
  /// The axis at rest: sticks centred, triggers released
  void ResetPadAxis(int pad, SDL_GameControllerAxis axis);

private:
  struct Pad
  {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID instanceId = -1;
  };

  void detach(Pad& pad);
  /// Where the mouse is, in window pixels
  SDL_Point pointer() const;

  std::set<SDL_Scancode> keysDown_;
  std::set<int> buttonsDown_;
  SDL_Point position_{0, 0};
  std::map<int, Pad> pads_;
  std::unique_ptr<X11MouseButtons> x11_;
  bool x11Tried_ = false;
};
} // namespace Velmor::Dev
