#pragma once

// Moving through the local recording that plays or is paused, besides playing it: a drag over the
// position bar or the day strip shows the key frame under the pointer while the button is held
// and plays on from where it was let go; frame steps while paused; jumps of seconds or minutes.
//
// Pictures come from the scrub decoder's worker, so the window never waits for a decode. A frame
// step pauses first; the player resumes from the last stepped picture. Card recordings have no
// way to be moved (the camera only plays them forward), so nothing here acts on them.

#include "PlaybackSteps.h"
#include "ScrubDecoder.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class PlaybackMoves : public QObject {
    Q_OBJECT
public:
    // What the browser lends: its player's state and the controls the moves change.
    struct Browser {
        std::function<std::optional<QString>()> localPath; // the local file current, if any
        std::function<bool()> paused;
        std::function<double()> position; // seconds into the file, as the player last read
        std::function<double()> duration;
        std::function<void()> pause;  // as the play button pauses (the button follows)
        std::function<void()> resume; // as the play button resumes
        std::function<bool(int progress)> seek;
        std::function<bool(double seconds)> seekTo;
        std::function<void(const QImage&)> show;
        std::function<void(int progress)> showProgress;
    };

    explicit PlaybackMoves(Browser browser, QObject* parent = nullptr);

    // Whether the moves act on what is current (a local recording).
    bool Available() const { return m_browser.localPath().has_value(); }

    // The button went down on the bar or the strip: what plays holds still until it is let go.
    void BeginDrag();
    // The pointer is over `fraction` (0 to 1) of the recording at `path`.
    void DragTo(const QString& path, double fraction);
    // Let go over `progress` of the current recording (also a key step on the bar, without a drag).
    void EndDrag(int progress);
    // Let go elsewhere: over another recording (which the browser plays itself) or over none, when
    // what was playing goes on where it was.
    void CancelDrag(bool resume);
    bool Dragging() const { return m_dragging; }

    void Step(playbacksteps::Move move);

    // Before a paused recording resumes: the stepped picture's moment, when it moved, to seek to.
    std::optional<double> TakeResumePosition();
    // A new recording began or the current one stopped: nothing stepped carries over.
    void Reset();

    // For tests: the moment of the picture last stepped to (seconds), and the requests answered.
    std::optional<double> SteppedTo() const { return m_shown; }
    ScrubDecoder& Decoder() { return m_decoder; }

signals:
    // A picture asked for was shown (after its show callback).
    void PictureShown(double seconds);

private:
    void OnPicture(quint64 number, const QString& path, const QImage& picture, double seconds, double duration);
    quint64 Ask(ScrubDecoder::Request request);

    Browser m_browser;
    ScrubDecoder m_decoder;
    bool m_dragging = false;
    bool m_resumeAfterDrag = false;
    quint64 m_asked = 0;
    ScrubDecoder::Kind m_askedKind = ScrubDecoder::Kind::KeyFrame;
    QString m_shownPath;
    std::optional<double> m_shown;     // while paused: the moment the picture stands at
    std::optional<double> m_resumeFrom; // a stepped picture not yet played from
};
