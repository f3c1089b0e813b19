/*
 * Gives the server a TLS key and certificate made on the spot. ensureTlsFiles returns at once when
 * all three files exist; otherwise it makes two P-256 keys, a self-signed authority certificate
 * and a localhost certificate signed by that authority, and stores them as PEM through
 * writePrivateFile. Keys, certificates and BIOs sit in unique_ptrs with the Free deleter, so an
 * early return releases them.
 */
#include "TlsFiles.h"

#include "Log.h"
#include "StateFiles.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <memory>

namespace accountd {

namespace {

struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* cert) const { X509_free(cert); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Free>;
using CertPtr = std::unique_ptr<X509, Free>;
using BioPtr = std::unique_ptr<BIO, Free>;

KeyPtr newKey() { return KeyPtr(EVP_EC_gen("P-256")); }

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// Without an issuer the certificate is self-signed: it names itself as issuer and key signs it.
// With one, issuerKey must be the private key that belongs to issuer.
CertPtr makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long days,
                        bool authority) {
    CertPtr cert(X509_new());
    if (!cert)
        return nullptr;
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial number within 16 bytes in DER, where a set top bit
    // would need a leading zero byte: 0xFF becomes 0x7F.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    // The field holds the version less one: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    // Starting an hour back lets a client whose clock is a little slow accept a fresh certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Sightbox"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // The subject key identifier must come first. In a self-signed certificate the signer is cert
    // itself, and the authority key identifier is taken from the identifier just added. "hash" in
    // turn needs the public key set above.
    bool ok = addExtension(cert.get(), signer, NID_subject_key_identifier, "hash") &&
              addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (authority) {
        // pathlen:0 lets this authority sign server certificates but no further authorities.
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
             addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    }
    // Signing comes last, because the signature covers the names, dates, key and extensions set
    // before it.
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

std::string pemOf(X509* cert) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to bio, which is freed on return, so the string takes a copy.
    return std::string(data, static_cast<std::size_t>(size));
}

std::string pemOf(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

} // namespace

bool ensureTlsFiles(const std::string& folder, TlsFiles& files, std::string& error) {
    files.caCertificate = folder + "/ca.pem";
    files.certificate = folder + "/server.pem";
    files.privateKey = folder + "/server-key.pem";
    // One missing file is enough to replace all three, since the old authority's key is not there
    // to sign again. Clients must then be given the new ca.pem.
    if (std::filesystem::exists(files.caCertificate) && std::filesystem::exists(files.certificate) &&
        std::filesystem::exists(files.privateKey))
        return true;
    if (!makePrivateFolder(folder, error))
        return false;
    KeyPtr caKey = newKey();
    KeyPtr serverKey = newKey();
    if (!caKey || !serverKey) {
        error = "cannot make a key for the certificate";
        return false;
    }
    CertPtr ca = makeCertificate(caKey.get(), "Sightbox account server local CA", nullptr, nullptr, 3650, true);
    CertPtr server = ca ? makeCertificate(serverKey.get(), "localhost", ca.get(), caKey.get(), 825, false) : nullptr;
    if (!server) {
        error = "cannot make the server certificate";
        return false;
    }
    // The authority's key signs this one certificate and is not kept: nothing else can be made to
    // look like this server to a client that trusts ca.pem.
    if (!writePrivateFile(files.privateKey, pemOf(serverKey.get()), error) ||
        !writePrivateFile(files.certificate, pemOf(server.get()), error) ||
        !writePrivateFile(files.caCertificate, pemOf(ca.get()), error))
        return false;
    logInfo("made a certificate for this server; clients trust %s", files.caCertificate.c_str());
    return true;
}

} // namespace accountd
