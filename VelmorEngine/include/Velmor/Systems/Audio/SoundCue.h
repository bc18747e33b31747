#pragma once

// Sound cues: the game's handles of event paths, with their settings. Playback goes through a sound
// backend, which the desktop's AudioManager installs while it exists; without one every call is
// accepted and nothing sounds, so the game's rules run headless with their sounds in place

#include <Velmor/Math/Vector3.h>

#include <string>

namespace Velmor
{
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

class SoundCue;

/// Plays cues. A cue registers with the installed backend when it is made; the backend resolves
/// the cue's path (at once or later) and then attaches it, and from then on keeps the cue's own
/// instance, the one that modes 1 and 2 play, stop and adjust
class SoundBackend
{
public:
  /// What became of a cue's own instance
  enum class OwnInstance
  {
    None,    // it has none (never made, or stopped and released)
    Ended,   // it played out or was stopped
    Sounding // starting, playing or fading out
  };

  virtual ~SoundBackend() = default;

  virtual void Register(SoundCue& cue) = 0;
  /// The cue is going away: a playing one-shot finishes, a looping own instance fades out (nothing
  /// else could ever stop it)
  virtual void Unregister(SoundCue& cue) = 0;

  /// Starts a one-shot with the cue's settings, placed and parametrised like its own instance
  virtual void PlayOneShot(SoundCue& cue) = 0;
  /// (Re)starts the cue's own instance, made first if it has none
  virtual void PlayOwn(SoundCue& cue) = 0;
  /// Stops and releases the cue's own instance, with the event's fade-out when fade is true; false
  /// when it had none
  virtual bool StopOwn(SoundCue& cue, bool fade) = 0;
  virtual OwnInstance GetOwnInstance(SoundCue& cue) = 0;
  /// The volume of a started cue changed
  virtual void ApplyVolume(SoundCue& cue) = 0;
  /// The cue's 3D attributes changed
  virtual void ApplyAttributes(SoundCue& cue) = 0;
  virtual void SetParameter(SoundCue& cue, const char* name, float value) = 0;

protected:
  /// The cue's path is resolved (to an event or to nothing): it goes back to its default mode, and an
  /// auto-play cue starts
  static void Attach(SoundCue& cue);
  /// The backend is going away: the cue is unresolved and not started
  static void Detach(SoundCue& cue);
};

/// The game's handle of one event path. Play modes:
///   0 a one-shot instance per play (plays overlap; the cue's own instance is untouched)
///   1 the cue's own instance, started unless the cue is already started
///   2 the cue's own instance, (re)started every time
/// A cue is resolved by the backend (the audio manager's next update); before that, Play does nothing
class SoundCue
{
public:
  explicit SoundCue(const std::string& path, bool autoPlay = false, int defaultMode = 2);
  /// Copies the settings, not the position or the playback; the copy registers itself
  SoundCue(const SoundCue& other);
  SoundCue& operator=(const SoundCue&) = delete;
  /// Unregisters; a playing one-shot finishes, a looping own instance fades out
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
  /// True once the backend has resolved the path (also when the event does not exist)
  bool IsAttached() const { return attached_; }
  const Attributes3D& GetAttributes() const { return attributes_; }

  /// The backend every cue plays through (null: none). Cues register with the one installed when
  /// they are made
  static void SetBackend(SoundBackend* backend);
  static SoundBackend* GetBackend();

private:
  friend class SoundBackend;

  std::string path_;
  bool autoPlay_;
  int playMode_;
  bool attached_ = false;
  bool started_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  int defaultMode_;
  Attributes3D attributes_;
};
} // namespace Velmor
