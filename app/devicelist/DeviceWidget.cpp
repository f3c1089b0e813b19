#include "DeviceWidget.h"

#include "AppLog.h"
#include "DragPayload.h"
#include "FrameThread.h"
#include "Linkvane.h"
#include "SafeName.h"
#include "media/FrameResult.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRunnable>
#include <QSaveFile>
#include <QThreadPool>

#include <algorithm>

namespace {

const char kThumbnailDir[] = "../temp/thumbnail/";

// Writes the picture under a temporary name of its own and renames it over the old file in one
// step, so a reader sees the old picture or the new one, and a failed save keeps the old one.
bool WriteThumbnail(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Not committed, the temporary file goes with `file` and the old thumbnail stays.
    return picture.save(&file, "PNG") && file.commit();
}

} // namespace

DeviceWidget::DeviceWidget(CameraUid uid, Linkvane* pLinkvane, QWidget* parent)
    : QWidget(parent), m_uid(std::move(uid)), m_pLinkvane(pLinkvane) {
    m_pNameLabel = new QLabel(this);
    m_pNameLabel->setObjectName(QStringLiteral("device_name"));
    m_pNameLabel->setTextFormat(Qt::PlainText);
    // A name is the person's own text, up to the record's limit: the row does not grow with it
    // (the list would scroll sideways), the label shows what fits and the tooltip the rest.
    m_pNameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pPictureLabel = new QLabel(this);
    m_pPictureLabel->setObjectName(QStringLiteral("item_picture"));
    m_pStatusLabel = new QLabel(StatusLabel(1), this);
    m_pStatusLabel->setObjectName(QStringLiteral("device_status"));
    m_pStatusLabel->setTextFormat(Qt::PlainText);
    // Room for the longest state in the language spoken, so no later state is cut; the list makes
    // itself as wide as its rows need.
    m_pStatusLabel->ensurePolished();
    const QFontMetrics statusMetrics = m_pStatusLabel->fontMetrics();
    int widestStatus = 0;
    for (int status = 1; status <= 5; ++status) {
        widestStatus = std::max(widestStatus, statusMetrics.horizontalAdvance(StatusLabel(status)));
    }
    const int statusAdded = m_pStatusLabel->minimumSizeHint().width() - statusMetrics.horizontalAdvance(StatusLabel(1));
    m_pStatusLabel->setMinimumWidth(widestStatus + statusAdded);

    auto* layout = new QGridLayout(this);
    layout->setVerticalSpacing(0);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(m_pPictureLabel, 0, 0, 2, 1);
    layout->addWidget(m_pNameLabel, 0, 1);
    layout->addWidget(m_pStatusLabel, 1, 1, Qt::AlignTop);
    layout->setColumnStretch(1, 1);
    SetName(QStringLiteral("admin"));
}

void DeviceWidget::AttachFrame() {
    if (!m_pLinkvane)
        return;
    FrameThread* frame = m_pLinkvane->GetFrame(m_uid.text());
    if (!frame || frame == m_frame)
        return;
    if (m_frame)
        disconnect(m_frame, nullptr, this, nullptr);
    m_frame = frame;
    connect(frame, &FrameThread::RecvFrameResult, this, &DeviceWidget::OnRecvFrameResult);
}

QString DeviceWidget::GetName() const {
    return m_name;
}

void DeviceWidget::SetName(const QString& strName) {
    m_name = strName;
    FitName();
}

void DeviceWidget::FitName() {
    m_pNameLabel->ensurePolished();
    const QFontMetrics metrics = m_pNameLabel->fontMetrics();
    // What the label adds to its text (the style sheet's padding), measured on the whole name.
    m_pNameLabel->setText(m_name);
    const int added = m_pNameLabel->minimumSizeHint().width() - metrics.horizontalAdvance(m_name);
    const QString shown = metrics.elidedText(m_name, Qt::ElideMiddle, qMax(0, m_pNameLabel->width() - added));
    m_pNameLabel->setText(shown);
    m_pNameLabel->setToolTip(shown == m_name ? QString() : m_name);
}

void DeviceWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FitName();
}

QString DeviceWidget::StatusLabel(int status) {
    switch (status) {
    case 1:
        return tr("Online");
    case 2:
        return tr("Offline");
    case 3:
        return tr("Connecting");
    case 4:
        return tr("Invalid UID");
    case 5:
        return tr("Invalid password");
    default:
        return QString();
    }
}

void DeviceWidget::SetStatus(int status) {
    if (!m_pStatusLabel) {
        APP_ASSERTED();
        return;
    }
    m_pStatusLabel->setText(StatusLabel(status));
}

QString DeviceWidget::StatusText() const {
    return m_pStatusLabel->text();
}

QString DeviceWidget::ThumbnailPath(const CameraUid& uid) {
    return QString::fromLatin1(kThumbnailDir) + SafePathComponent(uid.text()) + QStringLiteral(".png");
}

