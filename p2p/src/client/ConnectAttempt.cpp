#include "client/ConnectAttempt.h"

#include "common/Crypto.h"
#include "common/Log.h"

namespace p2p {
namespace {

void closeStream(const std::shared_ptr<TlsStream>& stream) {
    asio::post(stream->get_executor(), [stream] { stream->close(); });
}

} // namespace

ConnectAttempt::ConnectAttempt(std::shared_ptr<asio::io_context> io, std::shared_ptr<SSL_CTX> tls,
                               std::string uid)
    : io_(std::move(io)), tls_(std::move(tls)), uid_(std::move(uid)) {}

void ConnectAttempt::tryStream(Tcp::socket socket, int path, std::string remoteAddress, uint16_t remotePort) {
    asio::error_code ignored;
    socket.set_option(Tcp::no_delay(true), ignored);
    auto stream = std::make_shared<TlsStream>(std::move(socket), tls_.get());
    {
        std::lock_guard lock(lock_);
        if (finished_ || !stream->valid()) {
            stream->socket().close(ignored);
            return;
        }
        pending_.push_back(stream);
    }
    // The device key is checked inside the handshake, before this side sends anything else: a
    // certificate whose key does not hash to the UID fails the handshake.
    stream->setExpectedUid(uid_);
    asio::dispatch(stream->get_executor(),
                   [self = shared_from_this(), stream, path, remoteAddress, remotePort] {
                       stream->asyncHandshake(false, [self, stream, path, remoteAddress,
                                                      remotePort](const asio::error_code& error) {
                           self->handshakeDone(stream, error, path, remoteAddress, remotePort);
                       });
                   });
}

void ConnectAttempt::handshakeDone(const std::shared_ptr<TlsStream>& stream, const asio::error_code& error,
                                   int path, const std::string& remoteAddress, uint16_t remotePort) {
    if (error) {
        P2P_LOG(Debug, "TLS with %s for %s failed: %s.", remoteAddress.c_str(), uid_.c_str(),
                error.message().c_str());
        closeStream(stream);
        return;
    }
    // Checked once more on the finished session, whatever the callback saw.
    X509* cert = SSL_get0_peer_certificate(stream->native_handle());
    Established established;
    if (uidOfCertificate(cert) != uid_ ||
        !exportLoginBinding(stream->native_handle(), established.loginBinding)) {
        closeStream(stream);
        return;
    }
    established.stream = stream;
    established.info = {uid_, path, remoteAddress, remotePort};
    finish(0, std::move(established));
}

void ConnectAttempt::reportUidUnknown() {
    finish(P2P_ER_UNUSABLE_UID, std::nullopt);
}

void ConnectAttempt::addCancelHook(std::function<void()> hook) {
    {
        std::lock_guard lock(lock_);
        if (!finished_) {
            cancelHooks_.push_back(std::move(hook));
            return;
        }
    }
    hook();
}

void ConnectAttempt::finish(int code, std::optional<Established> result) {
    std::vector<std::function<void()>> hooks;
    std::vector<std::shared_ptr<TlsStream>> losers;
    {
        std::lock_guard lock(lock_);
        if (finished_) {
            if (result)
                losers.push_back(result->stream);
        } else {
            finished_ = true;
            code_ = code;
            result_ = std::move(result);
            hooks.swap(cancelHooks_);
            for (auto& weak : pending_)
                if (auto stream = weak.lock(); stream && (!result_ || stream != result_->stream))
                    losers.push_back(std::move(stream));
            pending_.clear();
        }
    }
    done_.notify_all();
    for (auto& stream : losers)
        closeStream(stream);
    for (auto& hook : hooks)
        hook();
}

int ConnectAttempt::wait(std::chrono::steady_clock::time_point deadline, Established& out) {
    {
        std::unique_lock lock(lock_);
        done_.wait_until(lock, deadline, [&] { return finished_; });
    }
    finish(P2P_ER_DEVICE_UNREACHABLE, std::nullopt); // no effect when a path already finished it
    std::lock_guard lock(lock_);
    if (code_ == 0 && result_)
        out = std::move(*result_);
    return code_;
}

void ConnectAttempt::abort() {
    finish(P2P_ER_CONNECT_ABORTED, std::nullopt);
}

bool ConnectAttempt::finished() const {
    std::lock_guard lock(lock_);
    return finished_;
}

} // namespace p2p
