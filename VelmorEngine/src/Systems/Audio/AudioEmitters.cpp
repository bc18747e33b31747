/*
 * Keeps an entity's sound cues keyed by path: Add builds a cue only for a new path and otherwise
 * returns the existing one unchanged, while Get returns null for an unknown path.
 */
#include <Velmor/Systems/Audio/AudioEmitters.h>

namespace Velmor::ECS
{
VELMOR_REGISTER_COMPONENT(AudioEmitters);

AudioEmitters::AudioEmitters() : Component(ComponentRegistrar::ID<AudioEmitters>()) {}

SoundCue& AudioEmitters::Add(const std::string& path)
{
  return cues_.try_emplace(path, path, false, 2).first->second;
}

SoundCue* AudioEmitters::Get(const std::string& path)
{
  auto found = cues_.find(path);
  return found == cues_.end() ? nullptr : &found->second;
}
} // namespace Velmor::ECS
