/*
 * Runs OpenSSL as a state machine between two memory buffers and an asynchronous socket. An async
 * call stores its operation and calls step, which drives the handshake, or else the write and then
 * the read, as far as the buffers allow. When OpenSSL lacks input, needInput starts a socket read;
 * what it produces collects in outputPending_ until pumpOutput sends it. Both socket completions
 * call step again, so stalled operations resume there. The first error sticks in failed_ and ends
 * pending and later operations.
 */
#include "common/TlsStream.h"

#include "common/Crypto.h"
#include "common/Log.h"

#include <openssl/err.h>

#include <cstring>

namespace p2p {
namespace {

constexpr size_t inputBufferSize = 256 * 1024;
constexpr size_t outputLimit = 512 * 1024; // beyond this SSL_write waits for the socket

// Error categories compare by address, so one static instance serves every error made here.
const asio::error_category& tlsCategory() {
    struct Category : asio::error_category {
        const char* name() const noexcept override { return "p2p.tls"; }
        std::string message(int code) const override {
            return code == 1 ? "TLS failure (handshake, peer key or record)" : "TLS closed by peer";
        }
    };
    static const Category category;
    return category;
}

asio::error_code tlsError() {
    return {1, tlsCategory()};
}
asio::error_code tlsClosed() {
    return {2, tlsCategory()};
}

} // namespace

// On failure ssl_ stays null, so check valid() before any other call that uses it.
TlsStream::TlsStream(Tcp::socket socket, SSL_CTX* context)
    : socket_(std::move(socket)), input_(inputBufferSize) {
    ssl_ = SSL_new(context);
    if (ssl_ == nullptr)
        return;
    BIO* bio = BIO_new(bioMethod());
    if (bio == nullptr) {
        SSL_free(ssl_);
        ssl_ = nullptr;
        return;
    }
    // The BIO keeps a raw pointer to this object, through which the static callbacks find their
    // buffers.
    BIO_set_data(bio, this);
    BIO_set_init(bio, 1);
    // The SSL takes ownership of the BIO, here used for both directions, so SSL_free in the
    // destructor releases it too.
    SSL_set_bio(ssl_, bio, bio);
    // Partial writes let SSL_write report progress record by record, which stepWrite adds up in
    // done.
    SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_set_app_data(ssl_, this);
}

TlsStream::~TlsStream() {
    if (ssl_ != nullptr)
        SSL_free(ssl_);
}

BIO_METHOD* TlsStream::bioMethod() {
    static BIO_METHOD* const method = [] {
        BIO_METHOD* created = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "sightbox-tls-stream");
        BIO_meth_set_write(created, &TlsStream::bioWrite);
        BIO_meth_set_read(created, &TlsStream::bioRead);
        BIO_meth_set_ctrl(created, &TlsStream::bioCtrl);
        return created;
    }();
    return method;
}

int TlsStream::bioWrite(BIO* bio, const char* data, int size) {
    auto* self = static_cast<TlsStream*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    // The limit is tested before appending, so the buffer can end above it: with 524,287 bytes
    // pending, a whole record is still taken. The retry flag makes SSL_write report WANT_WRITE
    // instead of a failure.
    if (self->outputPending_.size() >= outputLimit) {
        BIO_set_retry_write(bio);
        return -1;
    }
    appendBytes(self->outputPending_, data, static_cast<size_t>(size));
    return size;
}

int TlsStream::bioRead(BIO* bio, char* data, int size) {
    auto* self = static_cast<TlsStream*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    const size_t available = self->inputEnd_ - self->inputStart_;
    if (available == 0) {
        // Without the retry flag OpenSSL would take the empty buffer for a broken connection
        // rather than a reason to wait.
        BIO_set_retry_read(bio);
        return -1;
    }
    const size_t n = std::min(available, static_cast<size_t>(size));
    std::memcpy(data, self->input_.data() + self->inputStart_, n);
    self->inputStart_ += n;
    return static_cast<int>(n);
}

