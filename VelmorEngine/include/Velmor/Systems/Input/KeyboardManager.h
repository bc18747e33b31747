#pragma once

// The keyboard as engine events and polled key states. Keys are numbered as the Windows virtual-key
// codes, which is what bindings and the browser pages expect

#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

namespace Velmor
{
struct SDLEventArgs;

/// A key in the numbering of the Windows virtual-key codes; 0 stands for a key without a code
enum class KeyboardKey : std::uint8_t
{
  None = 0,
  Backspace = 8,
  Tab = 9,
  Clear = 12,
  Return = 13,
  Pause = 19,
  CapsLock = 20,
  Escape = 27,
  Apps = 30,
  Mode = 31,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
  SysReq = 43,
  PrintScreen = 44,
  Insert = 45,
  Delete = 46,
  Help = 47,
  D0 = 48,
  D1,
  D2,
  D3,
  D4,
  D5,
  D6,
  D7,
  D8,
  D9,
  A = 65,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  LeftGui = 91,
  RightGui = 92,
  Numpad0 = 96,
  Numpad1,
  Numpad2,
  Numpad3,
  Numpad4,
  Numpad5,
  Numpad6,
  Numpad7,
  Numpad8,
  Numpad9,
  Multiply = 106,
  Add = 107,
  NumpadEnter = 108,
  Subtract = 109,
  Decimal = 110,
  Divide = 111,
  F1 = 112,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  F13,
  F14,
  F15,
  NumLock = 144,
  ScrollLock = 145,
  LeftShift = 160,
  RightShift = 161,
  LeftControl = 162,
  RightControl = 163,
  LeftAlt = 164,
  RightAlt = 165,
  Mute = 173,
  VolumeDown = 174,
  VolumeUp = 175,
  NextTrack = 176,
  PreviousTrack = 177,
  Stop = 178,
  Play = 179,
  Semicolon = 186,
  Equals = 187,
  Comma = 188,
  Minus = 189,
  Period = 190,
  Slash = 191,
  Grave = 192,
  LeftBracket = 219,
  Backslash = 220,
  RightBracket = 221,
};

enum KeyboardManagerEvent
{
  KM_KEY_DOWN = 0,
  KM_KEY_UP = 1,
  KM_TEXT_INPUT = 2
};

struct KeyboardKeyArgs : EventArgs
{
  bool pressed = false;
  KeyboardKey key = KeyboardKey::None;
  /// SDL's auto-repeat flag
  bool repeat = false;
};

struct KeyboardTextArgs : EventArgs
{
  /// UTF-8 text of one SDL text-input event
  std::string text;
};

class KeyboardManager : public System, public EventDispatcher<KeyboardManagerEvent>
{
public:
  static constexpr int NumScancodes = SDL_NUM_SCANCODES;

  /// Needs the application: it subscribes to the SDL key and text events
  KeyboardManager();
  ~KeyboardManager() override;

  KeyboardManager(const KeyboardManager&) = delete;
  KeyboardManager& operator=(const KeyboardManager&) = delete;

  void OnUpdate() override;

  /// Whether the key was down at the last update
  bool IsDown(KeyboardKey key) const;
  /// SDL's modifier bits (KMOD_*) read at the last update
  std::uint16_t GetModifiers() const { return modifiers_; }

  /// Key 0 gives the keypad "=" scancode, as the table pairs them
  static SDL_Scancode KeyToScancode(KeyboardKey key);
  /// Scancodes without an entry, and out-of-range ones, give key 0
  static KeyboardKey ScancodeToKey(int scancode);

  static KeyboardManager* Instance;

private:
  void onKeyEvent(void* sender, SDLEventArgs* args);
  void onTextInput(void* sender, SDLEventArgs* args);

  std::array<std::uint8_t, NumScancodes> previousKeys_{};
  std::array<std::uint8_t, NumScancodes> currentKeys_{};
  const std::uint8_t* sdlKeys_ = nullptr;
  std::uint16_t modifiers_ = 0;
};
} // namespace Velmor
