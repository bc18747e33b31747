/*
 * Pushes hand-built SDL key and text events into SDL's queue, runs a frame so the desktop input
 * dispatches them, and checks what KeyboardManager raises through a KeyLog. A table of scancodes
 * is checked in both directions: each scancode's key code in the raised event, and
 * SDLKeyboard::KeyToScancode mapping that code back. A separate test shows the managers hear
 * nothing from SDL until InstallDesktopInput has run.
 */
#include "InputTestSupport.h"

#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Input/SDLKeyboard.h>

#include <cstring>
#include <string>

using namespace InputTesting;

namespace
{
struct KeyLog
{
  // Key downs and ups share this handler, so keys holds both in the order they were raised; the
  // sender must be the KeyboardManager singleton.
  void onKey(void* sender, KeyboardKeyArgs* args)
  {
    EXPECT_EQ(sender, KeyboardManager::Instance);
    keys.push_back(*args);
  }
  void onText(void*, KeyboardTextArgs* args) { texts.push_back(args->text); }
  std::vector<KeyboardKeyArgs> keys;
  std::vector<std::string> texts;
};

// Only the scancode is set: keysym.sym and the modifiers stay zero. Any key code in the raised
// event must therefore come from the scancode alone.
void PushKey(Uint32 type, int scancode, bool repeat = false)
{
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  SDL_PushEvent(&event);
}

class KeyboardTest : public AppFixture
{
protected:
  void SetUp() override
  {
    AppFixture::SetUp();
    keyboard = app->AddSystem<KeyboardManager>();
    InstallDesktopInput(*app);
    // Connected after InstallDesktopInput, so the log hears every event from the first frame on.
    keyboard->Connect(KM_KEY_DOWN, &log, &KeyLog::onKey);
    keyboard->Connect(KM_KEY_UP, &log, &KeyLog::onKey);
    keyboard->Connect(KM_TEXT_INPUT, &log, &KeyLog::onText);
  }

  KeyboardManager* keyboard = nullptr;
  KeyLog log;
};

// One table row: a scancode and the key code its events must carry, where 0 means the scancode has
// no key.
struct KeyCase
{
  int scancode;
  int key;
};

// Checked from both ends of each range in the table, and the entries that break a pattern
const KeyCase KeyCases[] = {
    {42, 8},
    {43, 9},
    {156, 12},
    {40, 13},
    {72, 19},
    {57, 20},
    {41, 27},
    {101, 30},
    {257, 31},
    {44, 32},
    {75, 33},
    {78, 34},
    {77, 35},
    {74, 36},
    {80, 37},
    {82, 38},
    {79, 39},
    {81, 40},
    {154, 43},
    {70, 44},
    {73, 45},
    {76, 46},
    {117, 47},
    {39, 48},
    {30, 49},
    {38, 57},
    {4, 65},
    {29, 90},
    {227, 91},
    {231, 92},
    {98, 96},
    {89, 97},
    {97, 105},
    {85, 106},
    {87, 107},
    {88, 108},
    {86, 109},
    {99, 110},
    {84, 111},
    {58, 112},
    {69, 123},
    {104, 124},
    {106, 126},
    {83, 144},
    {71, 145},
    {225, 160},
    {229, 161},
    {224, 162},
    {228, 163},
    {226, 164},
    {230, 165},
    {262, 173},
    {129, 174},
    {128, 175},
    {258, 176},
    {259, 177},
    {260, 178},
    {261, 179},
    {51, 186},
    {46, 187},
    {54, 188},
    {45, 189},
    {55, 190},
    {56, 191},
    {53, 192},
    {47, 219},
    {49, 220},
    {48, 221},
    {103, 0},
    // No entry: the apostrophe, the non-US hash, and scancodes SDL has no name for
    {52, 0},
    {50, 0},
    {0, 0},
    {511, 0},
};

TEST_F(KeyboardTest, KeyEventsCarryTheKeyCode)
{
  for (const KeyCase& c : KeyCases)
  {
    // Every event is queued before a single frame, so case i's down and up land at log.keys[2i]
    // and [2i+1]; for example, row 0 gives keys[0] pressed and keys[1] released, both with key 8.
    PushKey(SDL_KEYDOWN, c.scancode);
    PushKey(SDL_KEYUP, c.scancode);
  }
  Frame();
  ASSERT_EQ(log.keys.size(), 2 * std::size(KeyCases));
  for (std::size_t i = 0; i < std::size(KeyCases); ++i)
  {
    const KeyCase& c = KeyCases[i];
    EXPECT_EQ(int(log.keys[2 * i].key), c.key) << "scancode " << c.scancode;
    EXPECT_TRUE(log.keys[2 * i].pressed);
    EXPECT_FALSE(log.keys[2 * i + 1].pressed);
    EXPECT_EQ(int(log.keys[2 * i + 1].key), c.key);
    // Several scancodes read as key 0, so the way back is checked for only one of them: key 0 must
    // map back to scancode 103.
    if (c.key != 0 || c.scancode == 103)
    {
      EXPECT_EQ(int(SDLKeyboard::KeyToScancode(KeyboardKey(c.key))), c.scancode) << "key " << c.key;
    }
  }
  // Codes without a key read as scancode 0
  EXPECT_EQ(SDLKeyboard::KeyToScancode(KeyboardKey(222)), SDL_SCANCODE_UNKNOWN);
}

TEST_F(KeyboardTest, RepeatFlagAndText)
{
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_W, true);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The first text fits with its terminator and must come back unchanged.
  std::strcpy(text.text.text, "\xC3\xA9t\xC3\xA9");
  SDL_PushEvent(&text);
  // Text that fills the whole buffer without a terminator stays inside it
  std::memset(text.text.text, 'x', sizeof(text.text.text));
  SDL_PushEvent(&text);
  Frame();

