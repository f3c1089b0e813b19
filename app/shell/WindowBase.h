#pragma once

// The frameless base of every window and dialog of the program.
//
// A window on this base has no system frame: it paints its own background picture (nine-slice,
// with a transparent surround), moves when dragged on its free surface, resizes when dragged at
// its borders (only with mouse tracking on), and maximises to the primary screen's work area
// through OnMaximizedWindow() without using the platform's window state. TitleBar() builds the
// one title bar every window shows. Whoever creates a window calls InitWindow() once before
// showing it.
//
// Closing a window only hides it. Whoever makes a window on the heap and lets it go when it closes
// (holding it in a QPointer) turns on Qt::WA_DeleteOnClose; a dialog on the stack or in a
// unique_ptr needs nothing, so no owner can delete it a second time.

#include <QDialog>
#include <QFlags>
#include <QImage>
#include <QList>
#include <QRect>

class QHBoxLayout;
class QLabel;
class QPushButton;

class WindowBase : public QDialog {
    Q_OBJECT
public:
    // Which edges follow the mouse while dragging; inside moves the whole window.
    enum enum_BorderRegion {
        Region_Top = 0x1,
        Region_Bottom = 0x10,
        Region_Right = 0x100,
        Region_Left = 0x1000,
        Region_TopLeft = 0x1001,
        Region_BottomRight = 0x110,
        Region_TopRight = 0x101,
        Region_BottomLeft = 0x1010,
        Region_Inside = 0x1111,
    };

    // One piece of the nine-slice background: where it comes from and where it goes.
    struct NineSlicePiece {
        QRect source;
        QRect target;
    };

    // The buttons a title bar shows besides close, which every title bar has.
    enum TitleButton {
        TitleMinimize = 0x1,
        TitleMaximize = 0x2,
    };
    Q_DECLARE_FLAGS(TitleButtons, TitleButton)

    // The parts of a title bar, for the window that styles or places one of them differently.
    // Buttons the bar does not show, and the title when it is empty, are null.
    struct TitleBarParts {
        QHBoxLayout* layout = nullptr;
        QLabel* title = nullptr;
        QPushButton* minimize = nullptr;
        QPushButton* maximize = nullptr;
        QPushButton* close = nullptr;
    };

    explicit WindowBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint |
                                                                           Qt::WindowSystemMenuHint |
                                                                           Qt::WindowMinimizeButtonHint);
    ~WindowBase() override;

    // Builds the widgets, then fills them.
    void InitWindow();

    // The background picture and its borders: left a, top b; the right and bottom borders are
    // c - 1 and d - 1 pixels wide.
    void SetBackground(const QString& picturePath, int a, int b, int c, int d);

    bool IsMaximized() const { return m_maximized; }

    // The region of a point in window coordinates for a window of the given size.
    static enum_BorderRegion RegionAt(QPoint point, QSize windowSize, bool mouseTracking);
    static Qt::CursorShape CursorFor(enum_BorderRegion region);

    // The nine pieces for a picture and window size; empty when nothing is to be drawn.
    static QList<NineSlicePiece> NineSlicePieces(QSize pictureSize, QSize windowSize, const QRect& margins);

public slots:
    // Windows that minimise elsewhere (into the notification area) override it; the title bar's
    // button follows.
    virtual void OnMinimizedWindow();
    void OnMaximizedWindow();

protected:
    virtual void InitWidgets();
    virtual void InitData();

    // The title (plain text; none when empty), a stretch, then the buttons: minimise runs
    // OnMinimizedWindow(), maximise (checkable: checked shows the restore picture) runs
    // OnMaximizedWindow(), close runs close(), where a window that asks before closing asks.
    // The caller adds the layout to its own.
    TitleBarParts TitleBar(const QString& title, TitleButtons buttons = {});

    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void DragTo(QPoint globalPosition);
    void UpdateCursor(QPoint localPosition);
    void DrawBackground(QPainter& painter);
    const QImage& BackgroundImage(qreal devicePixelRatio);

    bool m_maximized = false;
    QRect m_savedGeometry;
    QPoint m_pressPosition;
    bool m_pressed = false; // a press at the screen's (0, 0) is still a press
    QRect m_pressGeometry;
    enum_BorderRegion m_borderRegion = Region_Inside;
    QRect m_backgroundMargins;
    QString m_backgroundPicture;

    // The picture as last loaded, so that painting during a drag does not read the file again.
    QImage m_backgroundImage;
    QString m_loadedPicture;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WindowBase::TitleButtons)
