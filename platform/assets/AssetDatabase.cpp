#include "platform/assets/AssetDatabase.h"

#include <cxxabi.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/assets/AssetError.h"
#include "platform/assets/FieldReader.h"
#include "platform/core/Files.h"
#include "platform/core/JsonNesting.h"
#include "platform/assets/TemplateBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/Threading.h"

#ifndef BAMBOO_DEFAULT_ASSET_ROOT
#define BAMBOO_DEFAULT_ASSET_ROOT "Assets/Resources"
#endif

namespace platform {

Asset::~Asset() = default;

using Json = nlohmann::ordered_json;

struct AssetAccess {
  static void Name(Asset& a, std::string path, std::string fileName, std::string typeName) {
    a.path_ = std::move(path);
    a.fileName_ = std::move(fileName);
    a.typeName_ = std::move(typeName);
  }
};

namespace {

// No asset of the game comes near this (the largest is a few hundred KiB of sound): anything
// bigger is not what its name says, and is refused rather than read whole into memory.
constexpr size_t kMaxAssetBytes = 64u << 20;

std::string Demangle(const char* mangled) {
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  // Readable type names in messages: drop our own namespace.
  if (out.rfind("platform::", 0) == 0) out = out.substr(10);
  return out;
}

struct TypeEntry {
  std::type_index type;
  AssetLoader loader;
};

struct CacheEntry {
  std::shared_ptr<Asset> strong;  // null once unloaded
  std::weak_ptr<Asset> weak;      // still handed out again while someone holds it
};

using Key = std::pair<std::type_index, std::string>;

// One asynchronous load: resolved on the main thread, decoded on the worker, finished by Update().
struct Job {
  Key key{typeid(void), {}};
  const TypeEntry* entry = nullptr;
  AssetFile file;
  std::string error;  // set when the file could not be found or decoded
  std::any decoded;
  bool decodeDone = false;  // guarded by the worker mutex
  std::vector<std::shared_ptr<detail::LoadState>> waiters;
};

// Strips nlohmann's "[json.exception.parse_error.101] " tag: the rest reads well on its own.
std::string ParseMessage(const std::exception& e) {
  std::string s = e.what();
  if (s.rfind("[json.exception.", 0) == 0) {
    auto close = s.find("] ");
    if (close != std::string::npos) s = s.substr(close + 2);
  }
  return s;
}

std::string Describe(const std::string& fileName, const std::exception& e) {
  if (auto* ae = dynamic_cast<const AssetError*>(&e))
    return ae->Pointer().empty() ? fileName + ": " + ae->Reason() : fileName + ": " + ae->Pointer() + ": " + ae->Reason();
  return fileName + ": " + e.what();
}

// Runs a decode; on failure returns false with the message in `error`.
bool Decode(const TypeEntry& entry, AssetFile& file, std::any& decoded, std::string& error) {
  std::string why;
  if (!ReadRegularFile(file.file, kMaxAssetBytes, file.bytes, why)) {
    error = file.name + ": cannot be read: " + why;
    return false;
  }
  if (!entry.loader.decode) return true;
  try {
    decoded = entry.loader.decode(file);
    return true;
  } catch (const std::exception& e) {
    error = Describe(file.name, e);
    return false;
  }
}

#if BAMBOO_THREADS
class Worker {
 public:
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Submit(std::shared_ptr<Job> job) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(job));
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  // Blocks until every job submitted so far is decoded.
  void Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      std::shared_ptr<Job> job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      Decode(*job->entry, job->file, job->decoded, job->error);
      lock.lock();
      job->decodeDone = true;
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};
#else
// Without threads the decodes run on the main thread when the frame's end waits for them.
class Worker {
 public:
  void Submit(std::shared_ptr<Job> job) { queue_.push_back(std::move(job)); }

  void Drain() {
    while (!queue_.empty()) {
      std::shared_ptr<Job> job = std::move(queue_.front());
      queue_.pop_front();
      Decode(*job->entry, job->file, job->decoded, job->error);
      job->decodeDone = true;
    }
  }

