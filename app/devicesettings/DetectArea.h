#pragma once

// One row of the detection area group: the two corners of an area as percentage texts.

#include <QRect>
#include <QWidget>

class QLineEdit;

class DetectArea : public QWidget {
    Q_OBJECT
public:
    DetectArea(QWidget* parent, int index);

    QRect Area() const;
    void SetArea(const QRect& percent);
    QLineEdit* FirstEdit() const { return m_first; }
    QLineEdit* SecondEdit() const { return m_second; }

signals:
    void DetectAreaChanged(int index, QRect percent);

public slots:
    void OnTextChanged(const QString& text);

private:
    int m_index;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
};
