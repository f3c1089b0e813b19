#include "WindowBase.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// Escape closes a window and the window manager's keys minimise it, so the title bar's buttons
// take no focus: as tab stops they would come before every field of the window.
QPushButton* NewTitleButton(const QString& objectName, const QString& name, QWidget* window) {
    auto* button = new QPushButton(window);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

} // namespace

WindowBase::WindowBase(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    setAttribute(Qt::WA_TranslucentBackground);
}

WindowBase::~WindowBase() = default;

void WindowBase::InitWindow() {
    InitWidgets();
    InitData();
}

void WindowBase::InitWidgets() {}
void WindowBase::InitData() {}

WindowBase::TitleBarParts WindowBase::TitleBar(const QString& title, TitleButtons buttons) {
    TitleBarParts parts;
    parts.layout = new QHBoxLayout;
    parts.layout->setContentsMargins(16, 5, 8, 5);
    parts.layout->setSpacing(4);
    if (!title.isEmpty()) {
        parts.title = new QLabel(title, this);
        parts.title->setObjectName(QStringLiteral("title"));
        parts.title->setTextFormat(Qt::PlainText);
        parts.layout->addWidget(parts.title);
    }
    parts.layout->addStretch();
    if (buttons & TitleMinimize) {
        parts.minimize = NewTitleButton(QStringLiteral("min"), tr("Minimize"), this);
        connect(parts.minimize, &QPushButton::clicked, this, &WindowBase::OnMinimizedWindow);
        parts.layout->addWidget(parts.minimize);
    }
    if (buttons & TitleMaximize) {
        parts.maximize = NewTitleButton(QStringLiteral("max"), tr("Maximize"), this);
        parts.maximize->setCheckable(true);
        connect(parts.maximize, &QPushButton::clicked, this, &WindowBase::OnMaximizedWindow);
        parts.layout->addWidget(parts.maximize);
    }
    parts.close = NewTitleButton(QStringLiteral("close"), tr("Close"), this);
    connect(parts.close, &QPushButton::clicked, this, &QWidget::close);
    parts.layout->addWidget(parts.close);
    return parts;
}

void WindowBase::SetBackground(const QString& picturePath, int a, int b, int c, int d) {
    m_backgroundPicture = picturePath;
    m_backgroundMargins = QRect(a, b, c, d);
}

WindowBase::enum_BorderRegion WindowBase::RegionAt(QPoint point, QSize windowSize, bool mouseTracking) {
    if (!mouseTracking) {
        return Region_Inside;
    }
    const int x = point.x();
    const int y = point.y();
    const int w = windowSize.width() - 1;
    const int h = windowSize.height() - 1;
    if (y <= 5 && x <= 5) {
        return Region_TopLeft;
    }
    if (y <= 5 && x >= w - 4) {
        return Region_TopRight;
    }
    if (y >= h - 4 && x <= 5) {
        return Region_BottomLeft;
    }
    if (y >= h - 4 && x >= w - 4) {
        return Region_BottomRight;
    }
    if (y <= 3) {
        return Region_Top;
    }
    if (y >= h - 2) {
        return Region_Bottom;
    }
    if (x <= 3) {
        return Region_Left;
    }
    if (x < w - 2) {
        return Region_Inside;
    }
    return Region_Right;
}

Qt::CursorShape WindowBase::CursorFor(enum_BorderRegion region) {
    switch (region) {
    case Region_Top:
    case Region_Bottom:
        return Qt::SizeVerCursor;
    case Region_Left:
    case Region_Right:
        return Qt::SizeHorCursor;
    case Region_TopLeft:
    case Region_BottomRight:
        return Qt::SizeFDiagCursor;
    case Region_TopRight:
    case Region_BottomLeft:
        return Qt::SizeBDiagCursor;
    case Region_Inside:
        break;
    }
    return Qt::ArrowCursor;
}

void WindowBase::OnMinimizedWindow() {
    showMinimized();
}

void WindowBase::OnMaximizedWindow() {
    if (m_maximized) {
        setGeometry(m_savedGeometry);
    } else {
        m_savedGeometry = geometry();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            setGeometry(screen->availableGeometry());
        }
    }
    m_maximized = !m_maximized;
}

bool WindowBase::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        update();
    }
    return QDialog::event(e);
}

void WindowBase::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_pressPosition = e->globalPosition().toPoint();
        m_pressed = true;
        m_pressGeometry = geometry();
        m_borderRegion = RegionAt(e->position().toPoint(), size(), hasMouseTracking());
    }
    QDialog::mousePressEvent(e);
}

void WindowBase::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_pressed = false;
        UpdateCursor(e->position().toPoint());
    }
    QDialog::mouseReleaseEvent(e);
}

