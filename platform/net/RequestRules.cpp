/*
 * Decides whether a request may be queued, and runs its handler once it has ended. Send goes on
 * only when Refusal returns an empty string; OriginOf then gives the key that holds back later
 * requests to the same host. No state is kept here: the caller passes in its closed flag and
 * in-flight count.
 */
#include "platform/net/RequestRules.h"

#include <algorithm>

#include "platform/core/Guarded.h"

namespace platform::request_rules {
namespace {

bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and count
    // as controls.
    return u < 0x20 ? c != '\t' : u == 0x7f;
  });
}

std::string Unsafe(const HttpRequest& r) {
  if (HasControl(r.url) || r.url.find_first_of(" \t") != std::string::npos)
    return "the URL holds a control character or blank";
  if (r.url.size() > kMaxUrlBytes) return "the URL is over " + std::to_string(kMaxUrlBytes) + " bytes";
  for (const auto& [name, value] : r.headers) {
    if (name.empty() || HasControl(name) || name.find_first_of(" \t:") != std::string::npos)
      return "a header name is empty or holds a control character, blank or colon";
    if (HasControl(value)) return "the value of header \"" + name + "\" holds a control character";
    if (name.size() + value.size() > kMaxHeaderBytes)
      return "header \"" + name + "\" is over " + std::to_string(kMaxHeaderBytes) + " bytes";
  }
  return {};
}

}  // namespace

std::string OriginOf(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  const size_t end = url.find_first_of("/?#", start);
  return url.substr(0, end);
}

std::string Refusal(const HttpRequest& request, const HttpClient::Options& options, bool closed, int inFlight) {
  // Checked first because the later messages quote the URL, which must not break a log line.
  if (std::string why = Unsafe(request); !why.empty()) return "request refused, " + why + "; not sent";
  if (closed) return "shut down; request to " + request.url + " not sent";
  if (request.body.size() > options.maxRequestBytes)
    return "request body of " + std::to_string(request.body.size()) + " bytes is over the limit of " +
           std::to_string(options.maxRequestBytes) + "; request to " + request.url + " not sent";
  if (inFlight >= options.maxInFlight)
    return std::to_string(options.maxInFlight) + " requests already in flight; request to " + request.url +
           " not sent";
  return {};
}

void RunHandler(const HttpClient::Handler& handler, const HttpResponse& response) {
  if (handler) Guarded("an HTTP completion handler", [&] { handler(response); });
}

}  // namespace platform::request_rules
