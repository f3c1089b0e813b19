#include "common/TlsStream.h"

#include "common/Crypto.h"
#include "common/Log.h"

#include <openssl/err.h>

namespace p2p {
namespace {

constexpr size_t bioBufferSize = 256 * 1024;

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

TlsStream::TlsStream(Tcp::socket socket, SSL_CTX* context)
    : socket_(std::move(socket)), output_(bioBufferSize), input_(bioBufferSize) {
    ssl_ = SSL_new(context);
    if (ssl_ == nullptr)
        return;
    BIO* internal = nullptr;
    if (BIO_new_bio_pair(&internal, bioBufferSize, &network_, bioBufferSize) != 1) {
        SSL_free(ssl_);
        ssl_ = nullptr;
        return;
    }
    SSL_set_bio(ssl_, internal, internal);
    SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_set_app_data(ssl_, this);
}

TlsStream::~TlsStream() {
    if (ssl_ != nullptr)
        SSL_free(ssl_);
    if (network_ != nullptr)
        BIO_free(network_);
}

void TlsStream::setExpectedUid(std::string uid) {
    expectedUid_ = std::move(uid);
    SSL_set_verify(ssl_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, &TlsStream::verifyCallback);
}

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
        pumpOutput(); // lets an alert reach the peer before the socket closes
        fail(tlsError());
    }
}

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
        fail(error == SSL_ERROR_ZERO_RETURN ? tlsClosed() : tlsError());
        return;
    }
}

void TlsStream::feedInput() {
    while (inputStart_ < inputEnd_) {
        const int written =
            BIO_write(network_, input_.data() + inputStart_, static_cast<int>(inputEnd_ - inputStart_));
        if (written <= 0)
            return; // TLS has not read what it has yet; the rest goes in on the next step
        inputStart_ += static_cast<size_t>(written);
    }
    inputStart_ = inputEnd_ = 0;
}

void TlsStream::needInput() {
    feedInput();
    if (inputStart_ < inputEnd_) {
        // Data is waiting for room in the BIO, which the current op's SSL_read makes.
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->step(); });
        return;
    }
    if (socketReading_)
        return;
    socketReading_ = true;
    socket_.async_read_some(asio::buffer(input_),
                            [self = shared_from_this()](const asio::error_code& error, size_t n) {
                                self->socketReading_ = false;
                                if (error) {
                                    self->fail(error);
                                    return;
                                }
                                self->inputStart_ = 0;
                                self->inputEnd_ = n;
                                self->feedInput();
                                self->step();
                            });
}

void TlsStream::pumpOutput() {
    if (socketWriting_ || failed_)
        return;
    const int pending = static_cast<int>(BIO_ctrl_pending(network_));
    if (pending <= 0)
        return;
    const int n = BIO_read(network_, output_.data(), std::min(pending, static_cast<int>(output_.size())));
    if (n <= 0)
        return;
    socketWriting_ = true;
    asio::async_write(socket_, asio::buffer(output_.data(), static_cast<size_t>(n)),
                      [self = shared_from_this()](const asio::error_code& error, size_t) {
                          self->socketWriting_ = false;
                          if (error) {
                              self->fail(error);
                              return;
                          }
                          self->step();
                      });
}

} // namespace p2p
