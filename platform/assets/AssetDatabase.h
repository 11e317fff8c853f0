#pragma once
#include <any>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/assets/Asset.h"

namespace platform {

// One file being loaded, as a decoder sees it.
struct AssetFile {
  std::filesystem::path file;  // absolute path on disk
  std::string name;            // relative to the root, with extension, for messages: "Prefabs/Katana.json"
  std::string bytes;           // the whole file
};

// How one asset type loads. Decoders report bad data by throwing AssetError (any other
// std::exception is reported with its what()); nothing they throw leaves the database.
struct AssetLoader {
  std::string typeName;                 // for messages; empty: T::kTypeName, else the C++ name
  std::vector<std::string> extensions;  // tried in this order: {".wav", ".ogg"}
  // Optional, may run on the worker thread: bytes → an intermediate value. Must not touch the
  // scene or the database.
  std::function<std::any(const AssetFile&)> decode;
  // Main thread: the intermediate value (empty when there is no decode) → the asset.
  std::function<std::shared_ptr<Asset>(std::any& decoded, const AssetFile&)> finish;
};

namespace detail {
struct LoadState {
  bool done = false;
  std::shared_ptr<Asset> asset;  // nullptr on failure
};
struct OperationState {
  bool done = false;
};
}  // namespace detail

// The handle of an asynchronous load; the main thread polls IsDone() once per frame.
template <class T>
class AsyncLoad {
 public:
  explicit AsyncLoad(std::shared_ptr<detail::LoadState> state) : state_(std::move(state)) {}
  bool IsDone() const { return state_->done; }
  // The asset once done; nullptr while loading, on failure (logged) or when it is not a T.
  std::shared_ptr<T> Result() const { return std::dynamic_pointer_cast<T>(state_->asset); }

 private:
  std::shared_ptr<detail::LoadState> state_;
};

// The handle of an asynchronous operation without a result (ReleaseUnused).
class AsyncOperation {
 public:
  explicit AsyncOperation(std::shared_ptr<detail::OperationState> state) : state_(std::move(state)) {}
  bool IsDone() const { return state_->done; }

 private:
  std::shared_ptr<detail::OperationState> state_;
};

// Assets by path below one root folder, cached by (type, path). Main thread only; decoding may run
// on one worker thread, everything else happens in the calls below and in Update().
//
// Paths have no extension and use "/" ("Levels/Level0" → <root>/Levels/Level0.json). A path that
// could leave the root (empty, absolute, "..", ".", empty segments, backslash, NUL) is refused.
// Every failure is logged as one error line naming the file, the JSON pointer and the reason.
class AssetDatabase {
 public:
  // The folder that plays the part of Assets/Resources (--assets DIR). Changing it drops the cache.
  static void SetRoot(std::filesystem::path root);
  // Default: the source tree's Assets/Resources.
  static const std::filesystem::path& Root();

  // Synchronous load, cached; nullptr on failure (logged).
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(std::type_index(typeid(T)), path));
  }
  // Asynchronous load: done at once when cached, else finished by a later Update(). T = Asset
  // loads whatever registered type has a file at the path (first registered type first).
  template <class T>
  static std::shared_ptr<AsyncLoad<T>> LoadAsync(std::string_view path) {
    return std::make_shared<AsyncLoad<T>>(LoadAsync(std::type_index(typeid(T)), path));
  }
  static std::shared_ptr<Asset> Load(std::type_index type, std::string_view path);
  // As above, but a failure is put into *error ("Prefabs/Katana.json: /hp: expected a number")
  // instead of being logged.
  static std::shared_ptr<Asset> Load(std::type_index type, std::string_view path, std::string* error);
  static std::shared_ptr<detail::LoadState> LoadAsync(std::type_index type, std::string_view path);
  // A file for this type lies at the path (nothing is loaded). False for a refused path.
  static bool Exists(std::type_index type, std::string_view path);

  // Files still on their way into the root, by name with extension ("Sounds/MusicBed.wav"): a
  // browser page downloads the sounds after the game is on screen. An asynchronous load that
  // finds no file but one of these waits for it rather than failing, and goes on at the Update()
  // after FileArrived() names it. Synchronous loads never wait. Clear() forgets the names.
  static void ExpectFiles(const std::vector<std::string>& names);
  // The file is in place now, or will not come (its waiting loads then fail as for a missing file).
  static void FileArrived(std::string_view name);
  // Asynchronous loads waiting for an expected file.
  static size_t WaitingCount();

  // Drops every cached asset at this path now; it is freed once nobody else holds it.
  static void Unload(std::string_view path);
  // Drops every cached asset that nobody else holds (also those only held by such assets). Runs at
  // the next Update(), after the frame's pending destroys, so a level destroyed this frame lets
  // its assets go; the operation is done from then on.
  static std::shared_ptr<AsyncOperation> ReleaseUnused();
  // Once per frame, as an end-of-frame step: finishes decoded loads, then pending releases.
  static void Update();

  // Cached entries (an asset cached under two types counts twice).
  static size_t CachedCount();
  static bool IsCached(std::string_view path);
  // Drops the whole cache and forgets pending and waiting loads (their handles end as failed at
  // once) and the expected files.
  static void Clear();

  template <class T>
  static void RegisterType(AssetLoader loader) {
    if (loader.typeName.empty()) loader.typeName = DefaultTypeName<T>();
    RegisterType(std::type_index(typeid(T)), std::move(loader));
  }
  static void RegisterType(std::type_index type, AssetLoader loader);

  // A DataAsset subtype from "<path>.json": one object of its fields (VisitFields names).
  template <class T>
  static void RegisterDataAsset() {
    static_assert(std::is_base_of_v<DataAsset, T> && std::is_default_constructible_v<T>);
    RegisterType(std::type_index(typeid(T)),
                 DataAssetLoader(DefaultTypeName<T>(), [] { return std::make_shared<T>(); }));
  }
  static AssetLoader DataAssetLoader(std::string typeName, std::function<std::shared_ptr<DataAsset>()> make);

  // "Template", or T::kTypeName, or the demangled C++ name.
  template <class T>
  static std::string DefaultTypeName() {
    if constexpr (requires { T::kTypeName; }) {
      return T::kTypeName;
    } else {
      return DemangledName(typeid(T));
    }
  }
  static std::string DemangledName(const std::type_info& type);
};

// Checks an asset path; returns an empty string when it is fine, else the reason it is refused.
std::string CheckAssetPath(std::string_view path);
// The path for messages: control characters as \xNN.
std::string PrintablePath(std::string_view path);
// Names are checked as text; a symbolic link can still point anywhere. Resolves `file` into `real`
// and is true when it lies inside `root`; false with the reason it is refused in `why`.
bool ResolveInsideRoot(const std::filesystem::path& root, const std::filesystem::path& file,
                       std::filesystem::path& real, std::string& why);

}  // namespace platform
