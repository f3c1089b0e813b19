#pragma once

#include <cstddef>

namespace p2pbench {

// Seconds to move count length-prefixed messages of size bytes over TLS 1.3 (AES-128-GCM, the
// transport's first suite) between two loopback sockets with OpenSSL's own socket BIO and
// blocking calls: what the encryption alone costs a straightforward TLS user. Negative on a
// set-up failure.
double bareTlsSeconds(size_t size, int count);

} // namespace p2pbench
