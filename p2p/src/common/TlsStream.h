#pragma once

// TLS over an Asio TCP socket. OpenSSL reads from and writes to our own buffers through a small
// custom BIO, and the socket moves those buffers whole.
//
// Why not asio::ssl::stream: it moves at most one TLS record (17 KB) per socket call and copies
// through a BIO pair, so a video frame costs a dozen system calls and extra copies each way. Here
// one socket write carries everything SSL_write produced, and one socket read feeds as much as
// arrived.
//
// All calls must be made on the socket's strand, with at most one read and one write operation in
// flight; completion handlers are posted to that strand. The peer check of a client happens
// inside the handshake (setExpectedUid): a certificate whose key does not hash to the UID fails it.

#include "common/Asio.h"
#include "common/Buffer.h"

#include <openssl/ssl.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace p2p {

class TlsStream : public std::enable_shared_from_this<TlsStream> {
public:
    using Handler = std::function<void(const asio::error_code&)>;
    using IoHandler = std::function<void(const asio::error_code&, size_t)>;

    TlsStream(Tcp::socket socket, SSL_CTX* context);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    bool valid() const { return ssl_ != nullptr; }
    SSL* native_handle() { return ssl_; }
    Tcp::socket& socket() { return socket_; }
    asio::any_io_executor get_executor() { return socket_.get_executor(); }

    // Client only: the UID the device's certificate key must hash to.
    void setExpectedUid(std::string uid);

    void asyncHandshake(bool server, Handler handler);
    // Completes once every byte has been taken by TLS (it is then on its way to the socket).
    void asyncWrite(std::span<const uint8_t> data, IoHandler handler);
    void asyncReadSome(std::span<uint8_t> into, IoHandler handler);
    void asyncRead(std::span<uint8_t> into, IoHandler handler);

    // Closes the socket; pending operations complete with an error.
    void close();

private:
    struct ReadOp {
        std::span<uint8_t> into;
        size_t done = 0;
        bool exact = false;
        IoHandler handler;
    };
    struct WriteOp {
        std::span<const uint8_t> data;
        size_t done = 0;
        IoHandler handler;
    };

    void step();
    void stepHandshake();
    void stepWrite();
    void stepRead();
    void needInput();
    void pumpOutput();
    void fail(const asio::error_code& error);
    static int verifyCallback(int preverified, X509_STORE_CTX* store);
    static BIO_METHOD* bioMethod();
    static int bioWrite(BIO* bio, const char* data, int size);
    static int bioRead(BIO* bio, char* data, int size);
    static long bioCtrl(BIO* bio, int command, long number, void* pointer);

    Tcp::socket socket_;
    SSL* ssl_ = nullptr;
    std::string expectedUid_;

    Handler handshake_;
    bool handshakeServer_ = false;
    std::unique_ptr<WriteOp> write_;
    std::unique_ptr<ReadOp> read_;

    Buffer outputPending_;  // filled by SSL through bioWrite
    Buffer outputInFlight_; // being written to the socket
    bool socketWriting_ = false;
    Buffer input_;
    size_t inputStart_ = 0;
    size_t inputEnd_ = 0;
    bool socketReading_ = false;
    asio::error_code failed_;
};

} // namespace p2p