 private:
  std::deque<std::shared_ptr<Job>> queue_;
};
#endif

struct Database {
  std::filesystem::path root = BAMBOO_DEFAULT_ASSET_ROOT;
  std::deque<TypeEntry> types;  // registration order; deque keeps entries in place
  std::map<Key, CacheEntry> cache;
  std::vector<std::shared_ptr<Job>> jobs;  // in submission order
  std::vector<std::shared_ptr<detail::OperationState>> releases;
  std::vector<Key> loading;  // synchronous loads in progress, to catch reference cycles
  // Files on their way (ExpectFiles) and the asynchronous loads waiting for one of them.
  struct Waiting {
    std::type_index type;
    std::string path;
    std::shared_ptr<detail::LoadState> state;
  };
  std::set<std::string, std::less<>> expected;
  std::vector<Waiting> waiting;
  bool arrived = false;  // a file came since the waiting loads were last looked at
  Worker worker;             // last member: joined first

  Database() { RegisterBuiltIns(); }

  void RegisterBuiltIns();

  const TypeEntry* Find(std::type_index type) const {
    for (const auto& t : types)
      if (t.type == type) return &t;
    return nullptr;
  }

  // The first existing file for this type, or nullopt; `tried` lists the names looked for.
  std::optional<AssetFile> Locate(const TypeEntry& t, const std::string& path, std::string* tried) const {
    for (const auto& ext : t.loader.extensions) {
      std::string name = path + ext;
      std::filesystem::path file = root / name;
      std::error_code ec;
      if (std::filesystem::is_regular_file(file, ec)) return AssetFile{file, name, {}};
      if (tried) {
        if (!tried->empty()) *tried += " or ";
        *tried += name;
      }
    }
    return std::nullopt;
  }

  std::shared_ptr<Asset> Cached(const Key& key) {
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    if (it->second.strong) return it->second.strong;
    if (auto alive = it->second.weak.lock()) return it->second.strong = alive;
    cache.erase(it);
    return nullptr;
  }

  // Any cached asset at this path, whatever its type.
  std::shared_ptr<Asset> CachedAnyType(const std::string& path) {
    for (const auto& t : types)
      if (auto a = Cached({t.type, path})) return a;
    return nullptr;
  }

  // For a load of `requested` (Asset: any type), the type entry and file to use.
  const TypeEntry* Resolve(std::type_index requested, const std::string& path, std::optional<AssetFile>& file,
                           std::string& error) {
    if (requested == std::type_index(typeid(Asset))) {
      std::string tried;
      for (const auto& t : types)
        if ((file = Locate(t, path, &tried))) return InsideRoot(*file, error) ? &t : nullptr;
      error = path + ": no asset of any type (looked for " + tried + ")";
      return nullptr;
    }
    const TypeEntry* t = Find(requested);
    if (!t) {
      error = path + ": no loader registered for " + Demangle(requested.name());
      return nullptr;
    }
    std::string tried;
    file = Locate(*t, path, &tried);
    if (!file) {
      // Something there that is not a file to read (a FIFO, a folder) is named as such.
      for (const auto& ext : t->loader.extensions) {
        std::error_code ec;
        if (std::filesystem::exists(root / (path + ext), ec)) {
          error = path + ext + ": not a regular file";
          return nullptr;
        }
      }
      error = tried + ": no such file";
      return nullptr;
    }
    return InsideRoot(*file, error) ? t : nullptr;
  }

  // A load of `requested` at `path` that found no file would find one of the expected files.
  bool Awaits(std::type_index requested, const std::string& path) const {
    if (expected.empty()) return false;
    auto expects = [&](const TypeEntry& t) {
      for (const auto& ext : t.loader.extensions)
        if (expected.count(path + ext)) return true;
      return false;
    };
    if (requested == std::type_index(typeid(Asset))) {
      for (const auto& t : types)
        if (expects(t)) return true;
      return false;
    }
    const TypeEntry* t = Find(requested);
    return t && expects(*t);
  }

