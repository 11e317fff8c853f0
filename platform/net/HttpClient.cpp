#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/RequestRules.h"

namespace platform {
namespace {

using request_rules::kMaxBodyKept;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A peer closing mid-write must be an error code, not a process-killing signal.
    std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

using Clock = std::chrono::steady_clock;

// The authorities every handshake of one client trusts: curl's default bundle and folder (the
// system's) and the extra file. Read once, at the first handshake, on the worker: reading the
// system bundle for each request costs tens of milliseconds of handshake.
struct Authorities {
  X509_STORE* store = nullptr;
  std::string error;  // why they could not be read; then every TLS request fails with it
  bool read = false;

  ~Authorities() { X509_STORE_free(store); }

  void Read(CURL* easy, const std::string& extraFile) {
    read = true;
    store = X509_STORE_new();
    char* bundle = nullptr;
    char* folder = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CAINFO, &bundle);  // this curl build's defaults
    curl_easy_getinfo(easy, CURLINFO_CAPATH, &folder);
    if (!bundle && !folder && X509_STORE_set_default_paths(store) != 1)
      error = Failure("the system authorities", "(OpenSSL's default paths)");
    if (bundle && X509_STORE_load_file(store, bundle) != 1) error = Failure("the system authorities' file", bundle);
    if (folder && X509_STORE_load_path(store, folder) != 1) error = Failure("the system authorities' folder", folder);
    if (error.empty() && !extraFile.empty() && X509_STORE_load_file(store, extraFile.c_str()) != 1)
      error = Failure("the extra authority file", extraFile);
    // As curl sets up its own store: an authority in the files may be an intermediate.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    if (!error.empty()) {
      X509_STORE_free(store);
      store = nullptr;
    }
  }

  static std::string Failure(const std::string& what, const std::string& path) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    const char* reason = code ? ERR_reason_error_string(code) : nullptr;
    return "cannot read " + what + " " + path + ": " + (reason ? reason : "unreadable");
  }
};

struct Transfer {
  HttpRequest request;
  HttpClient::Handler handler;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Authorities* authorities = nullptr;
  std::string extraCaFile;
  std::string setupError;  // ours, when the authorities could not be read
  std::string origin;  // "https://host:port": requests with the same one are kept in order
  Clock::time_point queuedUntil;  // given up unsent if still waiting then (totalTimeout after Send)

  ~Transfer() { ReleaseHandle(); }

  // Done on the worker once the answer is in: a handle's cleanup (its connection and TLS state)
  // costs up to milliseconds, which the thread that runs the handlers must not pay.
  void ReleaseHandle() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
    headers = nullptr;
    easy = nullptr;
  }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  size_t room = kMaxBodyKept - std::min(kMaxBodyKept, t->response.body.size());
  t->response.body.append(data, std::min(n, room));
  return n;
}

// Hands the handshake the client's authorities, reading them first if this is the first one.
CURLcode UseAuthorities(CURL* easy, void* sslCtx, void* user) {
  auto* t = static_cast<Transfer*>(user);
  Authorities& a = *t->authorities;
  if (!a.read) a.Read(easy, t->extraCaFile);
  if (!a.store) {
    t->setupError = a.error;
    return CURLE_SSL_CACERT_BADFILE;
  }
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslCtx), a.store);
  return CURLE_OK;
}

long Milliseconds(Clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

}  // namespace

struct HttpClient::Impl {
  const Options& options;
  CURLM* multi = nullptr;
  Authorities authorities;  // worker only
  std::thread worker;

  std::mutex mutex;
  std::condition_variable finishedSignal;
  std::deque<std::unique_ptr<Transfer>> submitted;  // waiting for the worker
  std::deque<std::unique_ptr<Transfer>> finished;   // waiting for Update()
  bool stopping = false;
  bool abortAll = false;
  bool closed = false;
  std::atomic<int> inFlight{0};
  std::atomic<size_t> pendingBytes{0};

  explicit Impl(const Options& o) : options(o) {
    GlobalInit();
    multi = curl_multi_init();
    worker = std::thread([this] { Run(); });
  }

