#include <Velmor/Dev/ScriptedInput.h>

#include <Velmor/Dev/Milestones.h>
#include <Velmor/Dev/X11MouseButtons.h>

#include <Velmor/Systems/Window/WindowManager.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Velmor::Dev
{
namespace
{
SDL_Window* gameWindow()
{
  return WindowManager::Instance ? WindowManager::Instance->GetHandle() : nullptr;
}

Uint32 gameWindowId()
{
  SDL_Window* window = gameWindow();
  return window ? SDL_GetWindowID(window) : 0;
}

SDL_Keymod modifierOf(SDL_Scancode scancode)
{
  switch (scancode)
  {
  case SDL_SCANCODE_LSHIFT:
    return KMOD_LSHIFT;
  case SDL_SCANCODE_RSHIFT:
    return KMOD_RSHIFT;
  case SDL_SCANCODE_LCTRL:
    return KMOD_LCTRL;
  case SDL_SCANCODE_RCTRL:
    return KMOD_RCTRL;
  case SDL_SCANCODE_LALT:
    return KMOD_LALT;
  case SDL_SCANCODE_RALT:
    return KMOD_RALT;
  case SDL_SCANCODE_LGUI:
    return KMOD_LGUI;
  case SDL_SCANCODE_RGUI:
    return KMOD_RGUI;
  default:
    return KMOD_NONE;
  }
}

// The text a person's key press types while text input is on, as SDL reports it after the key event.
// Shifted symbols depend on the keyboard layout and are left out
void pushText(SDL_Scancode scancode)
{
  const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
  const int modifiers = SDL_GetModState();
  if (!SDL_IsTextInputActive() || key < ' ' || key > '~' || (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))
    return;
  char typed = static_cast<char>(key);
  const bool shifted = (modifiers & KMOD_SHIFT) != 0;
  if (std::islower(static_cast<unsigned char>(typed)))
  {
    if (shifted != ((modifiers & KMOD_CAPS) != 0))
      typed = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
  }
  else if (shifted)
    return;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = gameWindowId();
  text.text.text[0] = typed;
  SDL_PushEvent(&text);
}

Sint16 rawAxis(SDL_GameControllerAxis axis, float value)
{
  // SDL stretches a trigger's whole axis over 0 to 1: at rest it sits at the bottom
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
    return static_cast<Sint16>(std::clamp(-32768L + std::lround(value * 65535.0f), -32768L, 32767L));
  return static_cast<Sint16>(std::clamp(std::lround(value * 32767.0f), -32768L, 32767L));
}
} // namespace

void SendKey(SDL_Scancode scancode, bool down)
{
  // Gameplay polls SDL's key state, which pushed events leave alone. SDL hands the table out
  // read-only, but it is the one its own key events write into
  auto* state = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
  state[scancode] = down ? 1 : 0;
  if (const SDL_Keymod modifier = modifierOf(scancode))
  {
    const int modifiers = SDL_GetModState();
    SDL_SetModState(static_cast<SDL_Keymod>(down ? modifiers | modifier : modifiers & ~modifier));
  }

  SDL_Event key{};
  key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  key.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  key.key.windowID = gameWindowId();
  key.key.keysym.scancode = scancode;
  key.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  key.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
  SDL_PushEvent(&key);
  if (down)
    pushText(scancode);
}

ScriptedInput::ScriptedInput() = default;

ScriptedInput::~ScriptedInput()
{
  for (SDL_Scancode scancode : std::set<SDL_Scancode>(keysDown_))
    SetKey(scancode, false);
  for (int button : std::set<int>(buttonsDown_))
    SetMouseButton(button, false);
  for (auto& [number, pad] : pads_)
    detach(pad);
}

void ScriptedInput::SetKey(SDL_Scancode scancode, bool down)
{
  if (down)
    keysDown_.insert(scancode);
  else
    keysDown_.erase(scancode);
  SendKey(scancode, down);
}

void ScriptedInput::MoveMouse(int x, int y)
{
  SDL_Window* window = gameWindow();
  const SDL_Point from = pointer();
  position_ = {x, y};
  if (window)
    SDL_WarpMouseInWindow(window, x, y);
  // Otherwise SDL (or the window system) reports the move itself
  if (window && SDL_GetRelativeMouseMode() == SDL_FALSE)
    return;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = gameWindowId();
  motion.motion.state = SDL_GetMouseState(nullptr, nullptr);
  motion.motion.x = x;
  motion.motion.y = y;
  motion.motion.xrel = x - from.x;
  motion.motion.yrel = y - from.y;
  SDL_PushEvent(&motion);
}

SDL_Point ScriptedInput::pointer() const
{
  // Without a window SDL keeps no position: the last one given stands
  SDL_Point point = position_;
  if (gameWindow())
    SDL_GetMouseState(&point.x, &point.y);
  return point;
}

void ScriptedInput::SetMouseButton(int button, bool down)
{
  if (!x11Tried_)
  {
    x11Tried_ = true;
    x11_ = X11MouseButtons::Open(gameWindow());
    if (!x11_)
      Milestone("mouse buttons go to the game as SDL events only: no X window with the test extension");
  }
  if (down)
    buttonsDown_.insert(button);
  else
    buttonsDown_.erase(button);

  if (x11_)
  {
    x11_->Set(button, down);
    return;
  }
  SDL_Event click{};
  click.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  click.button.windowID = gameWindowId();
  click.button.button = static_cast<Uint8>(button);
  click.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  click.button.clicks = 1;
  const SDL_Point at = pointer();
  click.button.x = at.x;
  click.button.y = at.y;
  SDL_PushEvent(&click);
}

bool ScriptedInput::HasMouseButtonArrived(int button, bool down) const
{
  if (!x11_)
    return true;
  return ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(button)) != 0) == down;
}