void DeviceWidget::SetThumbnail(const QString& strPath) {
    if (!m_pPictureLabel)
        return;
    // Decoded and scaled on a pool thread: a new list makes many rows at once, and decoding their
    // pictures here held up the window. The latest request wins; an older one that finishes later
    // is dropped.
    const quint64 request = ++m_thumbnailRequest;
    const QSize labelSize = m_pPictureLabel->size();
    QPointer<DeviceWidget> self(this);
    QThreadPool::globalInstance()->start([self, strPath, labelSize, request] {
        // Most rows of a new list have no picture yet; a missing file costs a stat, not a decoder probe.
        QImage picture;
        if (!QFileInfo::exists(strPath) || !picture.load(strPath))
            return;
        QImage shown = picture.scaled(labelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QMetaObject::invokeMethod(qApp, [self, request, picture = std::move(picture), shown = std::move(shown)] {
            if (self && request == self->m_thumbnailRequest)
                self->ShowThumbnail(picture, shown);
        });
    });
}

void DeviceWidget::ShowThumbnail(const QImage& picture, const QImage& shown) {
    m_thumbnail = QPixmap::fromImage(picture);
    m_pPictureLabel->setPixmap(QPixmap::fromImage(shown));
    emit ThumbnailShown();
}

bool DeviceWidget::HasThumbnail() const {
    return !m_thumbnail.isNull();
}

void DeviceWidget::OnRecvFrameResult(int result) {
    if (result != media::kFrameStarted || !m_pLinkvane)
        return;
    // The start is reported twice (the loop, then its first picture). One write per camera at a
    // time: a report during a write asks for one more with the picture of that moment.
    if (m_thumbnailWriting) {
        m_thumbnailWanted = true;
        return;
    }
    SaveThumbnail();
}

bool DeviceWidget::IsSavingThumbnail() const {
    return m_thumbnailWriting || m_thumbnailWanted;
}

void DeviceWidget::SaveThumbnail() {
    const QString path = ThumbnailPath(m_uid);
    // The receive loop reports its start before the first picture: then there is nothing to
    // save yet, and the old thumbnail stays.
    const QImage* snapshot = m_pLinkvane->Snapshot(m_uid.text());
    if (!snapshot || snapshot->isNull()) {
        g_appLog.Debug("No picture yet for the thumbnail of %s.", m_uid.text().toLatin1().constData());
        return;
    }
    if (!QDir().mkpath(QString::fromLatin1(kThumbnailDir))) {
        g_appLog.Warn("Save the picture failed(%s).", path.toLocal8Bit().constData());
        return;
    }
    QImage picture = snapshot->copy();
    m_thumbnailWriting = true;
    const QSize labelSize = m_pPictureLabel ? m_pPictureLabel->size() : QSize();
    QPointer<DeviceWidget> self(this);
    QThreadPool::globalInstance()->start([self, picture = std::move(picture), path, labelSize]() mutable {
        if (picture.width() > kThumbnailWidth || picture.height() > kThumbnailHeight) {
            picture = picture.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        const bool saved = WriteThumbnail(picture, path);
        // The row shows what was saved without reading the file back.
        QImage shown = saved ? picture.scaled(labelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : QImage();
        QMetaObject::invokeMethod(qApp, [self, path, saved, picture = std::move(picture), shown = std::move(shown)] {
            if (self)
                self->OnThumbnailWritten(path, saved, picture, shown);
        });
    });
}

void DeviceWidget::OnThumbnailWritten(const QString& strPath, bool bSaved, const QImage& picture, const QImage& shown) {
    m_thumbnailWriting = false;
    if (bSaved) {
        // Newer than any file decode still under way.
        ++m_thumbnailRequest;
        ShowThumbnail(picture, shown);
    } else {
        g_appLog.Warn("Save the picture failed(%s).", strPath.toLocal8Bit().constData());
    }
    emit ThumbnailSaved(bSaved);
    if (m_thumbnailWanted && m_pLinkvane) {
        m_thumbnailWanted = false;
        SaveThumbnail();
    }
}

void DeviceWidget::mousePressEvent(QMouseEvent* e) {
    m_pressPosition = e->position().toPoint();
    e->ignore();
}

void DeviceWidget::mouseMoveEvent(QMouseEvent* e) {
    e->ignore();
    if (m_thumbnail.isNull() || !(e->buttons() & Qt::LeftButton))
        return;
    if ((e->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;

    // Half transparent: the alpha comes from a grey 127 picture.
    QImage translucent = m_thumbnail.scaled(m_pPictureLabel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    QImage alpha(translucent.size(), QImage::Format_Grayscale8);
    alpha.fill(127);
    translucent.setAlphaChannel(alpha);

    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(devicedrag::kMimeType), devicedrag::Encode(m_uid, GetName()));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(translucent));
    // A nested loop runs until the drop ends; a refresh or delete meanwhile may delete this row,
    // so nothing of this object is used after it.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}