  // An asynchronous load into `state`: done now (cached, refused, failed), joined to a decode in
  // flight, submitted, or waiting for an expected file.
  void StartLoad(std::type_index type, const std::string& path, const std::shared_ptr<detail::LoadState>& state) {
    std::string error;
    auto fail = [&] {
      Log::Error(error);
      state->done = true;
    };
    if (std::string why = CheckAssetPath(path); !why.empty()) {
      error = "asset path \"" + PrintablePath(path) + "\" refused: " + why;
      return fail();
    }
    const bool anyType = type == std::type_index(typeid(Asset));
    if (auto hit = anyType ? CachedAnyType(path) : Cached({type, path})) {
      state->asset = hit;
      state->done = true;
      return;
    }
    // One decode per asset however many ask for it before it is done.
    for (auto& job : jobs)
      if (job->key.second == path && (anyType || job->key.first == type)) {
        job->waiters.push_back(state);
        return;
      }
    std::optional<AssetFile> file;
    const TypeEntry* t = Resolve(type, path, file, error);
    if (!t) {
      if (!file && Awaits(type, path)) {
        waiting.push_back({type, path, state});
        return;
      }
      return fail();
    }
    if (auto hit = Cached({t->type, path})) {
      state->asset = hit;
      state->done = true;
      return;
    }
    auto job = std::make_shared<Job>();
    job->key = {t->type, path};
    job->entry = t;
    job->file = std::move(*file);
    job->waiters.push_back(state);
    jobs.push_back(job);
    worker.Submit(job);
  }

  // The waiting loads whose file has come (or will not) start again; the others wait on.
  void StartArrived() {
    if (!arrived) return;
    arrived = false;
    auto before = std::move(waiting);
    waiting.clear();
    for (auto& w : before) {
      std::optional<AssetFile> file;
      std::string error;
      if (Awaits(w.type, w.path) && !Resolve(w.type, w.path, file, error) && !file)
        waiting.push_back(std::move(w));
      else
        StartLoad(w.type, w.path, w.state);
    }
  }

  bool InsideRoot(AssetFile& file, std::string& error) const {
    std::filesystem::path real;
    if (std::string why; !ResolveInsideRoot(root, file.file, real, why)) {
      error = file.name + ": " + why;
      return false;
    }
    file.file = real;
    return true;
  }

  std::shared_ptr<Asset> Finish(const TypeEntry& t, AssetFile& file, std::any& decoded, std::string& error,
                                const std::string& path) {
    std::shared_ptr<Asset> asset;
    try {
      asset = t.loader.finish(decoded, file);
      if (!asset) error = file.name + ": could not be loaded";
    } catch (const std::exception& e) {
      error = Describe(file.name, e);
    }
    if (!asset) return nullptr;
    AssetAccess::Name(*asset, path, file.name, t.loader.typeName);
    cache[{t.type, path}] = CacheEntry{asset, asset};
    return asset;
  }

  std::shared_ptr<Asset> LoadNow(std::type_index requested, std::string_view pathView, std::string& error) {
    std::string path(pathView);
    if (std::string why = CheckAssetPath(path); !why.empty()) {
      error = "asset path \"" + PrintablePath(path) + "\" refused: " + why;
      return nullptr;
    }
    const bool anyType = requested == std::type_index(typeid(Asset));
    if (auto hit = anyType ? CachedAnyType(path) : Cached({requested, path})) return hit;
    std::optional<AssetFile> file;
    const TypeEntry* t = Resolve(requested, path, file, error);
    if (!t) return nullptr;
    if (auto hit = Cached({t->type, path})) return hit;
    const Key key{t->type, path};
    for (const auto& k : loading)
      if (k == key) {
        error = file->name + ": refers back to itself through its references";
        return nullptr;
      }
    loading.push_back(key);
    std::any decoded;
    std::shared_ptr<Asset> asset;
    if (Decode(*t, *file, decoded, error)) asset = Finish(*t, *file, decoded, error, path);
    loading.pop_back();
    return asset;
  }
};

Database& Db() {
  static Database db;
  return db;
}

}  // namespace

