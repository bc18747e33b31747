#pragma once

// The keyboard as engine events and polled key states. Keys are numbered as the Windows virtual-key
// codes, which is what bindings and the browser pages expect. A backend reads a real keyboard (the
// desktop's reads SDL); without one the keys held are those that code holds down

#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Velmor
{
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

/// Every value a KeyboardKey can take
inline constexpr int NumKeyboardKeys = 256;

/// The bits of KeyboardManager::GetModifiers: SDL's KMOD_* bits, so the desktop passes SDL's on as
/// they are
namespace KeyModifier
{
inline constexpr std::uint16_t LeftShift = 0x0001;
inline constexpr std::uint16_t RightShift = 0x0002;
inline constexpr std::uint16_t LeftControl = 0x0040;
inline constexpr std::uint16_t RightControl = 0x0080;
inline constexpr std::uint16_t LeftAlt = 0x0100;
inline constexpr std::uint16_t RightAlt = 0x0200;
inline constexpr std::uint16_t LeftGui = 0x0400;
inline constexpr std::uint16_t RightGui = 0x0800;
inline constexpr std::uint16_t NumLock = 0x1000;
inline constexpr std::uint16_t CapsLock = 0x2000;
inline constexpr std::uint16_t Mode = 0x4000;
inline constexpr std::uint16_t ScrollLock = 0x8000;
} // namespace KeyModifier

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
  /// The keyboard's auto-repeat
  bool repeat = false;
};

struct KeyboardTextArgs : EventArgs
{
  /// UTF-8 text of one text-input event
  std::string text;
};

/// Held keys, indexed by key code
using KeyboardKeyStates = std::array<bool, NumKeyboardKeys>;

/// Where a keyboard manager reads a real keyboard. A backend also raises the manager's KM_* events
/// from the device's own (through the manager's Dispatch), which the manager cannot see
class KeyboardBackend
{
public:
  virtual ~KeyboardBackend() = default;
  /// The keys held now and the modifier bits; once per update
  virtual void Read(KeyboardKeyStates& held, std::uint16_t& modifiers) = 0;
};

class KeyboardManager : public System, public EventDispatcher<KeyboardManagerEvent>
{
public:
  KeyboardManager();
  ~KeyboardManager() override;

  KeyboardManager(const KeyboardManager&) = delete;
  KeyboardManager& operator=(const KeyboardManager&) = delete;

  /// Takes the keys for the step: the backend's, or without one those held by code
  void OnStep() override;

  /// Whether the key was down at the last update
  bool IsDown(KeyboardKey key) const;
  /// KeyModifier bits read at the last update. Without a backend, those of the held shift, control,
  /// alt and GUI keys
  std::uint16_t GetModifiers() const { return modifiers_; }

  /// Without a backend, holds the key down or lets it go as a person would: a change raises
  /// KM_KEY_DOWN or KM_KEY_UP at once, and IsDown follows at the next update. A backend's keyboard
  /// replaces what is held here
  void SetKeyDown(KeyboardKey key, bool down);

  /// The keyboard read at every update, owned by the manager; null for none
  void SetBackend(std::unique_ptr<KeyboardBackend> backend);
  KeyboardBackend* GetBackend() const { return backend_.get(); }

  static KeyboardManager* Instance;

private:
  KeyboardKeyStates held_{};
  KeyboardKeyStates current_{};
  std::uint16_t modifiers_ = 0;
  std::unique_ptr<KeyboardBackend> backend_;
};
} // namespace Velmor
