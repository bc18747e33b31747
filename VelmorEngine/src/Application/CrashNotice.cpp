// The message box that tells a player where the report is, shown as the process ends after a
// failed check. Kept apart from the report writer, which needs no window system

#include "Utilities/ErrorReport.h"

#include <Velmor/Application/CrashNotice.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace Velmor
{
namespace
{
void showCrashNotice()
{
  if (!HasCrashed())
    return;
  const char* noBox = std::getenv("VELMOR_NO_CRASH_BOX");
  if (noBox && std::string(noBox) == "1")
    return;
  std::string text = "Please contact a developer with the debug trace.";
  const std::string location = Detail::ErrorLogLocation();
  if (!location.empty())
    text += "\n\n" + location;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Unexpected Crash", text.c_str(), nullptr);
}
} // namespace

void RegisterCrashNotice()
{
  std::atexit(showCrashNotice);
}
} // namespace Velmor
