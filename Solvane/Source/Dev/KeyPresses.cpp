/*
 * Presses keys by name by pushing synthetic SDL key-down and key-up events. KeyPresses hands out
 * its names one per PressNext call.
 */
#include "KeyPresses.h"

#include "Milestones.h"

#include <Velmor/Systems/Window/WindowManager.h>

#include <SDL.h>

bool PressKey(const std::string& name)
{
  const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN)
  {
    Milestone("unknown key \"%s\" left out", name);
    return false;
  }
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  // Without a window manager the window id stays zero.
  if (Velmor::WindowManager::Instance)
    key.key.windowID = SDL_GetWindowID(Velmor::WindowManager::Instance->GetHandle());
  key.key.keysym.scancode = scancode;
  key.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  SDL_PushEvent(&key);
  key.type = SDL_KEYUP;
  key.key.state = SDL_RELEASED;
  SDL_PushEvent(&key);
  Milestone("pressed %s", name);
  return true;
}

void KeyPresses::PressNext()
{
  // Once every name has been pressed, further calls do nothing.
  if (next_ < names_.size())
    PressKey(names_[next_++]);
}
