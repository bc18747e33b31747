/*
 * Opens an OpenAL device, either a loopback device that renders stereo floats on request or the
 * default output, makes its context current and runs a pool of sources as voices. AcquireVoice
 * hands out a free voice, creates sources up to the limit, then steals the oldest by serial
 * (sample voices before streams); ReleaseVoice returns a voice to the pool. Samples get one whole
 * buffer each through CreateBuffer, while streams cycle buffers through NewBuffer, Queue and
 * UnqueueProcessed. Each call after Open depends on context_: without it, calls do nothing and
 * queries report zero or stopped. Most OpenAL errors are cleared with alGetError, not reported.
 */
#include "OpenALDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>

namespace Velmor::Audio
{
namespace
{
// The header stores the device as void*, so each ALC call casts it back here.
ALCdevice* asDevice(void* device)
{
  return static_cast<ALCdevice*>(device);
}

// OpenAL Soft's own default for the number of sources
constexpr int kDefaultVoiceLimit = 256;
} // namespace

OpenALDevice::~OpenALDevice()
{
  // close checks each handle, so it also copes with a device that never opened.
  close();
}

bool OpenALDevice::Open(const AudioOutput& output)
{
  // With no output wanted, context_ stays null and every voice call becomes a no-op.
  if (output.device == AudioOutput::Device::None)
    return false;

  std::vector<ALCint> attributes;
  if (output.device == AudioOutput::Device::Loopback)
  {
    // The attributes fix what Render produces: interleaved stereo floats at output.sampleRate,
    // with HRTF off.
    device_ = alcLoopbackOpenDeviceSOFT(nullptr);
    loopback_ = true;
    attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                  ALC_FREQUENCY, output.sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                  // What was mixed is what comes out: no limiter on the rendered floats
                  ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE};
  }
  else
  {
    // No sound card: no device, and a silent layer
    device_ = alcOpenDevice(nullptr);
  }
  if (!device_)
    return false;
  // The attribute list is zero-terminated; for the default device it holds only the terminator, so
  // that context takes the device's defaults.
  attributes.push_back(0);

  ALCcontext* context = alcCreateContext(asDevice(device_), attributes.data());
  // On failure the device is closed and device_ cleared, so IsOpen stays false and close has
  // nothing left to release.
  if (!context || !alcMakeContextCurrent(context))
  {
    if (context)
      alcDestroyContext(context);
    alcCloseDevice(asDevice(device_));
    device_ = nullptr;
    AudioCheck(AudioResult::DeviceFailed, "no context");
    return false;
  }
  context_ = context;

  ALCint rate = 0, mono = 0, stereo = 0;
  alcGetIntegerv(asDevice(device_), ALC_FREQUENCY, 1, &rate);
  alcGetIntegerv(asDevice(device_), ALC_MONO_SOURCES, 1, &mono);
  alcGetIntegerv(asDevice(device_), ALC_STEREO_SOURCES, 1, &stereo);
  sampleRate_ = rate > 0 ? rate : output.sampleRate;
  // The limit is mono plus stereo sources; when the device reports neither, 256 is used, and
  // AcquireVoice lowers it if alGenSources fails sooner.
  voiceLimit_ = mono + stereo > 0 ? mono + stereo : kDefaultVoiceLimit;
  // filters_ gates every EFX call in Apply and ReleaseVoice.
  filters_ = alcIsExtensionPresent(asDevice(device_), "ALC_EXT_EFX") == ALC_TRUE;

  // World units map to audio units in the layer; distances fall off linearly and stop at the
  // maximum; nothing moves fast enough in an arena for Doppler to be anything but a wobble
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  alDopplerFactor(0.0f);
  // The listener stays at the origin facing -Z with +Y up; Apply marks each source relative, so
  // positions passed in are listener-relative.
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  const ALfloat orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  alListenerfv(AL_ORIENTATION, orientation);
  // Clears errors left by setup, so the checks in AcquireVoice and CreateBuffer see only their
  // own.
  alGetError();
  return true;
}

void OpenALDevice::close()
{
  if (context_)
  {
    // Sources and filters belong to the context, so they are deleted before it is destroyed.
    for (Voice& voice : voices_)
    {
      alSourceStop(voice.source);
      alSourcei(voice.source, AL_BUFFER, 0);
      alDeleteSources(1, &voice.source);
      if (voice.filter)
        alDeleteFilters(1, &voice.filter);
    }
    voices_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    context_ = nullptr;
  }
  if (device_)
    alcCloseDevice(asDevice(device_));
  device_ = nullptr;
}

