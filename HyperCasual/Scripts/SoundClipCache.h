#pragma once
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "HyperCasual/Scripts/SoundManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioClip.h"

namespace Morup {

// One named clip of the cache: its asynchronous load, then its audio clip or its load error, the
// number of holders and its place in the recency list.
//
// Loading (neither audio clip nor error yet) → Loaded or Failed (logged once) → unloaded by the cache.
class SoundManager::Clip {
 public:
  using LoadRequest = std::shared_ptr<platform::AsyncLoad<platform::Asset>>;
  using Node = std::list<Clip*>::iterator;

  // useNativeAudio asks for the mobile builds' native-audio path; desktop and browser play every
  // clip through the audio device, so it changes nothing here.
  Clip(LoadRequest loadRequest, std::string name, bool useNativeAudio);
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  // The name it was asked for by (without the root path); its key in the cache.
  const std::string& Name() const { return _name; }
  // The load error; null while loading and once loaded.
  const std::runtime_error* Exception() const { return _exception.get(); }
  // Its node in the cache's recency list, set by the cache.
  Node ListNode() const { return _listNode; }
  void SetListNode(Node node) { _listNode = node; }
  // The loaded audio clip; null until the load has completed with one.
  const std::shared_ptr<platform::AudioClip>& AudioClip() const { return _audioClip; }

  // Seconds; 0 while there is no audio clip.
  float Length() const { return _audioClip ? _audioClip->Length() : 0.0f; }
  // Neither an audio clip nor a load error yet.
  bool Loading() const { return !_audioClip && !_exception; }
  bool Referenced() const { return _referenceCount > 0; }
  int ReferenceCount() const { return _referenceCount; }

  // Completes the load once its request is done; the time step is not used.
  void ManualUpdate(float deltaTime);
  void Refer() { ++_referenceCount; }
  void Release() { --_referenceCount; }
  // Unloads the loaded asset and drops the request; a load still running is abandoned.
  void Dispose();

 private:
  int _referenceCount = 0;
  LoadRequest _loadRequest;
  std::string _name;
  std::shared_ptr<const std::runtime_error> _exception;
  Node _listNode{};
  std::shared_ptr<platform::AudioClip> _audioClip;
};

// The clip cache: clips by name, loaded on demand from "<root>/<name>", kept while referenced or
// recently asked for. At each frame tick unreferenced clips that are not loading are unloaded, least
// recently asked-for first, until no more than cacheSize clips remain (or none of the rest may go).
class SoundManager::ClipManager {
 public:
  // A root that is neither empty nor absent becomes the prefix root + "/" (as given: "Sounds/"
  // makes "Sounds//name", which the asset layer refuses).
  ClipManager(const std::string& rootPath, int cacheSize);
  ~ClipManager();
  ClipManager(const ClipManager&) = delete;
  ClipManager& operator=(const ClipManager&) = delete;

  // The clip for `name`, its load started if it is not cached; it becomes the most recently
  // asked-for. Never null. Holders share ownership, so a clip unloaded while a channel still
  // holds it (TryUnload of a name in use) stays a valid, empty object for that channel.
  std::shared_ptr<SoundManager::Clip> Load(const std::string& name, bool useNativeAudio);
  // Completes loads, then trims the cache to its size.
  void ManualUpdate(float deltaTime);
  void UnloadUnused();
  // Gives back one reference on the named clip and unloads it if now unreferenced and not loading.
  void TryUnload(const std::string& name);
  bool IsLoading(const std::string& name) const;
  float GetClipLength(const std::string& name) const;
  int Count() const { return static_cast<int>(_clips.size()); }
  void Dispose();

  // The load-path prefix: "Sounds/" or empty.
  const std::string& RootPath() const { return _rootPath; }
  // Cached names, most recently asked-for first (tests and tools).
  std::list<std::string> RankedNames() const;
  // The cached clip, or null.
  SoundManager::Clip* Find(const std::string& name) const;

 private:
  void Unload(SoundManager::Clip* clip);

  std::unordered_map<std::string, std::shared_ptr<SoundManager::Clip>> _clips;
  std::list<SoundManager::Clip*> _rankedClips;
  int _cacheSize;
  std::string _rootPath;
};

}  // namespace Morup
