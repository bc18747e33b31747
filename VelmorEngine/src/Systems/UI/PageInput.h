#pragma once

// Game input as the browser's input events. Key codes are the Windows virtual-key codes of the
// keyboard manager; the page also needs the DOM `key` and `code` of each key, so a US layout is
// assumed for those

#include <Velmor/Math/Vector2.h>
#include <Velmor/Utilities/Json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Velmor::UI::PageInput
{
/// Modifier and button flags of a host input event
enum Flags : int
{
  CapsLockOn = 1 << 0,
  ShiftDown = 1 << 1,
  ControlDown = 1 << 2,
  AltDown = 1 << 3,
  LeftMouseButton = 1 << 4,
  MiddleMouseButton = 1 << 5,
  RightMouseButton = 1 << 6,
  NumLockOn = 1 << 8,
  IsLeft = 1 << 10,
  IsRight = 1 << 11,
};

/// Flags from SDL's modifier bits (KMOD_*)
int ModifierFlags(std::uint16_t sdlModifiers);
/// Flags of the mouse buttons held (left, middle, right)
int MouseFlags(bool left, bool middle, bool right);

/// The DOM's name of a key
struct KeyNames
{
  const char* code = "";
  const char* key = "Unidentified";
  /// With shift (or caps lock for letters); null when shift changes nothing
  const char* shiftedKey = nullptr;
  /// 0 standard, 1 left, 2 right, 3 keypad
  int location = 0;
};
KeyNames LookUpKey(int windowsKeyCode);

/// The key's raw down or up event; a Return going down is followed by its character
std::vector<Json> KeyEvents(int windowsKeyCode, bool pressed, bool repeat, int nativeKeyCode, int flags);
/// One character event per character of the UTF-8 text (whole characters, never single bytes)
std::vector<Json> TextEvents(const std::string& text, int flags);
/// Press or release of SDL mouse button `button` (1 left, 2 middle, 3 right, 4 and 5 extra)
Json MouseButtonEvent(int button, bool pressed, const Vector2& position, int clicks, int flags);
Json MouseMoveEvent(const Vector2& position, int flags);
/// SDL wheel notches: 60 pixels each, in the direction the wheel turned (up scrolls up)
Json MouseWheelEvent(const Vector2& position, const Vector2& notches, int flags);
} // namespace Velmor::UI::PageInput
