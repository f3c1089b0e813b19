#pragma once

// The server's certificate. At first start the server makes its own small certificate authority
// and a certificate for the loopback names signed by it, all in the state folder; clients trust
// the authority's certificate (ca.pem). Deployments pass their own certificate and key instead.

#include <string>

namespace accountd {

struct TlsFiles {
    std::string caCertificate; // what a client must trust; empty with a deployment's own certificate
    std::string certificate;
    std::string privateKey;
};

// Makes the files in `folder` unless they are there already; false with the reason in error.
bool ensureTlsFiles(const std::string& folder, TlsFiles& files, std::string& error);

} // namespace accountd
