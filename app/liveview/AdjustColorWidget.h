#pragma once

// One row of the picture adjustment list: the value's name and a slider over the camera's range.
// Only the release of the slider reports the value, so a drag sends one command, not dozens; each
// step a key makes (Step) reports its value too.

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
    // One step of the slider as its arrow keys make it (Left/Right, Home, End), reported like a
    // release when the value changed.
    void Step(int sliderAction);

signals:
    void UpdateColors(QString text, int value);

public slots:
    void OnSliderReleased();

private:
    QLabel* m_name;
    QSlider* m_slider;
};