std::string PrintablePath(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

bool ResolveInsideRoot(const std::filesystem::path& root, const std::filesystem::path& file,
                       std::filesystem::path& real, std::string& why) {
  std::error_code ec;
  real = std::filesystem::canonical(file, ec);
  const std::filesystem::path realRoot = ec ? std::filesystem::path() : std::filesystem::canonical(root, ec);
  if (ec) {
    why = "cannot be read: " + ec.message();
    return false;
  }
  const std::filesystem::path inside = real.lexically_relative(realRoot);
  if (inside.empty() || *inside.begin() == "..") {
    why = "refused: it is a link to " + PrintablePath(real.string()) + ", outside the asset root";
    return false;
  }
  return true;
}

std::string CheckAssetPath(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.find('\0') != std::string_view::npos) return "NUL in path";
  if (path.find('\\') != std::string_view::npos) return "backslash in path (use /)";
  if (path.front() == '/') return "absolute path";
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (seg.empty()) return "empty path segment";
    if (seg == "..") return "escapes the asset root";
    if (seg == ".") return "\".\" segment";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return {};
}

std::string AssetDatabase::DemangledName(const std::type_info& type) { return Demangle(type.name()); }

void AssetDatabase::SetRoot(std::filesystem::path root) {
  Clear();
  Db().root = std::move(root);
}

const std::filesystem::path& AssetDatabase::Root() { return Db().root; }

std::shared_ptr<Asset> AssetDatabase::Load(std::type_index type, std::string_view path) {
  std::string error;
  auto asset = Load(type, path, &error);
  if (!asset) Log::Error(error);
  return asset;
}

std::shared_ptr<Asset> AssetDatabase::Load(std::type_index type, std::string_view path, std::string* error) {
  std::string local;
  auto asset = Db().LoadNow(type, path, local);
  if (!asset && error) *error = local;
  return asset;
}

std::shared_ptr<detail::LoadState> AssetDatabase::LoadAsync(std::type_index type, std::string_view path) {
  auto state = std::make_shared<detail::LoadState>();
  Db().StartLoad(type, std::string(path), state);
  return state;
}

void AssetDatabase::ExpectFiles(const std::vector<std::string>& names) {
  Database& db = Db();
  for (const std::string& name : names) {
    std::error_code ec;
    if (CheckAssetPath(name).empty() && !std::filesystem::exists(db.root / name, ec)) db.expected.insert(name);
  }
}

void AssetDatabase::FileArrived(std::string_view name) {
  Database& db = Db();
  if (auto it = db.expected.find(name); it != db.expected.end()) {
    db.expected.erase(it);
    db.arrived = true;
  }
}

size_t AssetDatabase::WaitingCount() { return Db().waiting.size(); }

bool AssetDatabase::Exists(std::type_index type, std::string_view path) {
  std::string p(path);
  if (!CheckAssetPath(p).empty()) return false;
  Database& db = Db();
  if (type == std::type_index(typeid(Asset))) {
    for (const auto& t : db.types)
      if (db.Locate(t, p, nullptr)) return true;
    return false;
  }
  const TypeEntry* t = db.Find(type);
  return t && db.Locate(*t, p, nullptr);
}

void AssetDatabase::Unload(std::string_view path) {
  // The weak half stays: while someone still holds the asset, a new Load hands out that one
  // rather than a second copy.
  for (auto& [key, e] : Db().cache)
    if (key.second == path) e.strong.reset();
}

std::shared_ptr<AsyncOperation> AssetDatabase::ReleaseUnused() {
  auto state = std::make_shared<detail::OperationState>();
  Db().releases.push_back(state);
  return std::make_shared<AsyncOperation>(state);
}

