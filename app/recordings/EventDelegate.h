#pragma once

// Paints one row of the recordings list: the icon of a local file or a card recording, a mark
// for a recording that is being written or waits for its repair, and the start time. Rows are
// painted, not made of widgets, so only the rows on screen cost anything.

#include <QIcon>
#include <QStyledItemDelegate>

class EventDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;

    explicit EventDelegate(const QString& imageDir, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QIcon m_local;
    QIcon m_remote;
};
