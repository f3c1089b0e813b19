#pragma once

// The rows of the recordings list, kept by value. A whole list goes in at once: the view asks only
// for the rows it shows, so ten thousand recordings cost no more on screen than ten.

#include "Event.h"

#include <QAbstractListModel>
#include <QList>

class EventListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        LocalRole = Qt::UserRole + 1, // bool: a local file rather than a card recording
        MarkRole,                     // the short mark of a recording that is not complete, or empty
    };

    using QAbstractListModel::QAbstractListModel;

    void SetEvents(QList<Event> events);
    void Clear() { SetEvents({}); }
    // Adds rows at the end, or before `row`; the current row and the scroll position stay.
    void Append(const QList<Event>& events) { Insert(rowCount(), events); }
    void Insert(int row, const QList<Event>& events);
    // The row of the first card recording; the row count when there is none.
    int FirstCardRow() const;
    // The row's item, or nullptr outside the list.
    const Event* EventAt(int row) const;
    int RowOf(const Event& event) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Event> m_events;
};
