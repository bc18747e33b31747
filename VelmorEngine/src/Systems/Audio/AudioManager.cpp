#include <Velmor/Systems/Audio/AudioManager.h>

#include "EventSystem.h"

#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <fstream>

namespace Velmor
{
AudioManager* AudioManager::Instance = nullptr;

namespace
{
const std::string kAudioFolder = "Assets/Audio/";
const std::string kBankFolder = "Assets/Audio/Desktop/";
const std::string kStringsBank = "Master Bank.strings";

// The listing may come from Windows
void trimLineEnd(std::string& line)
{
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
    line.pop_back();
}
} // namespace

AudioManager::AudioManager(const std::string& guidFile, const AudioOutput& output)
{
  const std::string listingPath = kAudioFolder + guidFile;
  std::ifstream listing(listingPath);
  Assert(listing.is_open(), "Error opening GUID file.\n%s", listingPath);

  Instance = this;
  system_ = std::make_unique<Audio::EventSystem>(output);

  // Every "bank:/Name" line names a bank; the strings bank goes last, once, so every event of
  // every bank is there when paths are looked up
  std::string line;
  while (std::getline(listing, line))
  {
    trimLineEnd(line);
    const auto at = line.find("bank:/");
    if (at == std::string::npos)
      continue;
    const std::string name = line.substr(at + 6);
    if (name == kStringsBank)
      continue;
    system_->LoadBankFile(kBankFolder + name + ".bank");
  }
  system_->LoadBankFile(kBankFolder + kStringsBank + ".bank");
  system_->SetMasterVolume(masterVolume_);

  if (WindowManager::Instance)
  {
    WindowManager::Instance->Connect(WM_FOCUS_CHANGED, this, &AudioManager::onFocusChanged);
    focusConnected_ = true;
  }
}

AudioManager::~AudioManager()
{
  if (focusConnected_ && WindowManager::Instance)
    WindowManager::Instance->Disconnect(WM_FOCUS_CHANGED, this, &AudioManager::onFocusChanged);
  named_.clear();
  system_->ReleaseAll();
  // Cues outliving the manager go back to detached and silent
  for (SoundCue* cue : cues_)
    cue->detach();
  cues_.clear();
  pending_.clear();
  descriptions_.clear();
  system_.reset();
  if (Instance == this)
    Instance = nullptr;
}

void AudioManager::SetVolume(float volume)
{
  masterVolume_ = volume;
  system_->SetMasterVolume(volume);
  system_->Update();
}

bool AudioManager::IsPlaying(const std::string& path)
{
  auto found = named_.find(path);
  return found != named_.end() && found->second->IsPlaying();
}

void AudioManager::Play(const std::string& path, int mode)
{
  auto found = named_.find(path);
  if (found == named_.end())
    named_.emplace(path, std::make_unique<SoundCue>(path, true, mode));
  else
    found->second->Play(mode);
}

void AudioManager::Stop(const std::string& path, bool fade)
{
  auto found = named_.find(path);
  if (found != named_.end())
    found->second->Stop(fade);
}

void AudioManager::Register(SoundCue* cue)
{
  cues_.insert(cue);
  auto found = descriptions_.find(cue->GetPath());
  if (found != descriptions_.end())
    cue->attach(&found->second);
  else
    pending_.push_back(cue);
}

void AudioManager::Unregister(SoundCue* cue)
{
  cues_.erase(cue);
  pending_.erase(std::remove(pending_.begin(), pending_.end(), cue), pending_.end());
}

void AudioManager::OnUpdate()
{
  std::vector<SoundCue*> pending;
  pending.swap(pending_);
  for (SoundCue* cue : pending)
  {
    auto [entry, added] = descriptions_.try_emplace(cue->GetPath(), nullptr);
    if (added)
    {
      // A path that does not resolve is cached as nothing: reported once, silent afterwards
      std::string guid;
      if (system_->LookupID(cue->GetPath(), guid) == AudioResult::Ok)
        system_->GetEventByID(guid, entry->second);
    }
    cue->attach(&entry->second);
  }
  system_->Update();
}

void AudioManager::OnFocusChanged(bool focused)
{
  if (!focused)
  {
    savedVolume_ = masterVolume_;
    SetVolume(0.0f);
  }
  else
  {
    SetVolume(savedVolume_);
  }
}

void AudioManager::onFocusChanged(void*, WindowFocusArgs* args)
{
  OnFocusChanged(args->focused);
}

bool AudioManager::HasDevice() const
{
  return system_->HasDevice();
}

void AudioManager::RenderSamples(float* stereo, int frames)
{
  system_->Render(stereo, frames);
}

std::vector<std::string> AudioManager::GetBankList() const
{
  return system_->GetBankList();
}
} // namespace Velmor
