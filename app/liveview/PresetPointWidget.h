#pragma once

// One row of the preset point list: a button that stores the camera's position as this preset and
// one that forgets it.

#include <QWidget>

class QPushButton;

class PresetPointWidget : public QWidget {
    Q_OBJECT
public:
    explicit PresetPointWidget(int index, QWidget* parent = nullptr);

    int Index() const { return m_index; }

signals:
    void UpdatePresetPoint(int nIndex, bool bSet);

public slots:
    void OnClickedSetPoint();
    void OnClickedClearPoint();

private:
    const int m_index;
};