std::string ScriptedInput::PlugIn(int number)
{
  if (pads_.count(number))
    return "pad " + std::to_string(number) + " is plugged in already";
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  // Of this type SDL opens it as a game controller, with its buttons and axes in SDL's order
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Script Pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  if (device < 0)
    return SDL_GetError();
  Pad pad;
  pad.joystick = SDL_JoystickOpen(device);
  if (!pad.joystick)
  {
    const std::string error = SDL_GetError();
    SDL_JoystickDetachVirtual(device);
    return error;
  }
  pad.instanceId = SDL_JoystickInstanceID(pad.joystick);
  pads_[number] = pad;
  // A virtual axis starts at 0, which is a half-pulled trigger: both rest before SDL first reads them
  ResetPadAxis(number, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  ResetPadAxis(number, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  return {};
}

void ScriptedInput::Unplug(int number)
{
  auto found = pads_.find(number);
  if (found == pads_.end())
    return;
  detach(found->second);
  pads_.erase(found);
}

void ScriptedInput::SetPadButton(int number, SDL_GameControllerButton button, bool down)
{
  auto found = pads_.find(number);
  if (found != pads_.end())
    SDL_JoystickSetVirtualButton(found->second.joystick, button, down ? 1 : 0);
}

void ScriptedInput::SetPadAxis(int number, SDL_GameControllerAxis axis, float value)
{
  auto found = pads_.find(number);
  if (found != pads_.end())
    SDL_JoystickSetVirtualAxis(found->second.joystick, axis, rawAxis(axis, value));
}

void ScriptedInput::ResetPadAxis(int number, SDL_GameControllerAxis axis)
{
  SetPadAxis(number, axis, 0.0f);
}

void ScriptedInput::detach(Pad& pad)
{
  // SDL renumbers its devices as others come and go: find this one's index now
  for (int index = 0; index < SDL_NumJoysticks(); ++index)
    if (SDL_JoystickGetDeviceInstanceID(index) == pad.instanceId)
    {
      SDL_JoystickDetachVirtual(index);
      break;
    }
  SDL_JoystickClose(pad.joystick);
  pad.joystick = nullptr;
}
} // namespace Velmor::Dev
