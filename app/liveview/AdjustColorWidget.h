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
    // `key` names the value in the row's reports; `name` is the text shown, which may be
    // translated and so never identifies the value.
    AdjustColorWidget(const QString& key, const QString& name, int minimum, int maximum, QWidget* parent = nullptr);

    QString Key() const { return m_key; }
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
    // `text` is the row's key.
    void UpdateColors(QString text, int value);

public slots:
    void OnSliderReleased();

private:
    QString m_key;
    QLabel* m_name;
    QSlider* m_slider;
};
