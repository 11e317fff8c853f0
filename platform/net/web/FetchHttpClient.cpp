// HttpClient in the browser, on emscripten's fetch (XMLHttpRequest underneath). The browser does
// the connection, TLS and its verification against its own authorities; the extra CA file and
// the separate connect timeout have no meaning there (the whole transfer has totalTimeout).
// Everything runs on the main thread: fetch callbacks arrive between frames and only move the
// answer to the finished list, whose handlers run in Update() as on the desktop.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RequestRules.h"

namespace platform {
namespace {

using request_rules::kMaxBodyKept;
using Clock = std::chrono::steady_clock;

bool IsHttps(const std::string& url) {
  if (url.size() < 8) return false;
  std::string scheme = url.substr(0, 8);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme == "https://";
}

}  // namespace

struct HttpClient::Impl {
  struct Transfer {
    HttpRequest request;
    Handler handler;
    HttpResponse response;
    std::string origin;
    Clock::time_point queuedUntil;
    Clock::time_point started;
    emscripten_fetch_t* fetch = nullptr;
    Impl* owner = nullptr;
    // Name/value pairs for emscripten_fetch_attr_t::requestHeaders, null-terminated; they point
    // into request.headers.
    std::vector<const char*> headerList;
  };

  const Options& options;
  std::deque<std::unique_ptr<Transfer>> waiting;   // not started: earlier ones to the host run
  std::vector<std::unique_ptr<Transfer>> running;  // fetch in progress
  std::deque<std::unique_ptr<Transfer>> finished;  // waiting for Update()
  bool closed = false;
  bool aborting = false;  // inside the destructor's emscripten_fetch_close calls
  int inFlight = 0;
  size_t pendingBytes = 0;

  explicit Impl(const Options& o) : options(o) {}

  ~Impl() {
    // Closing an unfinished fetch aborts it and calls its error handler at once (OnDone), so
    // none can call back into a freed client.
    closed = true;
    aborting = true;
    while (!running.empty()) {
      Transfer* last = running.back().get();
      emscripten_fetch_close(last->fetch);
      if (!running.empty() && running.back().get() == last) running.pop_back();
    }
  }

  void Start(Transfer& t) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    const std::string& method = t.request.method;
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.totalTimeout.count());
    for (const auto& [name, value] : t.request.headers) {
      t.headerList.push_back(name.c_str());
      t.headerList.push_back(value.c_str());
    }
    t.headerList.push_back(nullptr);
    attr.requestHeaders = t.headerList.data();
    if (!t.request.body.empty() || method == "POST") {
      attr.requestData = t.request.body.data();
      attr.requestDataSize = t.request.body.size();
    }
    attr.userData = &t;
    attr.onsuccess = &Impl::OnDone;
    attr.onerror = &Impl::OnDone;
    t.owner = this;
    t.started = Clock::now();
    t.fetch = emscripten_fetch(&attr, t.request.url.c_str());
  }

  static void OnDone(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    Impl& self = *t->owner;
    const long status = fetch->status == static_cast<unsigned short>(-1) ? 0 : fetch->status;
    t->response.status = status;
    if (fetch->data && fetch->numBytes > 0)
      t->response.body.assign(fetch->data, static_cast<size_t>(std::min<uint64_t>(fetch->numBytes, kMaxBodyKept)));
    if (status >= 200 && status <= 299) {
      t->response.ok = true;
    } else if (status != 0) {
      t->response.error = "HTTP " + std::to_string(status);
    } else if (Clock::now() - t->started >= self.options.totalTimeout) {
      t->response.error = "Timed out after " + std::to_string(self.options.totalTimeout.count()) + " milliseconds";
    } else {
      // The browser tells a script no more than this (refused, unreachable, untrusted, CORS).
      t->response.error = std::string("the request to ") + t->origin + " failed" +
                          (fetch->statusText[0] ? std::string(": ") + fetch->statusText : std::string());
    }
    t->fetch = nullptr;
    auto it = std::find_if(self.running.begin(), self.running.end(), [t](const auto& r) { return r.get() == t; });
    if (it == self.running.end()) return;
    std::unique_ptr<Transfer> done = std::move(*it);
    self.running.erase(it);
    // Inside emscripten_fetch_close (an abort) the caller frees the fetch.
    if (!self.aborting) emscripten_fetch_close(fetch);
    self.finished.push_back(std::move(done));
    self.StartReady();
  }

  void StartReady() {
    if (closed) return;
    const Clock::time_point now = Clock::now();
    for (auto it = waiting.begin(); it != waiting.end();) {
      Transfer& t = **it;
      if (t.queuedUntil <= now) {
        t.response.error = "Timed out after " + std::to_string(options.totalTimeout.count()) +
                           " milliseconds waiting for earlier requests to " + t.origin;
        finished.push_back(std::move(*it));
        it = waiting.erase(it);
        continue;
      }
      const bool busy = options.orderedPerHost &&
                        std::any_of(running.begin(), running.end(), [&](const auto& r) { return r->origin == t.origin; });
      if (busy) {
        ++it;
        continue;
      }
      if (!IsHttps(t.request.url)) {
        t.response.error = "Protocol not supported: only https is allowed (" + t.request.url + ")";
        finished.push_back(std::move(*it));
        it = waiting.erase(it);
        continue;
      }
      running.push_back(std::move(*it));
      it = waiting.erase(it);
      Start(*running.back());  // may finish at once (a refused request): running stays consistent
    }
  }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>(options_)) {}

HttpClient::~HttpClient() { Shutdown(options_.exitGrace); }

bool HttpClient::Send(HttpRequest request, Handler onComplete) {
  if (std::string why = request_rules::Refusal(request, options_, !impl_ || impl_->closed, impl_ ? impl_->inFlight : 0);
      !why.empty()) {
    Log::Error("HttpClient: " + why);
    return false;
  }
  auto t = std::make_unique<Impl::Transfer>();
  t->request = std::move(request);
  t->handler = std::move(onComplete);
  t->origin = request_rules::OriginOf(t->request.url);
  t->queuedUntil = Clock::now() + options_.totalTimeout;
  impl_->pendingBytes += t->request.body.size();
  impl_->inFlight += 1;
  impl_->waiting.push_back(std::move(t));
  impl_->StartReady();
  return true;
}

void HttpClient::Update() {
  if (!impl_) return;
  impl_->StartReady();  // gives up requests that waited too long behind others
  if (impl_->finished.empty()) return;
  std::deque<std::unique_ptr<Impl::Transfer>> done;
  done.swap(impl_->finished);
  for (auto& t : done) {
    impl_->inFlight -= 1;
    impl_->pendingBytes -= t->request.body.size();
    request_rules::RunHandler(t->handler, t->response);
  }
}

// The page's only thread cannot wait for an answer: answers already in run their handlers, and
// what is still on its way is aborted at once (the grace cannot be given).
void HttpClient::Shutdown(std::chrono::milliseconds) {
  if (!impl_) return;
  impl_->closed = true;
  Update();
  const int abandoned = impl_->inFlight;
  if (abandoned > 0) Log::Warning("HttpClient: " + std::to_string(abandoned) + " requests still in flight at exit, aborted");
  impl_.reset();
}

int HttpClient::InFlight() const { return impl_ ? impl_->inFlight : 0; }

size_t HttpClient::PendingBytes() const { return impl_ ? impl_->pendingBytes : 0; }

}  // namespace platform
