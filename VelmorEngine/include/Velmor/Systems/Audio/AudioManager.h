#pragma once

// The event audio layer: banks listed by "Assets/Audio/<GUID listing>", events addressed by path
// ("event:/..."), played through SoundCue handles. Runs on OpenAL Soft; without an audio device it
// runs silent and keeps everything the game can observe (modes, IsPlaying, volumes).

#include <Velmor/Systems/Audio/AudioResult.h>
#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmor
{
namespace Audio
{
class EventSystem;
struct EventDescription;
} // namespace Audio
struct WindowFocusArgs;

/// Where the mix goes
struct AudioOutput
{
  enum class Device
  {
    Default,  // the system's default device; silent when there is none
    Loopback, // rendered on request with RenderSamples (tests, capture tools)
    None      // silent
  };
  Device device = Device::Default;
  /// Loopback only
  int sampleRate = 48000;
  /// Seconds; replaces the layer's clock (fades, silent playback). Defaults to the rendered time
  /// for loopback and a steady clock otherwise
  std::function<double()> clock;
};

/// Also the sound backend of every cue while it exists
class AudioManager : public System, public SoundBackend
{
public:
  /// Loads every bank named in "Assets/Audio/" + guidFile, then "Master Bank.strings.bank"
  explicit AudioManager(const std::string& guidFile, const AudioOutput& output = {});
  ~AudioManager() override;

  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  float GetVolume() const { return masterVolume_; }
  /// The master volume: scales everything that plays
  void SetVolume(float volume);

  /// Named cues, played by path (the pages use these)
  bool IsPlaying(const std::string& path);
  void Play(const std::string& path, int mode);
  void Stop(const std::string& path, bool fade);

  /// Resolves the cues waiting for their event, then advances playback (streams, fades, ends)
  void OnUpdate() override;

  /// The window's focus changed (its WM_FOCUS_CHANGED): mutes on loss, and restores on gain the
  /// volume there was when focus was lost
  void OnFocusChanged(bool focused);

  /// False when running silent
  bool HasDevice() const;
  /// Mixes the next frames into interleaved stereo floats (loopback output only)
  void RenderSamples(float* stereo, int frames);
  /// Bank files loaded, in load order
  std::vector<std::string> GetBankList() const;

  /// A cue whose path is known attaches at once, any other at the next update
  void Register(SoundCue& cue) override;
  void Unregister(SoundCue& cue) override;
  void PlayOneShot(SoundCue& cue) override;
  void PlayOwn(SoundCue& cue) override;
  bool StopOwn(SoundCue& cue, bool fade) override;
  OwnInstance GetOwnInstance(SoundCue& cue) override;
  void ApplyVolume(SoundCue& cue) override;
  void ApplyAttributes(SoundCue& cue) override;
  void SetParameter(SoundCue& cue, const char* name, float value) override;

  static AudioManager* Instance;

private:
  /// A cue's event (resolved to nothing when the path is unknown) and its own instance
  struct CueBinding
  {
    // Points into descriptions_, whose nodes stay put
    Audio::EventDescription* const* event = nullptr;
    std::uint32_t instance = 0;
  };

  void attach(SoundCue& cue, CueBinding& binding, Audio::EventDescription* const* event);
  std::uint32_t createInstance(const SoundCue& cue, Audio::EventDescription* event);
  /// Gives an instance about to play the cue's volume and pitch
  void configure(const SoundCue& cue, std::uint32_t instance);
  /// Null for a cue that is not registered
  CueBinding* binding(SoundCue& cue);
  /// The cue's own instance, or 0
  std::uint32_t ownInstance(SoundCue& cue);
  void onFocusChanged(void* sender, WindowFocusArgs* args);

  float masterVolume_ = 1.0f;
  float savedVolume_ = 1.0f;
  std::unique_ptr<Audio::EventSystem> system_;
  // Node-based, so an entry's address stays put while cues point at it
  std::unordered_map<std::string, Audio::EventDescription*> descriptions_;
  std::vector<SoundCue*> pending_;
  std::unordered_map<std::string, std::unique_ptr<SoundCue>> named_;
  // Every registered cue, so none is left attached to a destroyed manager
  std::unordered_map<SoundCue*, CueBinding> cues_;
  bool focusConnected_ = false;
};
} // namespace Velmor