void OpenALDevice::Render(float* stereo, int frames)
{
  // Only a loopback device is rendered on demand. renderedFrames_ counts frames handed out: two
  // calls of 512 give 1024.
  if (!loopback_ || !context_ || frames <= 0)
    return;
  alcRenderSamplesSOFT(asDevice(device_), stereo, frames);
  renderedFrames_ += frames;
}

void OpenALDevice::SetMasterGain(float gain)
{
  if (context_)
    alListenerf(AL_GAIN, std::max(gain, 0.0f));
}

int OpenALDevice::AcquireVoice(InstanceId owner, bool stream, InstanceId& stolen)
{
  // owner 0 marks a free voice, and stolen stays 0 unless a voice is taken from someone.
  stolen = 0;
  if (!context_)
    return -1;
  int chosen = -1;
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].owner == 0)
    {
      chosen = static_cast<int>(i);
      break;
    }
  // Without a free voice, a new source is created while the pool is under voiceLimit_.
  if (chosen < 0 && static_cast<int>(voices_.size()) < voiceLimit_)
  {
    Voice voice;
    alGetError();
    alGenSources(1, &voice.source);
    if (alGetError() == AL_NO_ERROR)
    {
      voices_.push_back(voice);
      chosen = static_cast<int>(voices_.size()) - 1;
    }
    else
    {
      // The device holds fewer sources than it claimed: that is the limit then
      voiceLimit_ = static_cast<int>(voices_.size());
    }
  }
  // Pass 0 looks only at sample voices and pass 1 at all of them, so a stream is taken only when
  // every voice streams. The lowest serial is the oldest: with serials 5 (stream), 7 and 9, pass 0
  // picks 7. An empty pool leaves chosen at -1.
  if (chosen < 0)
  {
    // Music keeps playing through a burst of effects: steal the oldest sample voice first
    for (int pass = 0; pass < 2 && chosen < 0; ++pass)
    {
      std::uint64_t oldest = UINT64_MAX;
      for (std::size_t i = 0; i < voices_.size(); ++i)
        if ((pass == 1 || !voices_[i].stream) && voices_[i].serial < oldest)
        {
          oldest = voices_[i].serial;
          chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0)
      return -1;
    // The old owner is reported so the caller can drop that instance's voice; ReleaseVoice stops
    // and clears the source before it is reused.
    stolen = voices_[static_cast<std::size_t>(chosen)].owner;
    ReleaseVoice(chosen);
  }
  Voice& voice = voices_[static_cast<std::size_t>(chosen)];
  voice.owner = owner;
  voice.stream = stream;
  // Serials grow with every acquisition, so a restarted instance counts as newest.
  voice.serial = nextSerial_++;
  return chosen;
}

