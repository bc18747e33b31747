#pragma once

// Results of the audio layer's own operations. A failure prints one line in the shape
// "FMOD error! (%d)  %s" and the game carries on without the sound; nothing here is fatal.

#include <string>

namespace Velmor
{
enum class AudioResult
{
  Ok = 0,
  FileNotFound = 1,      // a bank or sample file does not exist
  BankInvalid = 2,       // a bank is not JSON in the bank format
  BankAlreadyLoaded = 3, // a bank of that name is already loaded
  EventNotFound = 4,     // the strings bank knows no such path
  GuidNotFound = 5,      // no loaded bank holds an event with the GUID
  ParameterNotFound = 6, // the event has no parameter of that name
  SampleInvalid = 7,     // a sample file does not decode
  InvalidHandle = 8,     // an instance that was released and has ended
  DeviceFailed = 9       // the audio device opened but could not be used
};

/// The sentence for a result code; "Unknown error." for codes we do not know
const char* AudioResultString(int code);

/// Prints the error line for a failure, with the detail (a path, a name) in brackets after the
/// sentence when given. Returns true for Ok, false otherwise
bool AudioCheck(AudioResult result, const std::string& detail = {});
} // namespace Velmor
