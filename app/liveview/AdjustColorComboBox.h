#pragma once

// The picture adjustment list: a combo box that shows "Adjust Colors" when closed and one
// AdjustColorWidget per value the camera offers in its pop-up. In the open pop-up, Up and Down
// choose a row and Left, Right, Home and End move its slider.

#include <QComboBox>

class AdjustColorWidget;
class QListWidget;

class AdjustColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit AdjustColorComboBox(QWidget* parent = nullptr);

    // A row that reports `key` and shows `name`; the first form shows its key.
    void AddItem(const QString& key, const QString& name, int minimum, int maximum);
    void AddItem(const QString& name, int minimum, int maximum) { AddItem(name, name, minimum, maximum); }
    void Clear();
    // Moves the slider of every row with this key.
    void SetValue(const QString& key, int value);

    AdjustColorWidget* Row(int index) const;

signals:
    // `text` is the row's key.
    void UpdateColors(QString text, int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list;
};
