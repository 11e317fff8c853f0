#include "HyperCasual/Scripts/SoundClipCache.h"

#include "platform/core/Log.h"

namespace Morup {

using platform::Asset;
using platform::AssetDatabase;

SoundManager::Clip::Clip(LoadRequest loadRequest, std::string name, bool useNativeAudio)
    : loadRequest_(std::move(loadRequest)), useNativeAudio_(useNativeAudio), name_(std::move(name)) {}

void SoundManager::Clip::ManualUpdate(float /*deltaTime*/) {
  if (!Loading()) return;
  if (!loadRequest_ || !loadRequest_->IsDone()) return;
  std::shared_ptr<Asset> asset = loadRequest_->Result();
  std::string message;
  if (!asset) {
    message = "can't load asset name=" + name_;
  } else {
    audioClip_ = std::dynamic_pointer_cast<platform::AudioClip>(asset);
    if (audioClip_) return;
    message = "the asset is not AudioClip type=" + asset->TypeName();
  }
  exception_ = std::make_shared<const std::runtime_error>(message);
  platform::Log::Exception(*exception_);
}

void SoundManager::Clip::Dispose() {
  if (loadRequest_ && loadRequest_->IsDone()) {
    if (std::shared_ptr<Asset> asset = loadRequest_->Result()) AssetDatabase::Unload(asset->Path());
  }
  loadRequest_.reset();
  // The audio clip goes too: with the database's copy dropped, its OpenAL buffer is freed.
  audioClip_.reset();
}

SoundManager::ClipManager::ClipManager(const std::string& rootPath, int cacheSize) : cacheSize_(cacheSize) {
  if (!rootPath.empty()) rootPath_ = rootPath + "/";
}

SoundManager::ClipManager::~ClipManager() { Dispose(); }

std::shared_ptr<SoundManager::Clip> SoundManager::ClipManager::Load(const std::string& name, bool useNativeAudio) {
  if (auto it = clips_.find(name); it != clips_.end()) {
    const std::shared_ptr<Clip>& clip = it->second;
    rankedClips_.splice(rankedClips_.begin(), rankedClips_, clip->ListNode());
    return clip;
  }
  auto request = AssetDatabase::LoadAsync<Asset>(rootPath_ + name);
  auto clip = std::make_shared<Clip>(std::move(request), name, useNativeAudio);
  clips_.emplace(name, clip);
  rankedClips_.push_front(clip.get());
  clip->SetListNode(rankedClips_.begin());
  return clip;
}

void SoundManager::ClipManager::ManualUpdate(float deltaTime) {
  for (Clip* clip : rankedClips_) clip->ManualUpdate(deltaTime);

  if (rankedClips_.empty()) return;
  auto node = std::prev(rankedClips_.end());
  while (static_cast<int>(rankedClips_.size()) > cacheSize_) {
    const bool atFront = node == rankedClips_.begin();
    auto predecessor = atFront ? rankedClips_.end() : std::prev(node);
    Clip* clip = *node;
    if (clip->ReferenceCount() <= 0 && !clip->Loading()) Unload(clip);
    if (atFront) break;
    node = predecessor;
  }
}

void SoundManager::ClipManager::UnloadUnused() {
  for (auto it = rankedClips_.begin(); it != rankedClips_.end();) {
    Clip* clip = *it;
    ++it;
    if (clip->ReferenceCount() <= 0 && !clip->Loading()) Unload(clip);
  }
}

void SoundManager::ClipManager::TryUnload(const std::string& name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) return;
  Clip* clip = it->second.get();
  clip->Release();
  if (clip->ReferenceCount() <= 0 && !clip->Loading()) Unload(clip);
}

bool SoundManager::ClipManager::IsLoading(const std::string& name) const {
  const Clip* clip = Find(name);
  return clip && clip->Loading();
}

float SoundManager::ClipManager::GetClipLength(const std::string& name) const {
  const Clip* clip = Find(name);
  return clip ? clip->Length() : 0.0f;
}

SoundManager::Clip* SoundManager::ClipManager::Find(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}

std::list<std::string> SoundManager::ClipManager::RankedNames() const {
  std::list<std::string> names;
  for (const Clip* clip : rankedClips_) names.push_back(clip->Name());
  return names;
}

void SoundManager::ClipManager::Unload(Clip* clip) {
  rankedClips_.erase(clip->ListNode());
  std::shared_ptr<Clip> owned = std::move(clips_.at(clip->Name()));
  clips_.erase(owned->Name());
  owned->Dispose();
}

void SoundManager::ClipManager::Dispose() {
  for (Clip* clip : rankedClips_) clip->Dispose();
  rankedClips_.clear();
  clips_.clear();
}

}  // namespace Morup
