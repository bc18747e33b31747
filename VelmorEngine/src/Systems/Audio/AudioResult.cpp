/*
 * Turns AudioResult codes into sentences and prints any non-Ok result with an optional detail.
 */
#include <Velmor/Systems/Audio/AudioResult.h>

#include <cstdio>

namespace Velmor
{
const char* AudioResultString(int code)
{
  // The array is indexed by the numeric value of AudioResult, so its order must follow the order
  // of that enum.
  static const char* const sentences[] = {
      "No errors.",
      "File not found.",
      "The bank is not valid.",
      "A bank with this name is already loaded.",
      "No event has the requested path.",
      "No loaded bank holds an event with the requested GUID.",
      "The event has no parameter of the requested name.",
      "The sample could not be decoded.",
      "An invalid instance handle was used.",
      "The audio device could not be used.",
  };
  // Any out-of-range code, such as -1 or 10, maps to a generic sentence instead of reading past
  // the array.
  if (code < 0 || code >= static_cast<int>(sizeof(sentences) / sizeof(sentences[0])))
    return "Unknown error.";
  return sentences[code];
}

bool AudioCheck(AudioResult result, const std::string& detail)
{
  if (result == AudioResult::Ok)
    return true;
  const int code = static_cast<int>(result);
  if (detail.empty())
    std::printf("FMOD error! (%d)  %s\n", code, AudioResultString(code));
  else
    std::printf("FMOD error! (%d)  %s (%s)\n", code, AudioResultString(code), detail.c_str());
  // Flushing makes the message appear at once, even when stdout is buffered.
  std::fflush(stdout);
  // Returning the outcome lets callers write if (!AudioCheck(...)) and carry on.
  return false;
}
} // namespace Velmor
