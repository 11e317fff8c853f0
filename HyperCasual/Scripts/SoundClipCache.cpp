/*
 * Loads sound clips by name and caches them in order of recent use. Load returns a cached clip or
 * starts an asynchronous request, which ManualUpdate polls before trimming the cache from its
 * least recently requested end. _clips owns the clips and _rankedClips points at the same ones, so
 * both must change together. Clips that are referenced or loading are spared, except when the
 * whole manager is disposed.
 */
#include "HyperCasual/Scripts/SoundClipCache.h"

#include "platform/core/Log.h"

namespace Morup {

using platform::Asset;
using platform::AssetDatabase;

SoundManager::Clip::Clip(LoadRequest loadRequest, std::string name, bool /*useNativeAudio*/)
    : _loadRequest(std::move(loadRequest)), _name(std::move(name)) {}

void SoundManager::Clip::ManualUpdate(float /*deltaTime*/) {
  if (!Loading()) return;
  if (!_loadRequest || !_loadRequest->IsDone()) return;
  std::shared_ptr<Asset> asset = _loadRequest->Result();
  std::string message;
  if (!asset) {
    message = "can't load asset name=" + _name;
  } else {
    // The request is for a plain Asset, so a wrong type can be reported apart from a missing
    // asset.
    _audioClip = std::dynamic_pointer_cast<platform::AudioClip>(asset);
    if (_audioClip) return;
    message = "the asset is not AudioClip type=" + asset->TypeName();
  }
  // Stored as well as logged, because Channel::RequestPlay refuses a clip that carries an
  // exception.
  _exception = std::make_shared<const std::runtime_error>(message);
  platform::Log::Exception(*_exception);
}

void SoundManager::Clip::Dispose() {
  if (_loadRequest && _loadRequest->IsDone()) {
    if (std::shared_ptr<Asset> asset = _loadRequest->Result()) AssetDatabase::Unload(asset->Path());
  }
  _loadRequest.reset();
  // The audio clip goes too: with the database's copy dropped, its OpenAL buffer is freed.
  _audioClip.reset();
}

SoundManager::ClipManager::ClipManager(const std::string& rootPath, int cacheSize) : _cacheSize(cacheSize) {
  // Root "sounds" becomes "sounds/", so Load("hit") requests "sounds/hit"; an empty root adds no
  // slash.
  if (!rootPath.empty()) _rootPath = rootPath + "/";
}

SoundManager::ClipManager::~ClipManager() { Dispose(); }

std::shared_ptr<SoundManager::Clip> SoundManager::ClipManager::Load(const std::string& name, bool useNativeAudio) {
  if (auto it = _clips.find(name); it != _clips.end()) {
    const std::shared_ptr<Clip>& clip = it->second;
    // Splicing moves the node without invalidating its iterator, so the clip's stored ListNode
    // stays valid.
    _rankedClips.splice(_rankedClips.begin(), _rankedClips, clip->ListNode());
    return clip;
  }
  auto request = AssetDatabase::LoadAsync<Asset>(_rootPath + name);
  auto clip = std::make_shared<Clip>(std::move(request), name, useNativeAudio);
  _clips.emplace(name, clip);
  _rankedClips.push_front(clip.get());
  clip->SetListNode(_rankedClips.begin());
  return clip;
}

void SoundManager::ClipManager::ManualUpdate(float deltaTime) {
  for (Clip* clip : _rankedClips) clip->ManualUpdate(deltaTime);

  if (_rankedClips.empty()) return;
  auto node = std::prev(_rankedClips.end());
  // The size is a soft limit. With size 2 and A, B, C, D from newest to oldest, D in use: D is
  // passed over, C and B go, and A and D remain. If every clip is in use, the walk ends at the
  // front with the cache still too large.
  while (static_cast<int>(_rankedClips.size()) > _cacheSize) {
    const bool atFront = node == _rankedClips.begin();
    // Taken before Unload, which erases the node and would leave nothing to step back from.
    auto predecessor = atFront ? _rankedClips.end() : std::prev(node);
    Clip* clip = *node;
    if (clip->ReferenceCount() <= 0 && !clip->Loading()) Unload(clip);
    if (atFront) break;
    node = predecessor;
  }
}

void SoundManager::ClipManager::UnloadUnused() {
  for (auto it = _rankedClips.begin(); it != _rankedClips.end();) {
    Clip* clip = *it;
    // Advanced first, since Unload erases the element the iterator stood on.
    ++it;
    if (clip->ReferenceCount() <= 0 && !clip->Loading()) Unload(clip);
  }
}

void SoundManager::ClipManager::TryUnload(const std::string& name) {
  auto it = _clips.find(name);
  if (it == _clips.end()) return;
  Clip* clip = it->second.get();
  // The caller's reference is given back before the test, so a clip with another holder stays
  // cached.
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
  auto it = _clips.find(name);
  return it == _clips.end() ? nullptr : it->second.get();
}

std::list<std::string> SoundManager::ClipManager::RankedNames() const {
  std::list<std::string> names;
  for (const Clip* clip : _rankedClips) names.push_back(clip->Name());
  return names;
}

void SoundManager::ClipManager::Unload(Clip* clip) {
  _rankedClips.erase(clip->ListNode());
  // Holding the clip here keeps it, and the name used as the erase key, alive until Dispose has
  // run.
  std::shared_ptr<Clip> owned = std::move(_clips.at(clip->Name()));
  _clips.erase(owned->Name());
  owned->Dispose();
}

void SoundManager::ClipManager::Dispose() {
  // Ignores reference counts: a holder's pointer stays valid, but its clip loses its audio. A
  // second call finds both containers empty, so the destructor may follow an explicit Dispose.
  for (Clip* clip : _rankedClips) clip->Dispose();
  _rankedClips.clear();
  _clips.clear();
}

}  // namespace Morup
