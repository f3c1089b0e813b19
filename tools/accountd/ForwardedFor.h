#pragma once

// The client address of a request that came through a trusted proxy (a load balancer that ends
// TLS): the address the proxy appended to X-Forwarded-For, so that the per-address limits count
// each client rather than the proxy. From any other peer the header is ignored, since a client
// could write anything there.

#include <string>
#include <string_view>
#include <vector>

namespace accountd {

// `peer`: the connection's address; `forwardedFor`: the X-Forwarded-For header (all fields of that
// name joined with ","), or empty.
std::string clientAddressOf(const std::string& peer, std::string_view forwardedFor,
                            const std::vector<std::string>& trustedProxies);

// True for a numeric IPv4 or IPv6 address.
bool isIpAddress(const std::string& text);

} // namespace accountd
