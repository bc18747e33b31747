#include <Velmor/Systems/Audio/SoundCue.h>

#include "EventSystem.h"

#include <Velmor/Systems/Audio/AudioManager.h>

namespace Velmor
{
using Audio::EventSystem;
using Audio::PlaybackState;
using Audio::StopMode;

SoundCue::SoundCue(const std::string& path, bool autoPlay, int defaultMode)
    : path_(path), autoPlay_(autoPlay), playMode_(defaultMode), defaultMode_(defaultMode)
{
  if (AudioManager::Instance)
    AudioManager::Instance->Register(this);
}

SoundCue::SoundCue(const SoundCue& other)
    : path_(other.path_), autoPlay_(other.autoPlay_), playMode_(other.playMode_),
      description_(other.description_), volume_(other.volume_), pitch_(other.pitch_),
      defaultMode_(other.defaultMode_)
{
  if (AudioManager::Instance)
    AudioManager::Instance->Register(this);
}

SoundCue::~SoundCue()
{
  AudioManager* manager = AudioManager::Instance;
  if (!manager)
    return;
  manager->Unregister(this);
  EventSystem& system = manager->system();
  if (instance_ && system.IsValid(instance_))
  {
    // A one-shot finishes on its own; a loop nobody can reach any more would never end
    if ((*description_)->loop)
      system.Stop(instance_, StopMode::AllowFadeOut);
    system.Release(instance_);
  }
}

void SoundCue::attach(Audio::EventDescription* const* entry)
{
  EventSystem& system = AudioManager::Instance->system();
  description_ = entry;
  if (instance_ && system.IsValid(instance_))
  {
    system.Stop(instance_, StopMode::AllowFadeOut);
    system.Release(instance_);
  }
  instance_ = createInstance();
  playMode_ = defaultMode_;
  if (autoPlay_)
    Start();
}

void SoundCue::detach()
{
  description_ = nullptr;
  instance_ = 0;
  started_ = false;
}

std::uint32_t SoundCue::createInstance()
{
  EventSystem& system = AudioManager::Instance->system();
  const std::uint32_t instance = system.CreateInstance(*description_);
  if (instance)
  {
    system.SetVolume(instance, volume_);
    system.SetPitch(instance, pitch_);
    if ((*description_)->is3D)
      system.Set3DAttributes(instance, attributes_);
  }
  return instance;
}

void SoundCue::configure(std::uint32_t instance)
{
  // The master volume scales the whole mix, so an instance only carries the cue's own volume
  EventSystem& system = AudioManager::Instance->system();
  system.SetVolume(instance, volume_);
  system.SetPitch(instance, pitch_);
}

void SoundCue::Play(int mode)
{
  if (!description_ || !AudioManager::Instance)
    return;
  EventSystem& system = AudioManager::Instance->system();
  playMode_ = mode;
  switch (mode)
  {
  case 0:
    if (std::uint32_t shot = system.CreateInstance(*description_))
    {
      configure(shot);
      if ((*description_)->is3D)
      {
        Attributes3D attributes = attributes_;
        if (instance_)
          system.Get3DAttributes(instance_, attributes);
        system.Set3DAttributes(shot, attributes);
      }
      if (instance_)
      {
        std::vector<float> values;
        system.GetParameterValues(instance_, values);
        system.SetParameterValues(shot, values);
      }
      system.Start(shot);
      system.Release(shot);
    }
    break;
  case 1:
  case 2:
    if (mode == 1 && started_)
      break;
    if (!instance_)
      instance_ = createInstance();
    if (instance_)
    {
      configure(instance_);
      system.Start(instance_);
    }
    break;
  default:
    break;
  }
  started_ = true;
}

void SoundCue::Start()
{
  if (description_)
    Play(playMode_);
}

void SoundCue::Stop(bool fade)
{
  if (!instance_ || !AudioManager::Instance)
    return;
  EventSystem& system = AudioManager::Instance->system();
  system.Stop(instance_, fade ? StopMode::AllowFadeOut : StopMode::Immediate);
  system.Release(instance_);
  instance_ = 0;
  started_ = false;
}

bool SoundCue::IsPlaying()
{
  if (!instance_ || !AudioManager::Instance)
    return false;
  PlaybackState state = PlaybackState::Stopped;
  AudioManager::Instance->system().GetPlaybackState(instance_, state);
  if (state == PlaybackState::Stopped)
    started_ = false;
  return started_;
}

void SoundCue::SetVolume(float volume)
{
  volume_ = volume;
  AudioManager* manager = AudioManager::Instance;
  if (started_ && instance_ && manager && volume < manager->GetVolume())
    manager->system().SetVolume(instance_, volume);
}

void SoundCue::SetPitch(float pitch)
{
  pitch_ = pitch;
}

void SoundCue::SetMode(int mode)
{
  defaultMode_ = mode;
  playMode_ = mode;
}

void SoundCue::SetPosition(const Vector3& listener, const Vector3& source)
{
  attributes_.position =
      (source - listener) / Vector3(2400.0f, 2400.0f, 400.0f) * Vector3(20.0f, 20.0f, 20.0f);
  if (instance_ && AudioManager::Instance)
    AudioManager::Instance->system().Set3DAttributes(instance_, attributes_);
}

void SoundCue::SetParameter(const EventParameter& parameter, float t)
{
  if (instance_ && AudioManager::Instance)
    AudioManager::Instance->system().SetParameter(
        instance_, parameter.name, parameter.minimum + (parameter.maximum - parameter.minimum) * t);
}
} // namespace Velmor
