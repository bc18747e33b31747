#pragma once

// Our stand-in for an event-audio runtime: loaded banks, the path -> GUID strings, event
// descriptions and their instances. Instances are addressed by id, so a stale id is a reported
// error instead of a dangling pointer. Main thread only; OpenAL mixes on its own thread.

#include "EventDescription.h"
#include "OpenALDevice.h"

#include <Velmor/Systems/Audio/AudioManager.h>
#include <Velmor/Systems/Audio/SoundCue.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmor::Audio
{
/// Numbered as the game reads them: 3 means the instance has ended
enum class PlaybackState
{
  Playing = 0,
  Sustaining = 1,
  Starting = 2,
  Stopped = 3,
  Stopping = 4
};

enum class StopMode
{
  AllowFadeOut = 0,
  Immediate = 1
};

/// World units per audio unit across the screen (the cues' mapping: 2400 world units -> 20)
constexpr float kWorldUnitsPerAudioUnit = 120.0f;
/// The listener hovers this far in front of the arena's plane, so a sound just beside the camera
/// pans gently instead of jumping hard to one side
constexpr float kListenerHeight = 5.0f;

class EventSystem
{
public:
  explicit EventSystem(const AudioOutput& output);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  bool HasDevice() const { return device_.IsOpen(); }
  void Render(float* stereo, int frames) { device_.Render(stereo, frames); }
  /// Seconds, from the output's clock
  double Now() const;

  AudioResult LoadBankFile(const std::string& file);
  const std::vector<std::string>& GetBankList() const { return bankFiles_; }
  AudioResult LookupID(const std::string& path, std::string& guid) const;
  /// Also loads the event's sample data the first time
  AudioResult GetEventByID(const std::string& guid, EventDescription*& description);

  InstanceId CreateInstance(EventDescription* description);
  /// Starts, or restarts a playing instance from the beginning
  AudioResult Start(InstanceId id);
  AudioResult Stop(InstanceId id, StopMode mode);
  /// The instance is destroyed once it has ended; its id is invalid from then on
  AudioResult Release(InstanceId id);
  AudioResult SetVolume(InstanceId id, float volume);
  AudioResult SetPitch(InstanceId id, float pitch);
  AudioResult Set3DAttributes(InstanceId id, const Attributes3D& attributes);
  AudioResult Get3DAttributes(InstanceId id, Attributes3D& attributes) const;
  AudioResult SetParameter(InstanceId id, const std::string& name, float value);
  AudioResult GetParameterValues(InstanceId id, std::vector<float>& values) const;
  AudioResult SetParameterValues(InstanceId id, const std::vector<float>& values);
  AudioResult GetPlaybackState(InstanceId id, PlaybackState& state) const;
  bool IsValid(InstanceId id) const { return instances_.count(id) != 0; }

  void SetMasterVolume(float volume) { device_.SetMasterGain(volume); }
  /// Stops and destroys every instance
  void ReleaseAll();
  /// Streams, fades, ends of playback, destruction of released instances
  void Update();

private:
  struct Sample
  {
    unsigned buffer = 0;
    double duration = 0.0;
    bool ok = false;
  };
  struct Stream;
  struct Instance;
  struct Derived
  {
    float volume = 1.0f;
    float pitch = 1.0f;
    float lowpassGainHF = 1.0f;
    int section = 0;
  };

  Instance* find(InstanceId id) const;
  AudioResult invalid(InstanceId id) const;
  void loadSampleData(EventDescription& description);
  Derived derive(const Instance& instance) const;
  void applyVoice(Instance& instance);
  void startPlayback(Instance& instance);
  void stopPlayback(Instance& instance);
  void destroy(InstanceId id);
  bool openSection(Instance& instance, int section, std::int64_t position);
  bool fillBuffer(Instance& instance, unsigned buffer);
  /// Returns true when the stream has played out
  bool serviceStream(Instance& instance);

  AudioOutput output_;
  OpenALDevice device_;
  std::chrono::steady_clock::time_point started_;
  std::mt19937 random_;
  std::vector<std::unique_ptr<Bank>> banks_;
  std::vector<std::string> bankFiles_;
  std::unordered_map<std::string, std::string> strings_;
  std::unordered_map<std::string, EventDescription*> eventsByGuid_;
  std::unordered_map<std::string, Sample> samples_;
  std::unordered_map<InstanceId, std::unique_ptr<Instance>> instances_;
};
} // namespace Velmor::Audio