long TlsStream::bioCtrl(BIO* bio, int command, long, void*) {
    auto* self = static_cast<TlsStream*>(BIO_get_data(bio));
    switch (command) {
    // OpenSSL flushes during the handshake and needs success here; the bytes really leave later,
    // through pumpOutput.
    case BIO_CTRL_FLUSH:
        return 1;
    case BIO_CTRL_PENDING:
        return static_cast<long>(self->inputEnd_ - self->inputStart_);
    case BIO_CTRL_WPENDING:
        return static_cast<long>(self->outputPending_.size());
    default:
        return 0;
    }
}

// Call before asyncHandshake, and only on a valid stream, since the check runs while the handshake
// does.
void TlsStream::setExpectedUid(std::string uid) {
    expectedUid_ = std::move(uid);
    SSL_set_verify(ssl_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, &TlsStream::verifyCallback);
}

// The result of OpenSSL's own chain check is ignored, because a self-signed device certificate
// would not pass it. Returning 0 aborts the handshake.
int TlsStream::verifyCallback(int, X509_STORE_CTX* store) {
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* self = static_cast<TlsStream*>(SSL_get_app_data(ssl));
    // Only the leaf key matters: the handshake proves the peer holds it; no chain is trusted.
    if (X509_STORE_CTX_get_error_depth(store) != 0)
        return 1;
    const std::string presented = uidOfCertificate(X509_STORE_CTX_get_current_cert(store));
    if (presented == self->expectedUid_)
        return 1;
    asio::error_code ignored;
    const auto remote = self->socket_.remote_endpoint(ignored);
    P2P_LOG(Warn, "Device at %s answered for UID %s with the key of %s; refused.",
            remote.address().to_string().c_str(), self->expectedUid_.c_str(),
            presented.empty() ? "(no Ed25519 key)" : presented.c_str());
    return 0;
}

void TlsStream::asyncHandshake(bool server, Handler handler) {
    handshake_ = std::move(handler);
    handshakeServer_ = server;
    if (server)
        SSL_set_accept_state(ssl_);
    else
        SSL_set_connect_state(ssl_);
    step();
}

void TlsStream::asyncWrite(std::span<const uint8_t> data, IoHandler handler) {
    write_ = std::make_unique<WriteOp>(WriteOp{data, 0, std::move(handler)});
    step();
}

void TlsStream::asyncReadSome(std::span<uint8_t> into, IoHandler handler) {
    read_ = std::make_unique<ReadOp>(ReadOp{into, 0, false, std::move(handler)});
    step();
}

void TlsStream::asyncRead(std::span<uint8_t> into, IoHandler handler) {
    read_ = std::make_unique<ReadOp>(ReadOp{into, 0, true, std::move(handler)});
    step();
}

