/*
 * Translates between the game's key codes and SDL scancodes, and feeds SDL keyboard input to a
 * KeyboardManager. Lookup tables built at compile time serve both directions. Read polls SDL's key
 * array for the manager's per-step snapshot. The event handlers turn SDL key and text events into
 * manager dispatches without touching the manager's held keys. Construction connects to the
 * application's SDL event dispatcher and turns on SDL text input; destruction turns it off and
 * disconnects.
 */
#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/SDLKeyboard.h>

#include <array>
#include <cstring>

namespace Velmor
{
namespace
{
// Each pair fills one slot in each of the two tables built below.
struct KeyPair
{
  int key;
  int scancode;
};

// Key code and SDL scancode of every key the game knows; the apostrophe and the non-US hash key
// have no key code
constexpr KeyPair KeyPairs[] = {
    {8, 42},    {9, 43},    {12, 156},  {13, 40},   {19, 72},   {20, 57},   {27, 41},   {30, 101},
    {31, 257},  {32, 44},   {33, 75},   {34, 78},   {35, 77},   {36, 74},   {37, 80},   {38, 82},
    {39, 79},   {40, 81},   {43, 154},  {44, 70},   {45, 73},   {46, 76},   {47, 117},  {48, 39},
    {49, 30},   {50, 31},   {51, 32},   {52, 33},   {53, 34},   {54, 35},   {55, 36},   {56, 37},
    {57, 38},   {65, 4},    {66, 5},    {67, 6},    {68, 7},    {69, 8},    {70, 9},    {71, 10},
    {72, 11},   {73, 12},   {74, 13},   {75, 14},   {76, 15},   {77, 16},   {78, 17},   {79, 18},
    {80, 19},   {81, 20},   {82, 21},   {83, 22},   {84, 23},   {85, 24},   {86, 25},   {87, 26},
    {88, 27},   {89, 28},   {90, 29},   {91, 227},  {92, 231},  {96, 98},   {97, 89},   {98, 90},
    {99, 91},   {100, 92},  {101, 93},  {102, 94},  {103, 95},  {104, 96},  {105, 97},  {106, 85},
    {107, 87},  {108, 88},  {109, 86},  {110, 99},  {111, 84},  {112, 58},  {113, 59},  {114, 60},
    {115, 61},  {116, 62},  {117, 63},  {118, 64},  {119, 65},  {120, 66},  {121, 67},  {122, 68},
    {123, 69},  {124, 104}, {125, 105}, {126, 106}, {144, 83},  {145, 71},  {160, 225}, {161, 229},
    {162, 224}, {163, 228}, {164, 226}, {165, 230}, {173, 262}, {174, 129}, {175, 128}, {176, 258},
    {177, 259}, {178, 260}, {179, 261}, {186, 51},  {187, 46},  {188, 54},  {189, 45},  {190, 55},
    {191, 56},  {192, 53},  {219, 47},  {220, 49},  {221, 48},  {0, 103},
};

struct KeyTables
{
  // Indexed by key code; any key with no pair keeps SDL_SCANCODE_UNKNOWN.
  std::array<SDL_Scancode, NumKeyboardKeys> keyToScancode{};
  // Indexed by scancode; any scancode with no pair keeps KeyboardKey::None.
  std::array<KeyboardKey, SDLKeyboard::NumScancodes> scancodeToKey{};
};

// Built at compile time, so translation works before (and without) a keyboard
constexpr KeyTables MakeKeyTables()
{
  KeyTables tables;
  // Unknown and None are filled in first, so every slot has a defined value before the pairs
  // overwrite theirs.
  for (SDL_Scancode& scancode : tables.keyToScancode)
    scancode = SDL_SCANCODE_UNKNOWN;
  for (KeyboardKey& key : tables.scancodeToKey)
    key = KeyboardKey::None;
  for (const KeyPair& pair : KeyPairs)
  {
    // This runs during constant evaluation, so a pair indexing outside either array stops the
    // build instead of writing past it. If a key or scancode appears twice, the later pair wins.
    tables.keyToScancode[pair.key] = static_cast<SDL_Scancode>(pair.scancode);
    tables.scancodeToKey[pair.scancode] = static_cast<KeyboardKey>(pair.key);
  }
  return tables;
}

// Computed once, and shared by Read and both translation functions.
constexpr KeyTables Tables = MakeKeyTables();

// The manager's modifier bits are SDL's, passed on unchanged
static_assert(KeyModifier::LeftShift == KMOD_LSHIFT && KeyModifier::RightShift == KMOD_RSHIFT &&
              KeyModifier::LeftControl == KMOD_LCTRL && KeyModifier::RightControl == KMOD_RCTRL &&
              KeyModifier::LeftAlt == KMOD_LALT && KeyModifier::RightAlt == KMOD_RALT &&
              KeyModifier::LeftGui == KMOD_LGUI && KeyModifier::RightGui == KMOD_RGUI &&
              KeyModifier::NumLock == KMOD_NUM && KeyModifier::CapsLock == KMOD_CAPS &&
              KeyModifier::Mode == KMOD_MODE && KeyModifier::ScrollLock == KMOD_SCROLL);
} // namespace

SDLKeyboard::SDLKeyboard(KeyboardManager& keyboard, Application& app) : keyboard_(keyboard), app_(&app)
{
  auto& events = app.GetSDLEventDispatcher();
  // Down and up share one handler, which tells them apart by event.type.
  events.Connect(SDL_KEYDOWN, this, &SDLKeyboard::onKeyEvent);
  events.Connect(SDL_KEYUP, this, &SDLKeyboard::onKeyEvent);
  events.Connect(SDL_TEXTINPUT, this, &SDLKeyboard::onTextInput);
  // SDL sends SDL_TEXTINPUT events only while text input is started.
  SDL_StartTextInput();
}

SDLKeyboard::~SDLKeyboard()
{
  SDL_StopTextInput();
  // Disconnecting is skipped when Application::Instance no longer points at the application this
  // object connected to.
  if (Application::Instance == app_)
  {
    auto& events = app_->GetSDLEventDispatcher();
    events.Disconnect(SDL_KEYDOWN, this, &SDLKeyboard::onKeyEvent);
    events.Disconnect(SDL_KEYUP, this, &SDLKeyboard::onKeyEvent);
    events.Disconnect(SDL_TEXTINPUT, this, &SDLKeyboard::onTextInput);
  }
}

void SDLKeyboard::Read(KeyboardKeyStates& held, std::uint16_t& modifiers)
{
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  // The loop runs over the game's key codes, not over SDL's scancodes. Each scancode is checked
  // against the length SDL reported before it is read.
  for (std::size_t key = 0; key < held.size(); ++key)
  {
    const int scancode = Tables.keyToScancode[key];
    held[key] = scancode < count && keys[scancode] != 0;
  }
  // Passed on unchanged, because the static_assert above pins the manager's bits to SDL's.
  modifiers = static_cast<std::uint16_t>(SDL_GetModState());
}

SDL_Scancode SDLKeyboard::KeyToScancode(KeyboardKey key)
{
  return Tables.keyToScancode[static_cast<std::uint8_t>(key)];
}

KeyboardKey SDLKeyboard::ScancodeToKey(int scancode)
{
  // A negative scancode or one at NumScancodes or above gives None instead of reading outside the
  // table.
  if (scancode < 0 || scancode >= NumScancodes)
    return KeyboardKey::None;
  return Tables.scancodeToKey[static_cast<std::size_t>(scancode)];
}

void SDLKeyboard::onKeyEvent(void*, SDLEventArgs* args)
{
  const SDL_KeyboardEvent& event = args->event->key;
  KeyboardKeyArgs keyArgs;
  keyArgs.pressed = event.type == SDL_KEYDOWN;
  // A scancode with no pair arrives as KeyboardKey::None.
  keyArgs.key = ScancodeToKey(event.keysym.scancode);
  // True for the automatic repeats SDL sends while a key stays down.
  keyArgs.repeat = event.repeat != 0;
  // Listeners hear of the key through the manager, but the manager's held keys are not changed;
  // its snapshot comes from Read.
  keyboard_.Dispatch(keyArgs.pressed ? KM_KEY_DOWN : KM_KEY_UP, &keyArgs);
}

void SDLKeyboard::onTextInput(void*, SDLEventArgs* args)
{
  const SDL_TextInputEvent& event = args->event->text;
  KeyboardTextArgs textArgs;
  // SDL terminates the text, but a pushed event need not: never read past the buffer
  textArgs.text.assign(event.text, strnlen(event.text, sizeof(event.text)));
  keyboard_.Dispatch(KM_TEXT_INPUT, &textArgs);
}
} // namespace Velmor
