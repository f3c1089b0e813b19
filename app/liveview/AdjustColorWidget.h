#pragma once

// One row of the picture adjustment list: the value's name and a slider over the camera's range.
// Only the release of the slider reports the value, so a drag sends one command, not dozens.

#include <QWidget>

class QLabel;
class QSlider;

class AdjustColorWidget : public QWidget {
    Q_OBJECT
public:
    AdjustColorWidget(const QString& name, int minimum, int maximum, QWidget* parent = nullptr);

    QString Name() const;
    // The width the name needs, and the width it is given (the same in every row, so that the
    // sliders start in one column).
    int NameWidthHint() const;
    void SetNameWidth(int width);
    void SetValue(int value);
    int Value() const;

signals:
    void UpdateColors(QString text, int value);

public slots:
    void OnSliderReleased();

private:
    QLabel* m_name;
    QSlider* m_slider;
};
