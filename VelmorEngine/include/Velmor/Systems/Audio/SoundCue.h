#pragma once

#include <Velmor/Math/Vector3.h>

#include <cstdint>
#include <string>

namespace Velmor
{
namespace Audio
{
struct EventDescription;
}

/// A named event parameter; the value set is minimum + (maximum - minimum) * t
struct EventParameter
{
  const char* name;
  float maximum;
  float minimum;
};

/// Position and orientation of a sound in audio space (1 unit = 120 world units across the screen)
struct Attributes3D
{
  Vector3 position{0.0f, 0.0f, 0.0f};
  Vector3 velocity{0.0f, 0.0f, 0.0f};
  Vector3 forward{0.0f, 1.0f, 0.0f};
  Vector3 up{0.0f, 0.0f, 1.0f};
};

/// The game's handle of one event path. Play modes:
///   0 a one-shot instance per play (plays overlap; the cue's own instance is untouched)
///   1 the cue's own instance, started unless the cue is already started
///   2 the cue's own instance, (re)started every time
/// A cue is resolved by the audio manager's next update; before that, Play does nothing
class SoundCue
{
public:
  explicit SoundCue(const std::string& path, bool autoPlay = false, int defaultMode = 2);
  /// Copies the settings and the resolved event, not the instance; the copy registers itself
  SoundCue(const SoundCue& other);
  SoundCue& operator=(const SoundCue&) = delete;
  /// Unregisters; a playing one-shot finishes, a looping own instance fades out (nothing else
  /// could ever stop it)
  ~SoundCue();

  void Play(int mode);
  /// Play with the current mode
  void Start();
  /// Stops and releases the own instance, with the event's fade-out when fade is true
  void Stop(bool fade);
  bool IsPlaying();

  /// Stored; applied to a started instance only while below the master volume
  void SetVolume(float volume);
  /// Stored; applied when an instance is configured for play
  void SetPitch(float pitch);
  void SetMode(int mode);
  /// Both in world units (the listener is the camera with z = 0): the audio position is
  /// (source - listener) / (2400, 2400, 400) * 20
  void SetPosition(const Vector3& listener, const Vector3& source);
  void SetParameter(const EventParameter& parameter, float t);

  const std::string& GetPath() const { return path_; }
  bool IsAutoPlay() const { return autoPlay_; }
  int GetMode() const { return playMode_; }
  int GetDefaultMode() const { return defaultMode_; }
  float GetVolume() const { return volume_; }
  float GetPitch() const { return pitch_; }
  bool IsStarted() const { return started_; }
  /// True once the audio manager has resolved the path (also when the event does not exist)
  bool IsAttached() const { return description_ != nullptr; }
  const Attributes3D& GetAttributes() const { return attributes_; }

private:
  friend class AudioManager;

  void attach(Audio::EventDescription* const* entry);
  void detach();
  std::uint32_t createInstance();
  void configure(std::uint32_t instance);

  std::string path_;
  bool autoPlay_;
  int playMode_;
  Audio::EventDescription* const* description_ = nullptr;
  std::uint32_t instance_ = 0;
  bool started_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  int defaultMode_;
  Attributes3D attributes_;
};
} // namespace Velmor