  ~Impl() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      abortAll = true;
    }
    curl_multi_wakeup(multi);
    worker.join();
    curl_multi_cleanup(multi);
  }

  // False when libcurl cannot make a handle (out of memory): the transfer then fails.
  bool Configure(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (t.request.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
    } else if (t.request.method != "GET") {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.request.method.c_str());
      if (!t.request.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
      }
    }
    // curl would otherwise add "Expect: 100-continue" for larger bodies and wait for it.
    t.headers = curl_slist_append(t.headers, "Expect:");
    for (const auto& [name, value] : t.request.headers)
      t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    // curl reads no authorities itself; the handshake gets the client's, read once.
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    t.authorities = &authorities;
    t.extraCaFile = options.extraCaFile;
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &UseAuthorities);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t);
    return true;
  }

  void Complete(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = status;
    if (!t.setupError.empty()) {
      t.response.error = t.setupError;
    } else if (code != CURLE_OK) {
      t.response.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
    } else if (status < 200 || status > 299) {
      t.response.error = "HTTP " + std::to_string(status);
    } else {
      t.response.ok = true;
    }
  }

  // Moves what may start now from `waiting` to `running`: everything, or with orderedPerHost
  // the oldest request of each origin that has none running.
  void StartReady(std::deque<std::unique_ptr<Transfer>>& waiting, std::vector<std::unique_ptr<Transfer>>& running) {
    ExpireWaiting(waiting);  // an expired one must not start because the one before just ended
    std::vector<std::string> busy;
    if (options.orderedPerHost)
      for (const auto& t : running) busy.push_back(t->origin);
    for (auto it = waiting.begin(); it != waiting.end();) {
      Transfer& t = **it;
      if (options.orderedPerHost && std::find(busy.begin(), busy.end(), t.origin) != busy.end()) {
        ++it;
        continue;
      }
      busy.push_back(t.origin);
      std::unique_ptr<Transfer> start = std::move(*it);
      it = waiting.erase(it);
      // A transfer that cannot start still finishes, with the reason, so its handler runs.
      if (!Configure(*start)) {
        Fail(std::move(start), "cannot start the request: libcurl has no handle to give (out of memory)");
        continue;
      }
      if (const CURLMcode added = curl_multi_add_handle(multi, start->easy); added != CURLM_OK) {
        Fail(std::move(start), std::string("cannot start the request: ") + curl_multi_strerror(added));
        continue;
      }
      running.push_back(std::move(start));
    }
  }

  void Fail(std::unique_ptr<Transfer> t, std::string error) {
    t->response.error = std::move(error);
    t->ReleaseHandle();
    {
      std::lock_guard lock(mutex);
      finished.push_back(std::move(t));
    }
    finishedSignal.notify_all();
  }

  // Gives up, unsent, the requests that waited totalTimeout behind earlier ones to their host: a
  // hanging host would otherwise hold each for as long as all those before it took.
  // Returns how long the worker may sleep before the next one is due.
  Clock::duration ExpireWaiting(std::deque<std::unique_ptr<Transfer>>& waiting) {
    const Clock::time_point now = Clock::now();
    Clock::duration sleep = std::chrono::milliseconds(200);
    bool expired = false;
    for (auto it = waiting.begin(); it != waiting.end();) {
      Transfer& t = **it;
      if (t.queuedUntil > now) {
        sleep = std::min(sleep, t.queuedUntil - now);
        ++it;
        continue;
      }
      t.response.error = "Timed out after " + std::to_string(options.totalTimeout.count()) +
                         " milliseconds waiting for earlier requests to " + t.origin;
      std::lock_guard lock(mutex);
      finished.push_back(std::move(*it));
      it = waiting.erase(it);
      expired = true;
    }
    if (expired) finishedSignal.notify_all();
    return sleep;
  }

  // The worker: adds submitted transfers, drives them, hands finished ones back.
  void Run() {
    std::deque<std::unique_ptr<Transfer>> waiting;
    std::vector<std::unique_ptr<Transfer>> running;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (abortAll) break;
        while (!submitted.empty()) {
          waiting.push_back(std::move(submitted.front()));
          submitted.pop_front();
        }
        if (stopping && running.empty() && waiting.empty()) break;
      }
      StartReady(waiting, running);
      int stillRunning = 0;
      curl_multi_perform(multi, &stillRunning);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* done = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &done);
        CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, msg->easy_handle);
        Complete(*done, code);
        done->ReleaseHandle();
        for (auto it = running.begin(); it != running.end(); ++it) {
          if (it->get() != done) continue;
          std::lock_guard lock(mutex);
          finished.push_back(std::move(*it));
          running.erase(it);
          break;
        }
        finishedSignal.notify_all();
        StartReady(waiting, running);
      }
      Clock::duration sleep = ExpireWaiting(waiting);
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max(1L, Milliseconds(sleep))), nullptr);
    }
    for (auto& t : running) curl_multi_remove_handle(multi, t->easy);
  }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>(options_)) {}

HttpClient::~HttpClient() { Shutdown(options_.exitGrace); }

bool HttpClient::Send(HttpRequest request, Handler onComplete) {
  if (!impl_) {
    Log::Error("HttpClient: " + request_rules::Refusal(request, options_, true, 0));
    return false;
  }
  {
    std::lock_guard lock(impl_->mutex);
    if (std::string why = request_rules::Refusal(request, options_, impl_->closed, impl_->inFlight.load());
        !why.empty()) {
      Log::Error("HttpClient: " + why);
      return false;
    }
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->handler = std::move(onComplete);
    t->origin = request_rules::OriginOf(t->request.url);
    t->queuedUntil = Clock::now() + options_.totalTimeout;
    impl_->pendingBytes.fetch_add(t->request.body.size());
    impl_->submitted.push_back(std::move(t));
    impl_->inFlight.fetch_add(1);
  }
  curl_multi_wakeup(impl_->multi);
  return true;
}

void HttpClient::Update() {
  if (!impl_) return;
  // Most frames nothing has finished: return before making a deque, which allocates even empty.
  std::unique_lock lock(impl_->mutex);
  if (impl_->finished.empty()) return;
  std::deque<std::unique_ptr<Transfer>> done;
  done.swap(impl_->finished);
  lock.unlock();
  for (auto& t : done) {
    impl_->inFlight.fetch_sub(1);
    impl_->pendingBytes.fetch_sub(t->request.body.size());
    request_rules::RunHandler(t->handler, t->response);
  }
}

void HttpClient::Shutdown(std::chrono::milliseconds grace) {
  if (!impl_) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->closed = true;
    impl_->stopping = true;
  }
  curl_multi_wakeup(impl_->multi);
  auto deadline = std::chrono::steady_clock::now() + grace;
  while (InFlight() > 0) {
    {
      std::unique_lock lock(impl_->mutex);
      impl_->finishedSignal.wait_until(lock, deadline, [this] { return !impl_->finished.empty(); });
    }
    Update();
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  int abandoned = InFlight();
  if (abandoned > 0) Log::Warning("HttpClient: " + std::to_string(abandoned) + " requests still in flight at exit, aborted");
  impl_.reset();
}

int HttpClient::InFlight() const { return impl_ ? impl_->inFlight.load() : 0; }

size_t HttpClient::PendingBytes() const { return impl_ ? impl_->pendingBytes.load() : 0; }

}  // namespace platform
