/*
 * Builds the browser's input-event parameter objects from host input. Key presses become raw down
 * and up events named through a table of Windows virtual-key codes. Typed UTF-8 text becomes one
 * char event per code point. Mouse buttons, moves and wheel notches become mouse events. A host
 * flag word (Flags) carries modifiers and held buttons in, and helpers re-pack it into the
 * browser's own modifier and button bit layouts. The functions keep no state, and callers send the
 * returned objects in the order given.
 */
#include "PageInput.h"

#include <SDL.h>

namespace Velmor::UI::PageInput
{
namespace
{
// The browser's own modifier bits
constexpr int kAlt = 1;
// The value 4 is never produced here, because no host flag maps to it.
constexpr int kControl = 2;
constexpr int kShift = 8;

// Re-packs host flags into the browser's modifier bits and drops the lock and button flags; e.g.
// ShiftDown|ControlDown (2|4 = 6) becomes kShift|kControl (8|2 = 10).
int modifiers(int flags)
{
  return ((flags & AltDown) ? kAlt : 0) | ((flags & ControlDown) ? kControl : 0) |
         ((flags & ShiftDown) ? kShift : 0);
}

// MouseEvent.buttons: left 1, right 2, middle 4, back 8, forward 16
int buttonBit(int button)
{
  // SDL numbers middle 2 and right 3, while the buttons bitmask puts right at 2 and middle at 4,
  // hence the swap. Any unknown button gives 0, so pressing or releasing it changes no bit.
  switch (button)
  {
  case 1:
    return 1;
  case 2:
    return 4;
  case 3:
    return 2;
  case 4:
    return 8;
  case 5:
    return 16;
  default:
    return 0;
  }
}

// Held buttons from the host flags, in the MouseEvent.buttons layout. The back and forward buttons
// have no host flag, so they can only appear through buttonBit.
int buttons(int flags)
{
  return ((flags & LeftMouseButton) ? 1 : 0) | ((flags & RightMouseButton) ? 2 : 0) |
         ((flags & MiddleMouseButton) ? 4 : 0);
}

// Encodes one code point as 1 to 4 bytes, chosen by range; e.g. U+00E9 is below 0x800, so it
// becomes 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, char32_t c)
{
  if (c < 0x80)
    out += static_cast<char>(c);
  else if (c < 0x800)
  {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  else if (c < 0x10000)
  {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  else
  {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The next character of UTF-8 text; a malformed sequence reads as U+FFFD over one byte
char32_t nextCharacter(const std::string& text, std::size_t& i)
{
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  // 110xxxxx starts a 2-byte sequence, 1110xxxx a 3-byte one and 11110xxx a 4-byte one. A stray
  // continuation byte, or 0xF8 and above, gives 0.
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  // A bad lead byte, or a sequence cut off by the end of the text, consumes only that one byte, so
  // decoding resumes at the next byte.
  if (length == 0 || i + length > text.size())
  {
    ++i;
    return 0xFFFD;
  }
  // Masks off the length prefix: for length 2, 0x7F >> 2 = 0x1F keeps five payload bits; length 3
  // keeps 0x0F and length 4 keeps 0x07.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k)
  {
    // A non-continuation byte inside the sequence also advances by one only, so that byte is read
    // again as a new lead on the next call.
    if ((byte(i + k) & 0xC0) != 0x80)
    {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return c;
}

// Pairs a Windows virtual-key code with its DOM names. kKeys is searched linearly by this code, so
// the first entry with a code wins.
struct KeyEntry
{
  int windowsKeyCode;
  KeyNames names;
};

// Every key the keyboard manager knows
const KeyEntry kKeys[] = {
    {8, {"Backspace", "Backspace"}},
    {9, {"Tab", "Tab"}},
    {12, {"NumpadClear", "Clear", nullptr, 3}},
    {13, {"Enter", "Enter"}},
    {19, {"Pause", "Pause"}},
    {20, {"CapsLock", "CapsLock"}},
    {27, {"Escape", "Escape"}},
    {30, {"ContextMenu", "ContextMenu"}},
    {31, {"", "ModeChange"}},
    {32, {"Space", " "}},
    {33, {"PageUp", "PageUp"}},
    {34, {"PageDown", "PageDown"}},
    {35, {"End", "End"}},
    {36, {"Home", "Home"}},
    {37, {"ArrowLeft", "ArrowLeft"}},
    {38, {"ArrowUp", "ArrowUp"}},
    {39, {"ArrowRight", "ArrowRight"}},
    {40, {"ArrowDown", "ArrowDown"}},
    {44, {"PrintScreen", "PrintScreen"}},
    {45, {"Insert", "Insert"}},
    {46, {"Delete", "Delete"}},
    {47, {"Help", "Help"}},
    {48, {"Digit0", "0", ")"}},
    {49, {"Digit1", "1", "!"}},
    {50, {"Digit2", "2", "@"}},
    {51, {"Digit3", "3", "#"}},
    {52, {"Digit4", "4", "$"}},
    {53, {"Digit5", "5", "%"}},
    {54, {"Digit6", "6", "^"}},
    {55, {"Digit7", "7", "&"}},
    {56, {"Digit8", "8", "*"}},
    {57, {"Digit9", "9", "("}},
    {65, {"KeyA", "a", "A"}},
    {66, {"KeyB", "b", "B"}},
    {67, {"KeyC", "c", "C"}},
    {68, {"KeyD", "d", "D"}},
    {69, {"KeyE", "e", "E"}},
    {70, {"KeyF", "f", "F"}},
    {71, {"KeyG", "g", "G"}},
    {72, {"KeyH", "h", "H"}},
    {73, {"KeyI", "i", "I"}},
    {74, {"KeyJ", "j", "J"}},
    {75, {"KeyK", "k", "K"}},
    {76, {"KeyL", "l", "L"}},
    {77, {"KeyM", "m", "M"}},
    {78, {"KeyN", "n", "N"}},
    {79, {"KeyO", "o", "O"}},
    {80, {"KeyP", "p", "P"}},
    {81, {"KeyQ", "q", "Q"}},
    {82, {"KeyR", "r", "R"}},
    {83, {"KeyS", "s", "S"}},
    {84, {"KeyT", "t", "T"}},
    {85, {"KeyU", "u", "U"}},
    {86, {"KeyV", "v", "V"}},
    {87, {"KeyW", "w", "W"}},
    {88, {"KeyX", "x", "X"}},
    {89, {"KeyY", "y", "Y"}},
    {90, {"KeyZ", "z", "Z"}},
    {91, {"MetaLeft", "Meta", nullptr, 1}},
    {92, {"MetaRight", "Meta", nullptr, 2}},
    {96, {"Numpad0", "0", nullptr, 3}},
    {97, {"Numpad1", "1", nullptr, 3}},
    {98, {"Numpad2", "2", nullptr, 3}},
    {99, {"Numpad3", "3", nullptr, 3}},
    {100, {"Numpad4", "4", nullptr, 3}},
    {101, {"Numpad5", "5", nullptr, 3}},
    {102, {"Numpad6", "6", nullptr, 3}},
    {103, {"Numpad7", "7", nullptr, 3}},
    {104, {"Numpad8", "8", nullptr, 3}},
    {105, {"Numpad9", "9", nullptr, 3}},
    {106, {"NumpadMultiply", "*", nullptr, 3}},
    {107, {"NumpadAdd", "+", nullptr, 3}},
    {108, {"NumpadEnter", "Enter", nullptr, 3}},
    {109, {"NumpadSubtract", "-", nullptr, 3}},
    {110, {"NumpadDecimal", ".", nullptr, 3}},
    {111, {"NumpadDivide", "/", nullptr, 3}},
    {112, {"F1", "F1"}},
    {113, {"F2", "F2"}},
    {114, {"F3", "F3"}},
    {115, {"F4", "F4"}},
    {116, {"F5", "F5"}},
    {117, {"F6", "F6"}},
    {118, {"F7", "F7"}},
    {119, {"F8", "F8"}},
    {120, {"F9", "F9"}},
    {121, {"F10", "F10"}},
    {122, {"F11", "F11"}},
    {123, {"F12", "F12"}},
    {124, {"F13", "F13"}},
    {125, {"F14", "F14"}},
    {126, {"F15", "F15"}},
    {144, {"NumLock", "NumLock"}},
    {145, {"ScrollLock", "ScrollLock"}},
    {160, {"ShiftLeft", "Shift", nullptr, 1}},
    {161, {"ShiftRight", "Shift", nullptr, 2}},
    {162, {"ControlLeft", "Control", nullptr, 1}},
    {163, {"ControlRight", "Control", nullptr, 2}},
    {164, {"AltLeft", "Alt", nullptr, 1}},
    {165, {"AltRight", "Alt", nullptr, 2}},
    {173, {"AudioVolumeMute", "AudioVolumeMute"}},
    {174, {"AudioVolumeDown", "AudioVolumeDown"}},
    {175, {"AudioVolumeUp", "AudioVolumeUp"}},
    {176, {"MediaTrackNext", "MediaTrackNext"}},
    {177, {"MediaTrackPrevious", "MediaTrackPrevious"}},
    {178, {"MediaStop", "MediaStop"}},
    {179, {"MediaPlayPause", "MediaPlayPause"}},
    {186, {"Semicolon", ";", ":"}},
    {187, {"Equal", "=", "+"}},
    {188, {"Comma", ",", "<"}},
    {189, {"Minus", "-", "_"}},
    {190, {"Period", ".", ">"}},
    {191, {"Slash", "/", "?"}},
    {192, {"Backquote", "`", "~"}},
    {219, {"BracketLeft", "[", "{"}},
    {220, {"Backslash", "\\", "|"}},
    {221, {"BracketRight", "]", "}"}},
};
} // namespace

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover both sides, so either side sets the flag. IsLeft
// and IsRight are set when any held modifier is on that side, and both can be set at once.
int ModifierFlags(std::uint16_t sdlModifiers)
{
  int flags = 0;
  if (sdlModifiers & KMOD_SHIFT)
    flags |= ShiftDown;
  if (sdlModifiers & KMOD_CTRL)
    flags |= ControlDown;
  if (sdlModifiers & KMOD_ALT)
    flags |= AltDown;
  if (sdlModifiers & KMOD_NUM)
    flags |= NumLockOn;
  if (sdlModifiers & KMOD_CAPS)
    flags |= CapsLockOn;
  if (sdlModifiers & (KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT))
    flags |= IsLeft;
  if (sdlModifiers & (KMOD_RSHIFT | KMOD_RCTRL | KMOD_RALT))
    flags |= IsRight;
  return flags;
}

int MouseFlags(bool left, bool middle, bool right)
{
  return (left ? LeftMouseButton : 0) | (middle ? MiddleMouseButton : 0) | (right ? RightMouseButton : 0);
}

// An unknown code gives the default KeyNames: an empty code, key "Unidentified", no shifted key
// and the standard location.
KeyNames LookUpKey(int windowsKeyCode)
{
  for (const KeyEntry& entry : kKeys)
    if (entry.windowsKeyCode == windowsKeyCode)
      return entry.names;
  return {};
}

std::vector<Json> KeyEvents(int windowsKeyCode, bool pressed, bool repeat, int nativeKeyCode, int flags)
{
  const KeyNames names = LookUpKey(windowsKeyCode);
  // 65..90 are A..Z. Only for these keys does caps lock invert shift, so caps lock plus shift
  // gives "a".
  const bool letter = windowsKeyCode >= 65 && windowsKeyCode <= 90;
  const bool shift = (flags & ShiftDown) != 0;
  const bool shifted = letter ? shift != ((flags & CapsLockOn) != 0) : shift;
  // Keys without a shiftedKey keep their base name even while shift is held.
  const char* key = shifted && names.shiftedKey ? names.shiftedKey : names.key;

  // The raw down event carries no text field. Characters reach the page through the char events
  // from TextEvents or the Return case below.
  Json::object event{
      {"type", pressed ? "rawKeyDown" : "keyUp"},
      {"windowsVirtualKeyCode", windowsKeyCode},
      {"nativeVirtualKeyCode", nativeKeyCode},
      {"key", key},
      {"code", names.code},
      {"modifiers", modifiers(flags)},
      {"autoRepeat", repeat},
      {"isKeypad", names.location == 3},
      {"isSystemKey", false},
  };
  // location is added only for left and right keys; a keypad position is reported through isKeypad
  // instead.
  if (names.location == 1 || names.location == 2)
    event["location"] = names.location;

  std::vector<Json> events{Json(std::move(event))};
  // Return has no text input of its own. Its character is a carriage return: a line feed inserts
  // nothing in a text area and submits no form
  if (pressed && windowsKeyCode == 13)
    events.push_back(Json::object{
        {"type", "char"},
        {"text", "\r"},
        {"unmodifiedText", "\r"},
        {"key", "Enter"},
        {"code", "Enter"},
        {"windowsVirtualKeyCode", 13},
        {"nativeVirtualKeyCode", nativeKeyCode},
        {"modifiers", modifiers(flags)},
    });
  return events;
}

// The code of a char event is the code point itself; e.g. "é" (0xC3 0xA9) yields one event with
// code 233. Each invalid byte becomes its own U+FFFD event.
std::vector<Json> TextEvents(const std::string& text, int flags)
{
  std::vector<Json> events;
  for (std::size_t i = 0; i < text.size();)
  {
    // nextCharacter advances i by at least one byte on every call, so the loop always ends.
    const char32_t c = nextCharacter(text, i);
    std::string character;
    appendUtf8(character, c);
    events.push_back(Json::object{
        {"type", "char"},
        {"text", character},
        {"unmodifiedText", character},
        {"key", character},
        {"windowsVirtualKeyCode", static_cast<int>(c)},
        {"nativeVirtualKeyCode", static_cast<int>(c)},
        {"modifiers", modifiers(flags)},
    });
  }
  return events;
}

// Button 1 and any unrecognised number are reported as left.
Json MouseButtonEvent(int button, bool pressed, const Vector2& position, int clicks, int flags)
{
  // The extra buttons are the browser's back and forward buttons, not clicks of the left one
  const char* name = button == 2   ? "middle"
                     : button == 3 ? "right"
                     : button == 4 ? "back"
                     : button == 5 ? "forward"
                                   : "left";
  // The manager's button state is the previous frame's: the event's own button is set by the event
  int held = buttons(flags);
  // E.g. right pressed while left is held: the flags give 1 and buttonBit(3) is 2, so buttons = 3.
  // Releasing left while right is held gives 3 & ~1 = 2.
  held = pressed ? (held | buttonBit(button)) : (held & ~buttonBit(button));
  return Json::object{
      {"type", pressed ? "mousePressed" : "mouseReleased"},
      {"x", static_cast<int>(position.x)},
      {"y", static_cast<int>(position.y)},
      {"button", name},
      {"buttons", held},
      {"clickCount", clicks},
      {"modifiers", modifiers(flags)},
  };
}

Json MouseMoveEvent(const Vector2& position, int flags)
{
  return Json::object{
      {"type", "mouseMoved"},      {"x", static_cast<int>(position.x)}, {"y", static_cast<int>(position.y)},
      {"buttons", buttons(flags)}, {"modifiers", modifiers(flags)},
  };
}

// One notch is 60 pixels. Notches (0, 1) from turning the wheel up give deltaY -60, which scrolls
// toward the top of the page.
Json MouseWheelEvent(const Vector2& position, const Vector2& notches, int flags)
{
  // SDL's y grows away from the user, the page's deltaY grows towards the end of the page
  return Json::object{
      {"type", "mouseWheel"},
      {"x", static_cast<int>(position.x)},
      {"y", static_cast<int>(position.y)},
      {"deltaX", static_cast<double>(notches.x) * 60.0},
      {"deltaY", static_cast<double>(notches.y) * -60.0},
      {"buttons", buttons(flags)},
      {"modifiers", modifiers(flags)},
  };
}
} // namespace Velmor::UI::PageInput
