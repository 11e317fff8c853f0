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

// Which certificate the server presents.
enum class Certificate {
  Trusted,     // for IP 127.0.0.1, signed by the test authority
  SelfSigned,  // for IP 127.0.0.1, vouched for by no authority
  OtherName,   // signed by the test authority, but for "other.invalid" only
};

// How the server treats each connection it accepts from the moment it is set.
enum class Fault {
  None,   // reads the request and answers with the status of SetStatus
  Hang,   // accepts the TCP connection and never says a word, not even the TLS handshake;
          // the connection is held until the client closes it or the server goes
  Drip,   // reads the request, then writes its answer one byte per drip interval
  Reset,  // reads the request, then drops the connection with a TCP reset (RST)
};

// A small HTTPS/1.1 server on 127.0.0.1 (ephemeral port) on OpenSSL, with a key pair and
// certificates made when it starts: a test authority (written as a PEM file) and a server
// certificate (see Certificate). Each connection is served on its own thread; every answer
// closes it. SetFault makes it misbehave the way a broken endpoint does.
class TlsTestServer {
 public:
  explicit TlsTestServer(bool selfSigned = false);
  explicit TlsTestServer(Certificate certificate);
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
  void SetFault(Fault fault);
  // Pause between two bytes of a dripped answer (50 ms unless set).
  void SetDripInterval(std::chrono::milliseconds interval);
  // Connections accepted so far.
  int Accepted() const;
  // Requests read so far, in arrival order.
  std::vector<ReceivedRequest> Requests() const;
  // Waits until at least `n` requests have been read; false on timeout.
  bool WaitForRequests(size_t n, std::chrono::milliseconds timeout) const;
  // Connections accepted whose answer has not been written yet.
  int Open() const;

 private:
  void AcceptLoop();
  void Serve(int fd, Fault fault);
  void HoldSilently(int fd);
  bool Stopping() const;

  struct Tls;
  std::unique_ptr<Tls> tls_;
  std::string dir_, caFile_;
  int listenFd_ = -1;
  int port_ = 0;
  bool stop_ = false;
  int status_ = 200;
  bool hold_ = false;
  Fault fault_ = Fault::None;
  std::chrono::milliseconds dripInterval_{50};
  int open_ = 0;
  int accepted_ = 0;
  std::vector<ReceivedRequest> requests_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

}  // namespace testing_net
