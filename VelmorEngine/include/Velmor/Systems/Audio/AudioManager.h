#pragma once

// The event audio layer: banks listed by "Assets/Audio/<GUID listing>", events addressed by path
// ("event:/..."), played through SoundCue handles. Runs on OpenAL Soft; without an audio device it
// runs silent and keeps everything the game can observe (modes, IsPlaying, volumes).

#include <Velmor/Systems/Audio/AudioResult.h>
#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Velmor
{
namespace Audio
{
class EventSystem;
}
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

class AudioManager : public System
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

  void Register(SoundCue* cue);
  void Unregister(SoundCue* cue);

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

  static AudioManager* Instance;

private:
  friend class SoundCue;

  Audio::EventSystem& system() { return *system_; }
  void onFocusChanged(void* sender, WindowFocusArgs* args);

  float masterVolume_ = 1.0f;
  float savedVolume_ = 1.0f;
  std::unique_ptr<Audio::EventSystem> system_;
  // Node-based, so an entry's address stays put while cues point at it
  std::unordered_map<std::string, Audio::EventDescription*> descriptions_;
  std::vector<SoundCue*> pending_;
  std::unordered_map<std::string, std::unique_ptr<SoundCue>> named_;
  // Every registered cue, so none is left pointing into a destroyed manager
  std::unordered_set<SoundCue*> cues_;
  bool focusConnected_ = false;
};
} // namespace Velmor