  // Text events go to texts, not keys, so only the two W downs appear here.
  ASSERT_EQ(log.keys.size(), 2u);
  EXPECT_EQ(log.keys[0].key, KeyboardKey::W);
  EXPECT_FALSE(log.keys[0].repeat);
  EXPECT_TRUE(log.keys[1].repeat);
  EXPECT_THAT(log.texts,
              ::testing::ElementsAre("\xC3\xA9t\xC3\xA9", std::string(sizeof(text.text.text), 'x')));
}

// The managers stand without SDL: they hear of its devices only once the desktop input is installed,
// and then each reads its own
using DesktopInputTest = AppFixture;

// The W pushed before the install is consumed by the first frame without an event, so exactly one
// key arrives after it. The virtual joystick attached after the install shows up as gamepad 0 on
// the next frame.
TEST_F(DesktopInputTest, ManagersReadSDLOnceItIsInstalled)
{
  KeyboardManager* keyboard = app->AddSystem<KeyboardManager>();
  MouseManager* mouse = app->AddSystem<MouseManager>();
  GamepadManager* gamepads = app->AddSystem<GamepadManager>();
  KeyLog log;
  keyboard->Connect(KM_KEY_DOWN, &log, &KeyLog::onKey);

  PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
  Frame();
  EXPECT_TRUE(log.keys.empty());
  EXPECT_EQ(gamepads->NumConnected(), 0);

  InstallDesktopInput(*app);
  EXPECT_NE(keyboard->GetBackend(), nullptr);
  EXPECT_NE(mouse->GetBackend(), nullptr);
  EXPECT_NE(gamepads->GetBackend(), nullptr);
  VirtualJoystick pad;
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
  Frame();
  ASSERT_EQ(log.keys.size(), 1u);
  EXPECT_EQ(log.keys[0].key, KeyboardKey::W);
  EXPECT_NE(gamepads->GetState(0), nullptr);
  EXPECT_GE(gamepads->NumConnected(), 1);
}
} // namespace
