#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Systems/Audio/SoundCue.h>

#include <string>
#include <unordered_map>

namespace Velmor::ECS
{
/// The named sounds an entity carries, one cue per event path. Copying the component copies every
/// cue, and each copy registers with the sound backend like a new cue
class AudioEmitters : public Component
{
public:
  AudioEmitters();
  AudioEmitters(const AudioEmitters&) = default;
  AudioEmitters& operator=(const AudioEmitters&) = delete;

  /// The cue for the path, created (autoPlay false, mode 2) the first time
  SoundCue& Add(const std::string& path);
  /// The cue for the path, or null
  SoundCue* Get(const std::string& path);

private:
  std::unordered_map<std::string, SoundCue> cues_;
};
} // namespace Velmor::ECS