void WindowBase::mouseMoveEvent(QMouseEvent* e) {
    if (m_maximized) {
        return;
    }
    if ((e->buttons() & Qt::LeftButton) && m_pressed) {
        DragTo(e->globalPosition().toPoint());
        return;
    }
    m_pressed = false;
    UpdateCursor(e->position().toPoint());
}

void WindowBase::DragTo(QPoint globalPosition) {
    const QPoint offset = globalPosition - m_pressPosition;
    QRect target = m_pressGeometry;
    if (m_borderRegion & Region_Left) {
        target.setLeft(target.left() + offset.x());
    }
    if (m_borderRegion & Region_Right) {
        target.setRight(target.right() + offset.x());
    }
    if (m_borderRegion & Region_Top) {
        target.setTop(target.top() + offset.y());
    }
    if (m_borderRegion & Region_Bottom) {
        target.setBottom(target.bottom() + offset.y());
    }
    // A left or top edge dragged past the minimum stops there; the opposite edge stays put.
    if ((m_borderRegion & Region_Left) && target.width() < minimumWidth()) {
        target.setLeft(target.right() - minimumWidth());
    }
    if ((m_borderRegion & Region_Top) && target.height() < minimumHeight()) {
        target.setTop(target.bottom() - minimumHeight());
    }
    setGeometry(target);
}

void WindowBase::UpdateCursor(QPoint localPosition) {
    m_borderRegion = RegionAt(localPosition, size(), hasMouseTracking());
    setCursor(CursorFor(m_borderRegion));
}

QList<WindowBase::NineSlicePiece> WindowBase::NineSlicePieces(QSize pictureSize, QSize windowSize,
                                                              const QRect& margins) {
    if (margins.width() == 0 && margins.height() == 0) {
        return {};
    }
    const int L = margins.x();
    const int T = margins.y();
    const int R = margins.width() - 1;
    const int B = margins.height() - 1;
    const int pw = pictureSize.width();
    const int ph = pictureSize.height();
    const int W = windowSize.width();
    const int H = windowSize.height();
    const int sourceMiddleW = pw - R - L;
    const int sourceMiddleH = ph - B - T;
    const int targetMiddleW = W - R - L;
    const int targetMiddleH = H - B - T;
    return {
        {{0, 0, L, T}, {0, 0, L, T}},
        {{L, 0, sourceMiddleW, T}, {L, 0, targetMiddleW, T}},
        {{pw - R, 0, R, T}, {W - R, 0, R, T}},
        {{0, T, L, sourceMiddleH}, {0, T, L, targetMiddleH}},
        {{L, T, sourceMiddleW, sourceMiddleH}, {L, T, targetMiddleW, targetMiddleH}},
        {{pw - R, T, R, sourceMiddleH}, {W - R, T, R, targetMiddleH}},
        {{0, ph - B, L, B}, {0, H - B, L, B}},
        {{L, ph - B, sourceMiddleW, B}, {L, H - B, targetMiddleW, B}},
        {{pw - R, ph - B, R, B}, {W - R, H - B, R, B}},
    };
}

// On a high-density screen a picture drawn at twice the size ("name@2x.png") is used when
// present; the margins stay in logical pixels either way.
const QImage& WindowBase::BackgroundImage(qreal devicePixelRatio) {
    QString path = m_backgroundPicture;
    if (devicePixelRatio > 1.0) {
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        const QString doubled =
            dot < 0 ? path + QStringLiteral("@2x") : path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
        if (QFileInfo::exists(doubled)) {
            path = doubled;
        }
    }
    if (path != m_loadedPicture) {
        m_loadedPicture = path;
        m_backgroundImage = QImage(path);
        if (path != m_backgroundPicture) {
            m_backgroundImage.setDevicePixelRatio(2.0);
        }
    }
    return m_backgroundImage;
}

void WindowBase::DrawBackground(QPainter& painter) {
    if (m_backgroundPicture.isEmpty()) {
        return;
    }
    const QImage& picture = BackgroundImage(devicePixelRatioF());
    if (picture.isNull()) {
        return;
    }
    const qreal scale = picture.devicePixelRatio();
    const QSize logicalSize = (QSizeF(picture.size()) / scale).toSize();
    for (const NineSlicePiece& piece : NineSlicePieces(logicalSize, size(), m_backgroundMargins)) {
        if (piece.source.isValid() && piece.target.isValid()) {
            const QRectF source(piece.source.x() * scale, piece.source.y() * scale,
                                piece.source.width() * scale, piece.source.height() * scale);
            painter.drawImage(QRectF(piece.target), picture, source);
        }
    }
}

void WindowBase::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    QImage canvas((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    {
        QPainter canvasPainter(&canvas);
        DrawBackground(canvasPainter);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, canvas);
}
