// A sample window on the window base, shown on a real (virtual) X server and saved as a picture:
//   WindowSample OUTPUT.png
// It draws its own nine-slice background (a dark rounded panel with a transparent surround),
// builds a title bar wired to the base's slots, and saves both what the X server shows and what
// the window paints with its transparency (the X server shows black there without a compositor).

#include "WindowBase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QString drawBackground(const QString& directory) {
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(6.5, 6.5, 387, 287), 10, 10);
    QLinearGradient fill(0, 0, 0, 300);
    fill.setColorAt(0.0, QColor(0x26, 0x2b, 0x33));
    fill.setColorAt(1.0, QColor(0x1b, 0x1f, 0x25));
    painter.fillPath(panel, fill);
    painter.setPen(QPen(QColor(0x3a, 0x42, 0x4e), 1));
    painter.drawPath(panel);
    painter.fillRect(QRectF(7, 7, 386, 36), QColor(0x2f, 0x36, 0x40, 200));
    painter.end();
    const QString path = directory + QStringLiteral("/sample_window.png");
    picture.save(path);
    return path;
}

class SampleWindow : public WindowBase {
public:
    explicit SampleWindow(const QString& background) {
        setMouseTracking(true);
        setMinimumSize(360, 240);
        SetBackground(background, 20, 50, 21, 21);
        setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: #c9d1d9; border: none;"
                                     " border-radius: 4px; font-size: 14px; }"
                                     "QPushButton:hover { background: #3a4350; }"));
    }

protected:
    void InitWidgets() override {
        auto* title = new QLabel(QStringLiteral("Sightbox"));
        title->setStyleSheet(QStringLiteral("color: #e6e9ee; font-weight: 600;"));
        auto* bar = new QHBoxLayout;
        bar->addWidget(title);
        bar->addStretch();
        for (const auto& [text, slot] : {std::pair{"\u2013", &WindowBase::OnMinimizedWindow},
                                         std::pair{"\u25a1", &WindowBase::OnMaximizedWindow}}) {
            auto* button = new QPushButton(QString::fromUtf8(text));
            button->setFixedSize(28, 22);
            connect(button, &QPushButton::clicked, this, slot);
            bar->addWidget(button);
        }
        auto* close = new QPushButton(QStringLiteral("\u00d7"));
        close->setFixedSize(28, 22);
        connect(close, &QPushButton::clicked, this, &QDialog::close);
        bar->addWidget(close);

        m_body = new QLabel;
        m_body->setAlignment(Qt::AlignCenter);
        m_body->setStyleSheet(QStringLiteral("color: #9aa4b2;"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 16);
        layout->addLayout(bar);
        layout->addWidget(m_body, 1);
    }
    void InitData() override { m_body->setText(QStringLiteral("Frameless window base\n640 \u00d7 480")); }

private:
    QLabel* m_body = nullptr;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: WindowSample OUTPUT.png\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir pictures;
    SampleWindow window(drawBackground(pictures.path()));
    window.InitWindow();
    window.setGeometry(60, 60, 640, 480);
    window.show();

    int result = 1;
    QTimer::singleShot(800, [&] {
        const QPixmap onScreen = window.screen()->grabWindow(0, 40, 40, 680, 520);
        const QImage painted = window.grab().toImage();
        const QString paintedPath =
            QString(output).replace(QStringLiteral(".png"), QStringLiteral("_painted.png"));
        const bool saved = onScreen.save(output) && painted.save(paintedPath);
        // A window that painted nothing would leave the centre and the panel edge the same colour.
        const bool drawn = painted.pixelColor(320, 240) != painted.pixelColor(2, 2);
        std::printf("screen: %s\npainted: %s\n", qPrintable(output), qPrintable(paintedPath));
        result = saved && drawn ? 0 : 1;
        QCoreApplication::quit();
    });
    application.exec();
    return result;
}
