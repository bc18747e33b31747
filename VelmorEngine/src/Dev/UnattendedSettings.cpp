/*
 * Builds an UnattendedSettings value from VELMOR_* environment variables, which control automatic
 * quitting, screenshots, simulated key presses, an input script and measuring. Numbers and comma
 * lists are parsed leniently, and anything unset or malformed falls back to zero, an empty list or
 * the default.
 */
#include <Velmor/Dev/UnattendedSettings.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace Velmor::Dev
{
namespace
{
// The folder the program was started in, read before main: the application moves to its own folder as
// it starts, before the switches are read
const std::filesystem::path launchFolder = []
{
  std::error_code failed;
  return std::filesystem::current_path(failed);
}();

// A positive whole number from the environment, or 0 when unset or malformed
std::uint64_t environmentNumber(const char* name)
{
  const char* text = std::getenv(name);
  if (!text || !*text)
    return 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // The whole text must be digits; "250ms" yields 0, not 250.
  return *end == '\0' ? value : 0;
}

std::vector<std::string> environmentList(const char* name)
{
  std::vector<std::string> items;
  const char* text = std::getenv(name);
  std::stringstream list(text ? text : "");
  std::string item;
  while (std::getline(list, item, ','))
    if (!item.empty())
      items.push_back(item);
  return items;
}
} // namespace

UnattendedSettings UnattendedSettings::FromEnvironment()
{
  UnattendedSettings settings;
  settings.quitAfterMs = environmentNumber("VELMOR_QUIT_AFTER_MS");
  if (const char* folder = std::getenv("VELMOR_SCREENSHOT_DIR"))
    settings.screenshotFolder = folder;
  for (const std::string& item : environmentList("VELMOR_SCREENSHOT_FRAMES"))
    if (const std::uint64_t frame = std::strtoull(item.c_str(), nullptr, 10))
      settings.screenshotFrames.insert(frame);
  settings.screenshotEveryMs = static_cast<std::uint32_t>(environmentNumber("VELMOR_SCREENSHOT_EVERY_MS"));
  // With neither an interval nor frames given, a screenshot is taken every 1000 ms.
  if (settings.screenshotEveryMs == 0 && settings.screenshotFrames.empty())
    settings.screenshotEveryMs = 1000;
  // settleMs keeps its default unless the variable exists; set but malformed, it becomes 0.
  if (std::getenv("VELMOR_SCREENSHOT_SETTLE_MS"))
    settings.settleMs = static_cast<std::uint32_t>(environmentNumber("VELMOR_SCREENSHOT_SETTLE_MS"));
  settings.keys = environmentList("VELMOR_PRESS_KEYS");
  settings.quitAfterScreens = static_cast<int>(environmentNumber("VELMOR_QUIT_AFTER_SCREENS"));
  if (const char* script = std::getenv("VELMOR_INPUT_SCRIPT"); script && *script)
    settings.inputScript = (launchFolder / script).lexically_normal().string();
  // Any nonzero number turns measuring on.
  settings.measure = environmentNumber("VELMOR_MEASURE") != 0;
  return settings;
}
} // namespace Velmor::Dev
