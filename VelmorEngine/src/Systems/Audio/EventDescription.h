#pragma once

// Events as our banks describe them (the format is documented in Solvane/Assets/Audio/README.md):
//
//   { "bank": "bank:/SFX", "guid": "{...}",
//     "events": [ { "path": "event:/SFX/Player/Hurt", "guid": "{...}",
//                   "samples": ["Samples/SFX/hurt_1.ogg", ...]   (or "sections" for music),
//                   "3d": true, "loop": false, "stream": false,
//                   "volume": 1, "pitch": 1, "pitchRandom": 0.06,
//                   "minDistance": 1200, "maxDistance": 6000, "fadeOut": 0, "bar": 0,
//                   "parameters": [ { "name": "intensity", "min": 0, "max": 1, "default": 0.5,
//                                     "drives": [ { "target": "volume", "from": 0.35, "to": 1 },
//                                                 { "target": "lowpass", "from": 1200, "to": 20000 },
//                                                 { "target": "pitch", ... },
//                                                 { "target": "section" } ] } ] } ] }
//
// The strings bank has "strings": { path: GUID, ... } instead of "events".

#include <Velmor/Systems/Audio/AudioResult.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmor::Audio
{
using InstanceId = std::uint32_t;

enum class ParameterTarget
{
  Volume,
  Pitch,
  Lowpass,
  Section
};

struct ParameterDrive
{
  ParameterTarget target = ParameterTarget::Volume;
  float from = 0.0f;
  float to = 1.0f;
};

struct ParameterDescription
{
  std::string name;
  float minimum = 0.0f;
  float maximum = 1.0f;
  float defaultValue = 0.0f;
  std::vector<ParameterDrive> drives;
};

struct EventDescription
{
  std::string path;
  std::string guid;
  /// Files (paths usable as they are); one picked at random per play
  std::vector<std::string> samples;
  /// Music sections in order, picked by a parameter driving Section
  std::vector<std::string> sections;
  bool is3D = false;
  bool loop = false;
  bool stream = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  float pitchRandom = 0.0f;
  float minDistance = 1200.0f; // world units
  float maxDistance = 6000.0f;
  float fadeOut = 0.0f; // seconds
  float bar = 0.0f;     // seconds
  std::vector<ParameterDescription> parameters;

  bool sampleDataLoaded = false;

  const std::vector<std::string>& Files() const { return sections.empty() ? samples : sections; }
  int FindParameter(const std::string& name) const;
};

struct Bank
{
  std::string file;
  std::string name; // "bank:/SFX"
  std::string guid;
  std::vector<std::unique_ptr<EventDescription>> events;
  std::map<std::string, std::string> strings; // path -> GUID
};

/// Parses a bank file's text. Sample paths are made relative to the bank's folder. On failure,
/// error says what is wrong
AudioResult ParseBank(const std::string& text, const std::string& folder, Bank& bank, std::string& error);
} // namespace Velmor::Audio
