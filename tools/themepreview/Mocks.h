#pragma once

// Stand-ins that carry the class names the style sheets select on (LoginDlg, DeviceWidget, ...),
// so the theme can be reviewed before the real windows exist. They have no behaviour, and they live
// in the global namespace as the program's classes do: a namespace would change the name the
// style sheet matches.

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QWidget>

// A frameless, translucent dialog that paints a background picture in nine slices with the
// border widths the real window passes.
class FramelessSample : public QDialog {
    Q_OBJECT
public:
    FramelessSample(const QString& picture, int left, int top, int right, int bottom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_picture;
    int m_left, m_top, m_right, m_bottom;
};

// A plain widget that lets the style sheet paint it (needed for "image" on custom widgets).
class StyledWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class LoginDlg : public FramelessSample {
    Q_OBJECT
public:
    using FramelessSample::FramelessSample;
};
class DeviceListDlg : public FramelessSample {
    Q_OBJECT
public:
    using FramelessSample::FramelessSample;
};
class AddDeviceDlg : public FramelessSample {
    Q_OBJECT
public:
    using FramelessSample::FramelessSample;
};
class DeviceSetDlg : public FramelessSample {
    Q_OBJECT
public:
    using FramelessSample::FramelessSample;
};
class VideoSessionDlg : public FramelessSample {
    Q_OBJECT
public:
    using FramelessSample::FramelessSample;
};
class FileBrowseDlg : public FramelessSample {
    Q_OBJECT
public:
    using FramelessSample::FramelessSample;
};
class AlarmSetWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class DeviceListWidget : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
};
class DeviceWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class VideoWidget : public StyledWidget {
    Q_OBJECT
public:
    using StyledWidget::StyledWidget;
};
class VideoPtzWidget : public StyledWidget {
    Q_OBJECT
public:
    using StyledWidget::StyledWidget;
};
class AdjustColorComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};
class PresetPointComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};
class PlaybackWidget : public StyledWidget {
    Q_OBJECT
public:
    using StyledWidget::StyledWidget;
};
