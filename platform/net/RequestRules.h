#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace platform::request_rules {

// What every HttpClient checks and limits, the same with libcurl on the desktop and with the
// browser's fetch: each client's Send and its completion go through here.

// An answer's body kept for the handler; the rest is read and dropped.
inline constexpr size_t kMaxBodyKept = 64 * 1024;
// Far beyond any real endpoint or key, far below what makes libcurl give up with "Out of memory".
inline constexpr size_t kMaxUrlBytes = 2048;
inline constexpr size_t kMaxHeaderBytes = 8192;  // name and value together

// Scheme and authority of a URL, as given ("https://127.0.0.1:4443"): requests with the same one
// are kept in order.
std::string OriginOf(const std::string& url);

// Why Send must refuse the request now, or "" to queue it: a control character or blank in the
// URL, or a control character in a header (it would end the line early and let the rest pass
// for a header of its own, or cut it short at a NUL); a URL or header over its limit; a client
// shut down (`closed`); a body over options.maxRequestBytes; options.maxInFlight requests already
// in flight. Header values are never quoted: a header may carry a secret.
std::string Refusal(const HttpRequest& request, const HttpClient::Options& options, bool closed, int inFlight);

// Runs a completion handler so that nothing it throws reaches the client's loop (logged).
void RunHandler(const HttpClient::Handler& handler, const HttpResponse& response);

}  // namespace platform::request_rules
