#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_net {

struct ReceivedRequest {
  std::string method, path, body;
  std::vector<std::pair<std::string, std::string>> headers;  // as sent, names as sent
  // The value of the first header of that name (case-insensitive), "" when absent.
  std::string Header(const std::string& name) const;
  int HeaderCount(const std::string& name) const;
};

// A small HTTPS/1.1 server on 127.0.0.1 (ephemeral port) on OpenSSL, with a key pair and
// certificates made when it starts: a test authority (written as a PEM file) and a server
// certificate for IP 127.0.0.1 signed by it — or, with `selfSigned`, a certificate that no
// authority vouches for. Each connection is served on its own thread; every answer closes it.
class TlsTestServer {
 public:
  explicit TlsTestServer(bool selfSigned = false);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  int Port() const { return port_; }
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  // The authority that signed the server's certificate, as a PEM file in a temporary directory.
  const std::string& CaFile() const { return caFile_; }

  // Status of every later answer (200 unless set).
  void SetStatus(int status);
  // While holding, requests are read and recorded but not answered.
  void SetHold(bool hold);
  // Requests read so far, in arrival order.
  std::vector<ReceivedRequest> Requests() const;
  // Waits until at least `n` requests have been read; false on timeout.
  bool WaitForRequests(size_t n, std::chrono::milliseconds timeout) const;
  // Connections accepted whose answer has not been written yet.
  int Open() const;

 private:
  void AcceptLoop();
  void Serve(int fd);

  struct Tls;
  std::unique_ptr<Tls> tls_;
  std::string dir_, caFile_;
  int listenFd_ = -1;
  int port_ = 0;
  bool stop_ = false;
  int status_ = 200;
  bool hold_ = false;
  int open_ = 0;
  std::vector<ReceivedRequest> requests_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

}  // namespace testing_net