void TlsStream::close() {
    asio::error_code ignored;
    socket_.shutdown(Tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    fail(asio::error::operation_aborted);
}

// Can run more than once, for example from close and then from the aborted socket read. The first
// error is kept, and moving each operation out before posting makes its handler run just once.
// Posting also keeps a handler from re-entering the stream in the middle of a step.
void TlsStream::fail(const asio::error_code& error) {
    if (!failed_)
        failed_ = error;
    auto post = [this](auto callback) { asio::post(socket_.get_executor(), std::move(callback)); };
    if (handshake_)
        post([handler = std::move(handshake_), error = failed_] { handler(error); });
    handshake_ = nullptr;
    if (write_)
        post([op = std::move(write_), error = failed_] { op->handler(error, op->done); });
    if (read_)
        post([op = std::move(read_), error = failed_] { op->handler(error, op->done); });
}

void TlsStream::step() {
    if (failed_) {
        fail(failed_);
        return;
    }
    // Reads and writes wait while a handshake is pending.
    if (handshake_)
        stepHandshake();
    else {
        if (write_)
            stepWrite();
        if (read_ && !failed_)
            stepRead();
    }
    if (!failed_)
        pumpOutput();
}

void TlsStream::stepHandshake() {
    // SSL_get_error also looks at the thread's error queue, so a stale entry could turn a plain
    // WANT_READ into a failure.
    ERR_clear_error();
    const int result = SSL_do_handshake(ssl_);
    if (result == 1) {
        asio::post(socket_.get_executor(), [handler = std::move(handshake_)] { handler({}); });
        handshake_ = nullptr;
        return;
    }
    const int error = SSL_get_error(ssl_, result);
    if (error == SSL_ERROR_WANT_READ) {
        needInput();
        return;
    }
    if (error != SSL_ERROR_WANT_WRITE) {
        // Has to come before fail, as pumpOutput does nothing once failed_ is set.
        pumpOutput(); // lets an alert reach the peer before the socket closes
        fail(tlsError());
    }
}

// The caller's data must stay alive until the handler runs, since only a span is kept. A
// 40,000-byte write with full 16,384-byte records moves done to 16,384, 32,768 and 40,000. Empty
// data completes at once with 0.
void TlsStream::stepWrite() {
    while (write_->done < write_->data.size()) {
        ERR_clear_error();
        const auto rest = write_->data.subspan(write_->done);
        const int result =
            SSL_write(ssl_, rest.data(), static_cast<int>(std::min<size_t>(rest.size(), 1 << 30)));
        if (result > 0) {
            write_->done += static_cast<size_t>(result);
            continue;
        }
        const int error = SSL_get_error(ssl_, result);
        if (error == SSL_ERROR_WANT_WRITE)
            return; // the BIO is full; pumpOutput makes room and steps again
        if (error == SSL_ERROR_WANT_READ) {
            needInput();
            return;
        }
        fail(tlsError());
        return;
    }
    asio::post(socket_.get_executor(), [op = std::move(write_)] { op->handler({}, op->done); });
}

// SSL_read returns at most one record's data per call. If 20,000 bytes arrive as records of 16,384
// and 3,616, asyncRead loops for both, while asyncReadSome completes after the first.
void TlsStream::stepRead() {
    while (true) {
        ERR_clear_error();
        const auto rest = read_->into.subspan(read_->done);
        const int result =
            SSL_read(ssl_, rest.data(), static_cast<int>(std::min<size_t>(rest.size(), 1 << 30)));
        if (result > 0) {
            read_->done += static_cast<size_t>(result);
            if (!read_->exact || read_->done == read_->into.size()) {
                asio::post(socket_.get_executor(), [op = std::move(read_)] { op->handler({}, op->done); });
                return;
            }
            continue;
        }
        const int error = SSL_get_error(ssl_, result);
        if (error == SSL_ERROR_WANT_READ) {
            needInput();
            return;
        }
        if (error == SSL_ERROR_WANT_WRITE)
            return;
        // Zero return means the peer sent a TLS close; a bare TCP close arrives as a socket error
        // in needInput instead.
        fail(error == SSL_ERROR_ZERO_RETURN ? tlsClosed() : tlsError());
        return;
    }
}

void TlsStream::needInput() {
    // The read and the write may both ask for input, but they share one buffer and so one socket
    // read.
    if (socketReading_)
        return;
    // A socket read fills the buffer from its start and would overwrite bytes not yet consumed, so
    // step again with those first.
    if (inputStart_ < inputEnd_) {
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->step(); });
        return;
    }
    socketReading_ = true;
    socket_.async_read_some(asio::buffer(input_.data(), input_.size()),
                            [self = shared_from_this()](const asio::error_code& error, size_t n) {
                                self->socketReading_ = false;
                                if (error) {
                                    self->fail(error);
                                    return;
                                }
                                self->inputStart_ = 0;
                                self->inputEnd_ = n;
                                self->step();
                            });
}

void TlsStream::pumpOutput() {
    if (socketWriting_ || failed_ || outputPending_.empty())
        return;
    // The socket needs its buffer unchanged until the write completes, so bioWrite goes on filling
    // the other one meanwhile.
    outputInFlight_.swap(outputPending_);
    outputPending_.clear();
    socketWriting_ = true;
    asio::async_write(socket_, asio::buffer(outputInFlight_.data(), outputInFlight_.size()),
                      [self = shared_from_this()](const asio::error_code& error, size_t) {
                          self->socketWriting_ = false;
                          self->outputInFlight_.clear();
                          if (error) {
                              self->fail(error);
                              return;
                          }
                          // Resumes a write that stopped at the output limit and sends what was
                          // collected during this one.
                          self->step();
                      });
}

} // namespace p2p
