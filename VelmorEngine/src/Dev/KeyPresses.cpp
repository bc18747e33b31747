/*
 * Taps keys by name, each as a down then an up through SendKey. PressNext taps the listed names in
 * order, one per call, and does nothing past the end.
 */
#include <Velmor/Dev/KeyPresses.h>

#include <Velmor/Dev/Milestones.h>
#include <Velmor/Dev/ScriptedInput.h>

namespace Velmor::Dev
{
bool PressKey(const std::string& name)
{
  const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN)
  {
    Milestone("unknown key \"%s\" left out", name);
    return false;
  }
  SendKey(scancode, true);
  SendKey(scancode, false);
  Milestone("pressed %s", name);
  return true;
}

void KeyPresses::PressNext()
{
  if (next_ < names_.size())
    PressKey(names_[next_++]);
}
} // namespace Velmor::Dev
