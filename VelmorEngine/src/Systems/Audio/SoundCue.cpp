/*
 * Links every SoundCue to one process-wide SoundBackend, kept in a file-level pointer. Cues
 * register when constructed or copied and unregister when destroyed, and each playback call is
 * passed on to the backend. Attach and Detach mark a cue usable; until it is attached, Play and
 * Start do nothing. Mode 0 plays a one-shot, mode 1 plays the cue's own instance only if it has
 * not started, and mode 2 always plays it again.
 */
#include <Velmor/Systems/Audio/SoundCue.h>

namespace Velmor
{
namespace
{
SoundBackend* installed = nullptr;
} // namespace

void SoundBackend::Attach(SoundCue& cue)
{
  cue.attached_ = true;
  // Attaching resets the play mode to the default before autoPlay starts the cue.
  cue.playMode_ = cue.defaultMode_;
  if (cue.autoPlay_)
    cue.Start();
}

void SoundBackend::Detach(SoundCue& cue)
{
  cue.attached_ = false;
  cue.started_ = false;
}

void SoundCue::SetBackend(SoundBackend* backend)
{
  installed = backend;
}

SoundBackend* SoundCue::GetBackend()
{
  return installed;
}

SoundCue::SoundCue(const std::string& path, bool autoPlay, int defaultMode)
    : path_(path), autoPlay_(autoPlay), playMode_(defaultMode), defaultMode_(defaultMode)
{
  if (installed)
    installed->Register(*this);
}

SoundCue::SoundCue(const SoundCue& other)
    : path_(other.path_), autoPlay_(other.autoPlay_), playMode_(other.playMode_), volume_(other.volume_),
      pitch_(other.pitch_), defaultMode_(other.defaultMode_)
{
  if (installed)
    installed->Register(*this);
}

SoundCue::~SoundCue()
{
  if (installed)
    installed->Unregister(*this);
}

void SoundCue::Play(int mode)
{
  if (!attached_ || !installed)
    return;
  playMode_ = mode;
  switch (mode)
  {
  case 0:
    installed->PlayOneShot(*this);
    break;
  case 1:
  case 2:
    // Mode 1 ignores repeats once started, while mode 2 restarts every time.
    if (mode == 1 && started_)
      break;
    installed->PlayOwn(*this);
    break;
  default:
    break;
  }
  // started_ is set even for a mode the switch ignores.
  started_ = true;
}

void SoundCue::Start()
{
  if (attached_)
    Play(playMode_);
}

void SoundCue::Stop(bool fade)
{
  // started_ clears only when the backend reports that it stopped the instance.
  if (installed && installed->StopOwn(*this, fade))
    started_ = false;
}

bool SoundCue::IsPlaying()
{
  const SoundBackend::OwnInstance own =
      installed ? installed->GetOwnInstance(*this) : SoundBackend::OwnInstance::None;
  if (own == SoundBackend::OwnInstance::None)
    return false;
  // Ended clears started_; None returns false without touching it.
  if (own == SoundBackend::OwnInstance::Ended)
    started_ = false;
  return started_;
}

void SoundCue::SetVolume(float volume)
{
  volume_ = volume;
  if (started_ && installed)
    installed->ApplyVolume(*this);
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
  // Offsets are divided per axis by 2400, 2400 and 400, then multiplied by 20: a source 1200 units
  // to the right gives x = 10, and one 100 units up in z gives 5.
  attributes_.position =
      (source - listener) / Vector3(2400.0f, 2400.0f, 400.0f) * Vector3(20.0f, 20.0f, 20.0f);
  if (installed)
    installed->ApplyAttributes(*this);
}

void SoundCue::SetParameter(const EventParameter& parameter, float t)
{
  if (installed)
    installed->SetParameter(*this, parameter.name,
                            parameter.minimum + (parameter.maximum - parameter.minimum) * t);
}
} // namespace Velmor
