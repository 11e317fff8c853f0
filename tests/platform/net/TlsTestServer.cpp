/*
 * Runs a small HTTPS server inside the test process, on OpenSSL and POSIX sockets. The constructor
 * makes keys and certificates, writes the authority's PEM file, opens the listening socket and
 * last starts the accept thread, which gives each connection a thread of its own. Such a thread
 * reads one request, records it, waits while the hold is on, then answers, drips or resets
 * according to the fault in force when it was accepted. Settings, counters and recorded requests
 * are shared under mutex_, and changed_ wakes waiters when a request is recorded, a connection
 * ends, the hold changes or the server stops.
 */
#include "TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_net {
namespace {

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TlsTestServer: ") + what);
}

// The context hands OpenSSL the subject and the issuer, from which values such as "hash" and
// "keyid:always" are computed. The subject's public key must therefore be set before this is
// called.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  // X509_add_ext stores a copy, so the extension is still ours to free; -1 appends it.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `key` named `cn`, signed by `issuerKey` (issuer nullptr: self-signed); a server
// certificate is for `altName` ("IP:127.0.0.1", "DNS:other.invalid").
X509* MakeCertificate(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, bool isCa, long serial,
                      const char* altName = "IP:127.0.0.1") {
  X509* cert = X509_new();
  // The field counts from zero, so 2 means X.509 version 3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from an hour ago until 24 hours ahead, so a slightly slow clock does not find the
  // certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert;
  // Comes first because the authority key identifier below is taken from the signer's subject key
  // identifier, and a self-signed certificate is its own signer.
  AddExtension(cert, signer, NID_subject_key_identifier, "hash");
  if (isCa) {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    // Clients compare the host they dialled with this entry, not with the common name, once it is
    // present.
    AddExtension(cert, signer, NID_subject_alt_name, altName);
    AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
  }
  // The signature covers everything set above, so a field changed after this line would invalidate
  // it.
  Check(X509_sign(cert, issuerKey, EVP_sha256()) > 0, "sign");
  return cert;
}

// Reads up to the blank line, then as many body bytes as Content-Length says; without that header
// the body is empty. Returns false if the connection ends or fails before the request is complete.
bool ReadRequest(SSL* ssl, ReceivedRequest& out) {
  std::string data;
  char buf[4096];
  size_t headerEnd = std::string::npos;
  // Searches all data so far on each round, since the blank line may be split between two reads.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    int n = SSL_read(ssl, buf, sizeof buf);
    if (n <= 0) return false;
    data.append(buf, static_cast<size_t>(n));
  }
  std::string head = data.substr(0, headerEnd);
  // The last read may already have brought part of the body, so the body loop continues from these
  // bytes.
  std::string rest = data.substr(headerEnd + 4);
  size_t lineEnd = head.find("\r\n");
  std::string requestLine = head.substr(0, lineEnd);
  // For "POST /send-event HTTP/1.1" sp1 is 4 and sp2 is 16, so the path is the 11 characters from
  // position 5.
  size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
  out.method = requestLine.substr(0, sp1);
  out.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  size_t length = 0;
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    // The last header line has no line break left, because `head` was cut off before it. `pos`
    // then moves past the end and the loop stops.
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(pos, end - pos);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      if (Lower(name) == "content-length") length = std::stoul(value);
      out.headers.emplace_back(name, value);
    }
    pos = end + 2;
  }
  while (rest.size() < length) {
    int n = SSL_read(ssl, buf, sizeof buf);
    if (n <= 0) return false;
    rest.append(buf, static_cast<size_t>(n));
  }
  out.body = rest.substr(0, length);
  return true;
}

}  // namespace

std::string ReceivedRequest::Header(const std::string& name) const {
  for (const auto& [n, v] : headers)
    if (Lower(n) == Lower(name)) return v;
  return "";
}