void AssetDatabase::Update() {
  Database& db = Db();
  db.StartArrived();
  // Loads asked for this frame are done at its end: the worker decoded them while the frame ran,
  // and waiting for the rest keeps headless runs repeatable.
  db.worker.Drain();
  auto jobs = std::move(db.jobs);
  db.jobs.clear();
  for (auto& job : jobs) {
    std::shared_ptr<Asset> asset;
    if (job->error.empty()) {
      asset = db.Cached(job->key);  // a synchronous load may have got there first
      if (!asset) asset = db.Finish(*job->entry, job->file, job->decoded, job->error, job->key.second);
    }
    if (!asset) Log::Error(job->error);
    for (auto& w : job->waiters) {
      w->asset = asset;
      w->done = true;
    }
  }
  if (!db.releases.empty()) {
    // Dropping one asset may leave others only the cache holds (a table's templates): repeat
    // until nothing more goes.
    for (bool dropped = true; dropped;) {
      dropped = false;
      for (auto it = db.cache.begin(); it != db.cache.end();) {
        CacheEntry& e = it->second;
        if (!e.strong && e.weak.expired()) {
          it = db.cache.erase(it);
        } else if (e.strong && e.strong.use_count() == 1) {
          e.strong.reset();  // frees it; the expired entry goes on the next pass
          dropped = true;
          ++it;
        } else {
          ++it;
        }
      }
    }
    for (auto& r : db.releases) r->done = true;
    db.releases.clear();
  }
}


size_t AssetDatabase::CachedCount() {
  size_t n = 0;
  for (const auto& [key, e] : Db().cache)
    if (e.strong) ++n;
  return n;
}

bool AssetDatabase::IsCached(std::string_view path) {
  for (const auto& [key, e] : Db().cache)
    if (e.strong && key.second == path) return true;
  return false;
}

void AssetDatabase::Clear() {
  Database& db = Db();
  db.cache.clear();
  for (auto& job : db.jobs)
    for (auto& w : job->waiters) w->done = true;
  db.jobs.clear();
  for (auto& w : db.waiting) w.state->done = true;
  db.waiting.clear();
  db.expected.clear();
  db.arrived = false;
}

void AssetDatabase::RegisterType(std::type_index type, AssetLoader loader) {
  Database& db = Db();
  for (auto& t : db.types)
    if (t.type == type) {
      t.loader = std::move(loader);
      return;
    }
  db.types.push_back({type, std::move(loader)});
}

namespace {

std::any ParseJson(const AssetFile& file) {
  std::string pointer, reason;
  if (!CheckJsonNesting(file.bytes, pointer, reason)) throw AssetError(pointer, reason);
  try {
    return std::make_shared<Json>(Json::parse(file.bytes));
  } catch (const nlohmann::json::exception& e) {
    throw AssetError("", "malformed JSON: " + ParseMessage(e));
  }
}

Json& Parsed(std::any& decoded) { return *std::any_cast<std::shared_ptr<Json>&>(decoded); }

}  // namespace

AssetLoader AssetDatabase::DataAssetLoader(std::string typeName, std::function<std::shared_ptr<DataAsset>()> make) {
  AssetLoader loader;
  loader.typeName = std::move(typeName);
  loader.extensions = {".json"};
  loader.decode = ParseJson;
  loader.finish = [make = std::move(make)](std::any& decoded, const AssetFile&) -> std::shared_ptr<Asset> {
    std::shared_ptr<DataAsset> asset = make();
    FieldReader reader(Parsed(decoded), "", FieldReader::AssetMode::Load, nullptr);
    asset->VisitFields(reader);
    reader.Finish();
    reader.ThrowIfFailed();
    return asset;
  };
  return loader;
}

void Database::RegisterBuiltIns() {
  AssetLoader t;
  t.typeName = Template::kTypeName;
  t.extensions = {".json"};
  t.decode = ParseJson;
  t.finish = [](std::any& decoded, const AssetFile& file) -> std::shared_ptr<Asset> {
    Json& json = Parsed(decoded);
    detail::ValidateTemplate(json, std::filesystem::path(file.name).stem().string());
    return std::make_shared<Template>(std::move(json));
  };
  types.push_back({std::type_index(typeid(Template)), std::move(t)});
}

}  // namespace platform