void OpenALDevice::ReleaseVoice(int index)
{
  if (!context_ || index < 0)
    return;
  // index must come from AcquireVoice; it is not checked against the pool size. The filter object
  // stays on the voice for reuse and is only detached.
  Voice& voice = voices_[static_cast<std::size_t>(index)];
  alSourceStop(voice.source);
  alSourcei(voice.source, AL_BUFFER, 0);
  alSourcei(voice.source, AL_LOOPING, AL_FALSE);
  if (filters_)
    alSourcei(voice.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
  voice.owner = 0;
  voice.stream = false;
  alGetError();
}

unsigned OpenALDevice::CreateBuffer(const DecodedSample& sample)
{
  if (!context_)
    return 0;
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  // Two channels map to stereo16 and any other count to mono16. The size is in bytes: 44100 stereo
  // frames give 88200 samples, which is 176400 bytes.
  alBufferData(buffer, sample.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sample.pcm.data(),
               static_cast<ALsizei>(sample.pcm.size() * sizeof(std::int16_t)), sample.rate);
  if (alGetError() != AL_NO_ERROR)
  {
    // 0 is OpenAL's null buffer, so it doubles as the failure value.
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

unsigned OpenALDevice::NewBuffer()
{
  if (!context_)
    return 0;
  ALuint buffer = 0;
  // The buffer starts empty; Queue supplies its data later.
  alGenBuffers(1, &buffer);
  alGetError();
  return buffer;
}

void OpenALDevice::DeleteBuffer(unsigned buffer)
{
  if (context_ && buffer)
    alDeleteBuffers(1, &buffer);
}

void OpenALDevice::Apply(int index, const VoiceParams& params)
{
  if (!context_ || index < 0)
    return;
  Voice& voice = voices_[static_cast<std::size_t>(index)];
  const ALuint source = voice.source;
  alSourcef(source, AL_GAIN, std::max(params.gain, 0.0f));
  alSourcef(source, AL_PITCH, std::clamp(params.pitch, 0.01f, 8.0f));
  // Positions are already relative to the listener
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  // With the linear clamped model and rolloff 1, gain falls from 1 at referenceDistance to 0 at
  // maxDistance: with 1 and 2, a source 1.5 units away plays at half gain.
  if (params.positional)
  {
    alSource3f(source, AL_POSITION, params.position.x, params.position.y, params.position.z);
    alSourcef(source, AL_REFERENCE_DISTANCE, params.referenceDistance);
    alSourcef(source, AL_MAX_DISTANCE, params.maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
  }
  else
  {
    // A non-positional voice sits on the listener with rolloff 0, so distance never lowers it.
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  }
  if (filters_)
  {
    if (params.lowpassGainHF < 1.0f)
    {
      // The filter is created on first use and kept. LOWPASS_GAIN stays at 1, so only the high
      // frequencies are cut.
      if (!voice.filter)
      {
        alGenFilters(1, &voice.filter);
        alFilteri(voice.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
      }
      alFilterf(voice.filter, AL_LOWPASS_GAIN, 1.0f);
      alFilterf(voice.filter, AL_LOWPASS_GAINHF, std::clamp(params.lowpassGainHF, 0.0f, 1.0f));
      alSourcei(source, AL_DIRECT_FILTER, static_cast<ALint>(voice.filter));
    }
    else
    {
      alSourcei(source, AL_DIRECT_FILTER, AL_FILTER_NULL);
    }
  }
  alGetError();
}

void OpenALDevice::PlayBuffer(int index, unsigned buffer, bool loop)
{
  if (!context_ || index < 0)
    return;
  const ALuint source = voices_[static_cast<std::size_t>(index)].source;
  // Stopping first lets a playing voice take a new buffer and start again from its beginning.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(source);
  alGetError();
}

int OpenALDevice::UnqueueProcessed(int index, unsigned* buffers, int max)
{
  if (!context_ || index < 0)
    return 0;
  const ALuint source = voices_[static_cast<std::size_t>(index)].source;
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  // The count is capped at max, so the caller's array of max names is never overrun; the return
  // value says how many were written.
  processed = std::min(processed, max);
  if (processed > 0)
    alSourceUnqueueBuffers(source, processed, buffers);
  alGetError();
  return processed;
}

void OpenALDevice::Queue(int index, unsigned buffer, const std::int16_t* pcm, std::int64_t frames,
                         int channels, int rate)
{
  if (!context_ || index < 0)
    return;
  const ALuint source = voices_[static_cast<std::size_t>(index)].source;
  // Byte size is frames × channels × 2. The buffer must not be queued already: use one from
  // UnqueueProcessed or NewBuffer.
  alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm,
               static_cast<ALsizei>(frames * channels * static_cast<std::int64_t>(sizeof(std::int16_t))),
               rate);
  alSourceQueueBuffers(source, 1, &buffer);
  alGetError();
}

int OpenALDevice::QueuedBuffers(int index) const
{
  if (!context_ || index < 0)
    return 0;
  ALint queued = 0;
  alGetSourcei(voices_[static_cast<std::size_t>(index)].source, AL_BUFFERS_QUEUED, &queued);
  return queued;
}

bool OpenALDevice::IsStopped(int index) const
{
  if (!context_ || index < 0)
    return true;
  ALint state = AL_STOPPED;
  alGetSourcei(voices_[static_cast<std::size_t>(index)].source, AL_SOURCE_STATE, &state);
  // AL_INITIAL counts as stopped, so a voice that was never played also reads as ended.
  return state == AL_STOPPED || state == AL_INITIAL;
}

void OpenALDevice::Resume(int index)
{
  if (context_ && index >= 0)
    alSourcePlay(voices_[static_cast<std::size_t>(index)].source);
}
} // namespace Velmor::Audio