// Reveals repeated headers, which Header hides by returning the first match.
int ReceivedRequest::HeaderCount(const std::string& name) const {
  int count = 0;
  for (const auto& h : headers)
    if (Lower(h.first) == Lower(name)) ++count;
  return count;
}

// Keeps OpenSSL types out of the header. The free functions accept null, so an instance that was
// only partly filled when construction failed can be destroyed too.
struct TlsTestServer::Tls {
  EVP_PKEY* caKey = nullptr;
  X509* caCert = nullptr;
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SSL_CTX* ctx = nullptr;
  ~Tls() {
    SSL_CTX_free(ctx);
    X509_free(cert);
    EVP_PKEY_free(key);
    X509_free(caCert);
    EVP_PKEY_free(caKey);
  }
};

TlsTestServer::TlsTestServer(bool selfSigned)
    : TlsTestServer(selfSigned ? Certificate::SelfSigned : Certificate::Trusted) {}

TlsTestServer::TlsTestServer(Certificate certificate) : tls_(std::make_unique<Tls>()) {
  // Writing to a connection the client already gave up on must fail, not kill the test.
  std::signal(SIGPIPE, SIG_IGN);
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/bamboo-tls-XXXXXX";
  Check(mkdtemp(pattern) != nullptr, "mkdtemp");
  dir_ = pattern;
  caFile_ = dir_ + "/ca.pem";

  tls_->caKey = EVP_EC_gen("P-256");
  tls_->key = EVP_EC_gen("P-256");
  Check(tls_->caKey && tls_->key, "key generation");
  // No issuer and its own key: this is the root, and the client is given only its certificate, not
  // the key.
  tls_->caCert = MakeCertificate(tls_->caKey, "Bamboo Duel test authority", nullptr, tls_->caKey, true, 1);
  switch (certificate) {
    case Certificate::Trusted:
      tls_->cert = MakeCertificate(tls_->key, "127.0.0.1", tls_->caCert, tls_->caKey, false, 2);
      break;
    case Certificate::SelfSigned:
      // Same address as the trusted certificate but signed with its own key, so ca.pem does not
      // vouch for it.
      tls_->cert = MakeCertificate(tls_->key, "127.0.0.1", nullptr, tls_->key, false, 2);
      break;
    case Certificate::OtherName:
      tls_->cert = MakeCertificate(tls_->key, "other.invalid", tls_->caCert, tls_->caKey, false, 2, "DNS:other.invalid");
      break;
  }
  FILE* f = std::fopen(caFile_.c_str(), "w");
  Check(f != nullptr, "write CA file");
  PEM_write_X509(f, tls_->caCert);
  std::fclose(f);

  tls_->ctx = SSL_CTX_new(TLS_server_method());
  Check(SSL_CTX_use_certificate(tls_->ctx, tls_->cert) == 1, "use certificate");
  Check(SSL_CTX_use_PrivateKey(tls_->ctx, tls_->key) == 1, "use key");

  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  Check(listenFd_ >= 0, "socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below; servers in
  // parallel tests therefore do not collide.
  addr.sin_port = 0;
  Check(bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
  Check(listen(listenFd_, 64) == 0, "listen");
  socklen_t len = sizeof addr;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, since the thread uses the listening socket at once. Clients may connect even
  // before it runs, as the kernel queues them from listen() on.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TlsTestServer::~TlsTestServer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  // The acceptor goes first because it alone appends to connections_; once it has ended, the
  // vector can be walked without the lock. The listening socket is closed after that, so the
  // acceptor does not poll a closed descriptor.
  acceptor_.join();
  for (auto& t : connections_) t.join();
  close(listenFd_);
  // With an error_code a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TlsTestServer::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    pollfd p{listenFd_, POLLIN, 0};
    // Waits at most 20 ms, so stop_ is noticed soon even when nobody connects.
    if (poll(&p, 1, 20) <= 0) continue;
    int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    int one = 1;  // no Nagle: handshake records would otherwise wait for delayed ACKs
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Held until the thread is stored. open_ is raised before the thread starts, so its decrement
    // cannot come first, and the copied fault means that a later SetFault leaves this connection
    // alone.
    std::lock_guard lock(mutex_);
    ++open_;
    ++accepted_;
    Fault fault = fault_;
    connections_.emplace_back([this, fd, fault] { Serve(fd, fault); });
  }
}

bool TlsTestServer::Stopping() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

void TlsTestServer::HoldSilently(int fd) {
  // Whatever the client sends (its hello) is read and dropped, so its close shows; nothing is
  // ever written. Ends when the client closes its end.
  for (;;) {
    if (Stopping()) return;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    // Zero is an orderly close and a negative value an error; both end the hold.
    if (recv(fd, buf, sizeof buf, 0) <= 0) return;
  }
}

void TlsTestServer::Serve(int fd, Fault fault) {
  if (fault == Fault::Hang) {
    HoldSilently(fd);
    close(fd);
    std::lock_guard lock(mutex_);
    --open_;
    changed_.notify_all();
    return;
  }
  SSL* ssl = SSL_new(tls_->ctx);
  SSL_set_fd(ssl, fd);
  ReceivedRequest request;
  // A client that rejects the certificate sends no request, so nothing is recorded for it.
  bool ok = SSL_accept(ssl) == 1 && ReadRequest(ssl, request);
  int status = 0;
  if (ok) {
    std::unique_lock lock(mutex_);
    // Recorded before the hold, so WaitForRequests can return while the answer is still withheld.
    requests_.push_back(request);
    changed_.notify_all();
    changed_.wait(lock, [this] { return !hold_ || stop_; });
    // Read after the wait, so a SetStatus made during the hold still counts. Status 0 means no
    // answer, which happens when the server stops with the hold still on.
    status = stop_ && hold_ ? 0 : status_;
  }
  if (ok && fault == Fault::Reset) {
    // A zero linger makes close() send RST instead of FIN.
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    // Skips the answer and the TLS shutdown, leaving close() to end the connection.
    status = 0;
  }
  if (status != 0) {
    std::string reason = status == 200 ? "OK" : status == 500 ? "Internal Server Error" : "Status";
    std::string body = status == 200 ? "{\"ok\":true}" : "{\"ok\":false}";
    std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body;
    if (fault == Fault::Drip) {
      std::chrono::milliseconds interval;
      {
        std::lock_guard lock(mutex_);
        interval = dripInterval_;
      }
      bool written = true;
      // The answer for status 200 is 101 bytes, so at 50 ms a byte it takes about 5 s. Checking
      // Stopping at each byte keeps the destructor from waiting that long.
      for (size_t i = 0; i < answer.size() && written && !Stopping(); ++i) {
        written = SSL_write(ssl, answer.data() + i, 1) == 1;
        std::this_thread::sleep_for(interval);
      }
    } else {
      SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
    }
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  close(fd);
  std::lock_guard lock(mutex_);
  // Lowered only after close(fd), so Open() == 0 tells a test that the server's side of each
  // accepted connection is closed.
  --open_;
  changed_.notify_all();
}

void TlsTestServer::SetStatus(int status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void TlsTestServer::SetHold(bool hold) {
  {
    std::lock_guard lock(mutex_);
    hold_ = hold;
  }
  changed_.notify_all();
}

void TlsTestServer::SetFault(Fault fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}

void TlsTestServer::SetDripInterval(std::chrono::milliseconds interval) {
  std::lock_guard lock(mutex_);
  dripInterval_ = interval;
}

int TlsTestServer::Accepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

// Returns a copy, so the caller can read it while connection threads go on recording.
std::vector<ReceivedRequest> TlsTestServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool TlsTestServer::WaitForRequests(size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate is checked before waiting, so requests that have already arrived return true at
  // once.
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
}

int TlsTestServer::Open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace testing_net
