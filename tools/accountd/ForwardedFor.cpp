#include "ForwardedFor.h"

#include <arpa/inet.h>

#include <algorithm>

namespace accountd {

bool isIpAddress(const std::string& text) {
    unsigned char bytes[16];
    return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

std::string clientAddressOf(const std::string& peer, std::string_view forwardedFor,
                            const std::vector<std::string>& trustedProxies) {
    if (forwardedFor.empty() || std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end())
        return peer;
    // The last entry is the one the trusted proxy wrote; those before it came from the client.
    std::string_view last = forwardedFor.substr(forwardedFor.rfind(',') + 1);
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t'))
        last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t'))
        last.remove_suffix(1);
    const std::string address(last);
    return isIpAddress(address) ? address : peer;
}

} // namespace accountd
