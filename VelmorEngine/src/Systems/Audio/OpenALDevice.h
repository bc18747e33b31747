#pragma once

// The OpenAL Soft side of the audio layer: the device and context, a pool of voices (sources)
// sized to the device's source limit, sample buffers and the low-pass filters. Everything else in
// the layer talks to OpenAL only through this class

#include "EventDescription.h"
#include "SampleFile.h"

#include <Velmor/Math/Vector3.h>
#include <Velmor/Systems/Audio/AudioManager.h>

#include <cstdint>
#include <vector>

namespace Velmor::Audio
{
/// What a voice plays like, recomputed whenever an instance changes
struct VoiceParams
{
  float gain = 1.0f;
  float pitch = 1.0f;
  bool positional = false;
  Vector3 position; // listener-relative, in audio units
  float referenceDistance = 1.0f;
  float maxDistance = 2.0f;
  float lowpassGainHF = 1.0f; // 1: no filtering
};

class OpenALDevice
{
public:
  struct Voice
  {
    unsigned source = 0;
    unsigned filter = 0;
    InstanceId owner = 0;
    std::uint64_t serial = 0; // start order, for stealing the oldest
    bool stream = false;
  };

  OpenALDevice() = default;
  ~OpenALDevice();
  OpenALDevice(const OpenALDevice&) = delete;
  OpenALDevice& operator=(const OpenALDevice&) = delete;

  /// False when there is no device to play on; the layer then runs silent
  bool Open(const AudioOutput& output);
  bool IsOpen() const { return context_ != nullptr; }
  bool IsLoopback() const { return loopback_; }
  int SampleRate() const { return sampleRate_; }
  std::int64_t RenderedFrames() const { return renderedFrames_; }
  void Render(float* stereo, int frames);

  void SetMasterGain(float gain);
  int VoiceLimit() const { return voiceLimit_; }

  /// A free voice for owner; when every voice is busy the oldest is taken (an oldest sample voice
  /// before any music stream) and its previous owner reported in `stolen`. -1 if none at all
  int AcquireVoice(InstanceId owner, bool stream, InstanceId& stolen);
  /// Stops the voice and clears its buffers and filter
  void ReleaseVoice(int voice);
  const Voice& GetVoice(int voice) const { return voices_[static_cast<std::size_t>(voice)]; }

  unsigned CreateBuffer(const DecodedSample& sample);
  /// An empty buffer, for a stream to fill
  unsigned NewBuffer();
  void DeleteBuffer(unsigned buffer);

  void Apply(int voice, const VoiceParams& params);
  void PlayBuffer(int voice, unsigned buffer, bool loop);
  /// Streams: buffers handed back by the voice, ready to be refilled
  int UnqueueProcessed(int voice, unsigned* buffers, int max);
  void Queue(int voice, unsigned buffer, const std::int16_t* pcm, std::int64_t frames, int channels,
             int rate);
  int QueuedBuffers(int voice) const;
  bool IsStopped(int voice) const;
  void Resume(int voice);

private:
  void close();

  void* device_ = nullptr;
  void* context_ = nullptr;
  bool loopback_ = false;
  bool filters_ = false;
  int sampleRate_ = 0;
  std::int64_t renderedFrames_ = 0;
  int voiceLimit_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::vector<Voice> voices_;
};
} // namespace Velmor::Audio
