#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  std::string url;  // https only; any other scheme fails
  std::string method = "POST";
  std::vector<std::pair<std::string, std::string>> headers;  // name, value
  std::string body;
};

struct HttpResponse {
  bool ok = false;       // transfer done and status 2xx
  long status = 0;       // HTTP status, 0 when no answer came
  std::string error;     // curl's error description, or "HTTP <status>" for a non-2xx answer; "" when ok
  std::string body;      // the answer's body, at most 64 KiB kept
};

// Asynchronous HTTPS on libcurl's multi interface, run on a worker thread of its own. Completion
// handlers run on the thread that calls Update(), once per frame from the player loop, so they
// never race the game. TLS peer and host verification are always on. Name lookup, connection,
// handshake and the authorities' file all happen on the worker: the calling thread only queues
// and collects. The authorities (the system's and the extra file) are read once per client, at
// its first TLS handshake, and shared by every later one.
class HttpClient {
 public:
  struct Options {
    int maxInFlight = 16;                           // beyond it Send fails at once
    size_t maxRequestBytes = 64 * 1024;             // a larger body: Send fails at once
    // Requests to one host go one after another, so the server sees them in the order they were
    // sent (analytics events keep their order). False: all at once.
    bool orderedPerHost = true;
    std::chrono::milliseconds connectTimeout{10000};  // TCP + TLS handshake
    // The whole transfer once started. A request that has waited this long behind earlier ones
    // to its host is given up unsent.
    std::chrono::milliseconds totalTimeout{30000};
    std::chrono::milliseconds exitGrace{2000};        // what in-flight requests get at destruction
    std::string extraCaFile;  // a PEM authority trusted besides the system's; "" for none
  };
  using Handler = std::function<void(const HttpResponse&)>;

  HttpClient();
  explicit HttpClient(Options options);
  // Gives requests in flight up to exitGrace to finish, runs the handlers of those that did,
  // then aborts the rest (their handlers are dropped).
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request and returns at once. False, with an error logged and no handler call, when
  // maxInFlight requests are already in flight, the body is over maxRequestBytes, the URL or a
  // header holds a control character or is too long (2 KiB; 8 KiB a header; the value is never
  // logged) or the client is shut down: the rules of RequestRules.h, the same in every build. Otherwise the handler runs exactly once, later, inside Update(): with the answer,
  // or with the error that ended the request (at the latest 2 * totalTimeout after Send).
  bool Send(HttpRequest request, Handler onComplete);
  // Runs the handlers of finished requests, on the calling (main) thread. Never blocks.
  void Update();
  // Waits up to `grace` for requests in flight, running their handlers as they finish; aborts what
  // is left. The client accepts no request afterwards.
  void Shutdown(std::chrono::milliseconds grace);

  // Sent but whose handler has not run yet; never above maxInFlight.
  int InFlight() const;
  // Request bodies held for those; never above maxInFlight * maxRequestBytes.
  size_t PendingBytes() const;
  const Options& options() const { return options_; }

 private:
  struct Impl;
  Options options_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
