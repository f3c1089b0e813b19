#pragma once

// The preset point list: a combo box whose pop-up rows carry a PresetPointWidget each. Choosing a
// row (activated) moves the camera to that preset; hovering a row asks for its preview picture,
// and closing the pop-up takes the preview away again (index -1).

#include <QComboBox>

class QListWidget;
class QListWidgetItem;

class PresetPointComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PresetPointComboBox(QWidget* parent = nullptr);

    // Appends a row; its preset index is its position.
    void AddItem(const QString& text);

    void hidePopup() override;

signals:
    void HighlightedPresetPoint(int nIndex);
    void UpdatePresetPoint(int nIndex, bool bSet);

public slots:
    void OnItemEntered(QListWidgetItem* pItem);

private:
    QListWidget* m_list;
};
