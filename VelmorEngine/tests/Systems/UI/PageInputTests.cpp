// Game input as browser input events, without a browser

#include "Systems/UI/PageInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Velmor;
using namespace Velmor::UI;

// Each SDL modifier mask maps to page flags. IsLeft and IsRight come from which side's shift,
// control or alt is held, lock keys set flags of their own, and the GUI keys give no flag at all.
TEST(PageInput, ModifierFlags)
{
  using namespace PageInput;
  const std::vector<std::pair<std::uint16_t, int>> cases = {
      {KMOD_NONE, 0},
      {KMOD_LSHIFT, ShiftDown | IsLeft},
      {KMOD_RSHIFT, ShiftDown | IsRight},
      {KMOD_LCTRL | KMOD_RALT, ControlDown | AltDown | IsLeft | IsRight},
      {KMOD_NUM | KMOD_CAPS, NumLockOn | CapsLockOn},
      {KMOD_LGUI, 0},
  };
  for (const auto& [sdl, flags] : cases)
    EXPECT_EQ(ModifierFlags(sdl), flags) << sdl;
  EXPECT_EQ(MouseFlags(true, true, true), LeftMouseButton | MiddleMouseButton | RightMouseButton);
}

TEST(PageInput, KeysCarryTheirDomNamesAndReturnItsCharacter)
{
  using namespace PageInput;
  struct Case
  {
    int key;
    int flags;
    const char* domKey;
    const char* code;
  };
  // Caps lock changes letters but not digits, and with shift also held it turns a letter back to
  // lower case. The code stays the physical key's either way. Key 0 gives "Unidentified" with an
  // empty code.
  const Case cases[] = {
      {65, 0, "a", "KeyA"},
      {65, ShiftDown, "A", "KeyA"},
      {65, CapsLockOn, "A", "KeyA"},
      {65, CapsLockOn | ShiftDown, "a", "KeyA"},
      {49, ShiftDown, "!", "Digit1"},
      {49, CapsLockOn, "1", "Digit1"},
      {112, 0, "F1", "F1"},
      {161, ShiftDown, "Shift", "ShiftRight"},
      {108, 0, "Enter", "NumpadEnter"},
      {0, 0, "Unidentified", ""},
  };
  for (const Case& c : cases)
  {
    // Each key press without repeat is expected to give exactly one event, whose
    // windowsVirtualKeyCode echoes the key passed in.
    const std::vector<Json> events = KeyEvents(c.key, true, false, 4, c.flags);
    ASSERT_EQ(events.size(), 1u) << c.key;
    EXPECT_EQ(events[0]["key"].string_value(), c.domKey) << c.key;
    EXPECT_EQ(events[0]["code"].string_value(), c.code) << c.key;
    EXPECT_EQ(events[0]["windowsVirtualKeyCode"], Json(c.key));
  }
  // Location 2 is the DOM's right-hand location, matching ShiftRight above.
  EXPECT_EQ(KeyEvents(161, true, false, 229, 0)[0]["location"], Json(2));
  EXPECT_EQ(KeyEvents(97, true, false, 89, 0)[0]["isKeypad"], Json(true));
  // The expected 10 is shift (8) plus control (2) in the browser's modifier bits.
  EXPECT_EQ(KeyEvents(65, false, false, 4, ShiftDown | ControlDown)[0]["modifiers"], Json(10));
  EXPECT_EQ(KeyEvents(65, false, false, 4, 0)[0]["type"].string_value(), "keyUp");

  // Return: the raw key, then its character; nothing extra when it goes up
  const std::vector<Json> enter = KeyEvents(13, true, true, 40, 0);
  // The third argument marks a repeat and comes out as autoRepeat. A press that yields a character
  // is split into rawKeyDown and a char event carrying "\r".
  ASSERT_EQ(enter.size(), 2u);
  EXPECT_EQ(enter[0]["type"].string_value(), "rawKeyDown");
  EXPECT_EQ(enter[0]["autoRepeat"], Json(true));
  EXPECT_EQ(enter[1]["type"].string_value(), "char");
  EXPECT_EQ(enter[1]["text"].string_value(), "\r");
  EXPECT_EQ(KeyEvents(13, false, false, 40, 0).size(), 1u);
}

TEST(PageInput, TextIsSentAsWholeCharacters)
{
  // Text is split by code point, so a multi-byte character, even a four-byte one, stays whole in
  // one char event. Broken byte sequences must still give exactly one event per listed entry.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a", {"a"}},
      {"é", {"é"}},
      {"東京", {"東", "京"}},
      {"😀!", {"😀", "!"}},
      {"\xC3", {"\xEF\xBF\xBD"}},
      {"\xE6\x9D", {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
  };
  for (const auto& [text, characters] : cases)
  {
    const std::vector<Json> events = PageInput::TextEvents(text, 0);
    ASSERT_EQ(events.size(), characters.size()) << text;
    for (std::size_t i = 0; i < events.size(); ++i)
    {
      EXPECT_EQ(events[i]["type"].string_value(), "char");
      EXPECT_EQ(events[i]["text"].string_value(), characters[i]) << text;
    }
  }
  // A char event's windowsVirtualKeyCode is the character's code point, 0xE9 here.
  EXPECT_EQ(PageInput::TextEvents("é", 0)[0]["windowsVirtualKeyCode"], Json(0xE9));
}

TEST(PageInput, MouseButtonsMovesAndWheel)
{
  using namespace PageInput;
  // SDL buttons 1 to 5 map to the page's button names.
  const std::vector<std::pair<int, std::string>> buttons = {
      {1, "left"}, {2, "middle"}, {3, "right"}, {4, "back"}, {5, "forward"}};
  for (const auto& [button, name] : buttons)
    EXPECT_EQ(MouseButtonEvent(button, true, Vector2(1.9f, 2.2f), 1, 0)["button"].string_value(), name);

  // Coordinates are cut to whole pixels, so 10.7 becomes 10. buttons is the DOM mask (left 1,
  // right 2, middle 4), so pressing left while right is held gives 3. Shift alone gives modifiers
  // 8.
  const Json press = MouseButtonEvent(1, true, Vector2(10.7f, 20.2f), 2, RightMouseButton | ShiftDown);
  EXPECT_EQ(press["x"], Json(10));
  EXPECT_EQ(press["y"], Json(20));
  EXPECT_EQ(press["clickCount"], Json(2));
  EXPECT_EQ(press["buttons"], Json(3));
  EXPECT_EQ(press["modifiers"], Json(8));
  // On release the released button leaves the mask, so releasing left with only left held gives 0.
  EXPECT_EQ(MouseButtonEvent(1, false, Vector2(), 1, LeftMouseButton)["buttons"], Json(0));
  EXPECT_EQ(MouseMoveEvent(Vector2(5.5f, 6.5f), MiddleMouseButton)["buttons"], Json(4));

  // A notch up scrolls up: the page's deltaY is negative
  const Json up = MouseWheelEvent(Vector2(3, 4), Vector2(0, 1), 0);
  // One notch is 60. y is negated, so a notch up gives −60, while x keeps its sign, so −2 gives
  // −120.
  EXPECT_EQ(up["deltaY"], Json(-60));
  EXPECT_EQ(up["deltaX"], Json(0));
  EXPECT_EQ(MouseWheelEvent(Vector2(), Vector2(-2, 0), 0)["deltaX"], Json(-120));
}
