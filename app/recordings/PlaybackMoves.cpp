#include "PlaybackMoves.h"

#include <algorithm>

PlaybackMoves::PlaybackMoves(Browser browser, QObject* parent) : QObject(parent), m_browser(std::move(browser)) {
    connect(&m_decoder, &ScrubDecoder::PictureReady, this, &PlaybackMoves::OnPicture);
}

quint64 PlaybackMoves::Ask(ScrubDecoder::Request request) {
    m_askedKind = request.kind;
    m_asked = m_decoder.Ask(std::move(request));
    return m_asked;
}

void PlaybackMoves::BeginDrag() {
    if (m_dragging || !Available()) {
        return;
    }
    m_dragging = true;
    if (!m_browser.paused()) {
        m_browser.pause();
        m_resumeAfterDrag = m_browser.paused();
    }
}

void PlaybackMoves::DragTo(const QString& path, double fraction) {
    BeginDrag();
    if (!m_dragging) {
        return;
    }
    Ask({path, ScrubDecoder::Kind::KeyFrame, 0, std::clamp(fraction, 0.0, 1.0)});
}

void PlaybackMoves::EndDrag(int progress) {
    const bool resume = m_resumeAfterDrag;
    m_dragging = false;
    m_resumeAfterDrag = false;
    const std::optional<QString> path = m_browser.localPath();
    if (!path || !m_browser.seek(progress)) {
        return;
    }
    m_shown.reset();
    m_resumeFrom.reset();
    if (resume) {
        m_browser.resume();
    } else if (m_browser.paused()) {
        // Paused: the picture follows the bar (a key on the bar moves it without a drag).
        m_shown = progress * m_browser.duration() / 1000;
        m_shownPath = *path;
        Ask({*path, ScrubDecoder::Kind::KeyFrame, 0, progress / 1000.0});
    }
}

void PlaybackMoves::CancelDrag(bool resume) {
    const bool wasPlaying = m_resumeAfterDrag;
    m_dragging = false;
    m_resumeAfterDrag = false;
    if (resume && wasPlaying) {
        m_browser.resume();
    }
}

void PlaybackMoves::Step(playbacksteps::Move move) {
    const std::optional<QString> path = m_browser.localPath();
    if (!path || m_dragging) {
        return;
    }
    const auto& moves = playbacksteps::Moves();
    const auto found = std::find_if(moves.begin(), moves.end(), [move](const auto& m) { return m.move == move; });
    const bool frameStep = found->seconds == 0;
    if (frameStep && !m_browser.paused()) {
        m_browser.pause();
        if (!m_browser.paused()) {
            return;
        }
    }
    const bool paused = m_browser.paused();
    const double from = paused && m_shown && m_shownPath == *path ? *m_shown : m_browser.position();
    if (frameStep) {
        const auto kind = move == playbacksteps::Move::NextFrame ? ScrubDecoder::Kind::NextFrame
                                                                 : ScrubDecoder::Kind::PreviousFrame;
        Ask({*path, kind, from});
        return;
    }
    const double duration = m_browser.duration();
    const double target = playbacksteps::JumpTarget(from, found->seconds, duration);
    const int progress = playbacksteps::ProgressOf(target, duration);
    if (!m_browser.seekTo(target)) {
        return;
    }
    m_resumeFrom.reset();
    if (paused) {
        m_shown = target;
        m_shownPath = *path;
        m_browser.showProgress(progress);
        Ask({*path, ScrubDecoder::Kind::KeyFrame, target});
    }
}

void PlaybackMoves::OnPicture(quint64 number, const QString& path, const QImage& picture, double seconds,
                              double duration) {
    // A newer request was asked after this picture was sent: that one comes next.
    if (number != m_asked) {
        return;
    }
    // A drag may pass over another recording of the day strip; anything else is about the current.
    if (!m_dragging && m_browser.localPath() != path) {
        return;
    }
    m_browser.show(picture);
    if (m_askedKind != ScrubDecoder::Kind::KeyFrame) {
        m_shown = seconds;
        m_shownPath = path;
        m_resumeFrom = seconds;
        m_browser.showProgress(playbacksteps::ProgressOf(seconds, duration));
    }
    emit PictureShown(seconds);
}

std::optional<double> PlaybackMoves::TakeResumePosition() {
    std::optional<double> position = m_resumeFrom;
    m_resumeFrom.reset();
    m_shown.reset();
    return position;
}

void PlaybackMoves::Reset() {
    m_dragging = false;
    m_resumeAfterDrag = false;
    m_shown.reset();
    m_resumeFrom.reset();
    m_asked = 0;
}
