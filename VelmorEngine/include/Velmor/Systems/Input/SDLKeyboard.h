#pragma once

// The desktop keyboard: SDL's key table read at every update, and SDL's key and text events raised
// as the keyboard manager's. Also the table between our key codes and SDL's scancodes

#include <Velmor/Systems/Input/KeyboardManager.h>

#include <SDL.h>

namespace Velmor
{
class Application;
struct SDLEventArgs;

class SDLKeyboard : public KeyboardBackend
{
public:
  static constexpr int NumScancodes = SDL_NUM_SCANCODES;

  /// Listens to the application's SDL key and text events and starts SDL's text input
  SDLKeyboard(KeyboardManager& keyboard, Application& app);
  ~SDLKeyboard() override;

  SDLKeyboard(const SDLKeyboard&) = delete;
  SDLKeyboard& operator=(const SDLKeyboard&) = delete;

  void Read(KeyboardKeyStates& held, std::uint16_t& modifiers) override;

  /// Key 0 gives the keypad "=" scancode, as the table pairs them
  static SDL_Scancode KeyToScancode(KeyboardKey key);
  /// Scancodes without an entry, and out-of-range ones, give key 0
  static KeyboardKey ScancodeToKey(int scancode);

private:
  void onKeyEvent(void* sender, SDLEventArgs* args);
  void onTextInput(void* sender, SDLEventArgs* args);

  KeyboardManager& keyboard_;
  Application* app_;
};
} // namespace Velmor
