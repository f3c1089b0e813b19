#include "EventListModel.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

void EventListModel::SetEvents(QList<Event> events) {
    beginResetModel();
    m_events = std::move(events);
    endResetModel();
}

void EventListModel::Insert(int row, const QList<Event>& events) {
    if (events.isEmpty()) {
        return;
    }
    const int first = std::clamp(row, 0, rowCount());
    beginInsertRows({}, first, first + static_cast<int>(events.size()) - 1);
    m_events.insert(first, events.size(), Event());
    std::copy(events.begin(), events.end(), m_events.begin() + first);
    endInsertRows();
}

int EventListModel::FirstCardRow() const {
    const auto card = std::find_if(m_events.begin(), m_events.end(), [](const Event& e) { return !e.local; });
    return static_cast<int>(card - m_events.begin());
}

const Event* EventListModel::EventAt(int row) const {
    return row >= 0 && row < m_events.size() ? &m_events[row] : nullptr;
}

int EventListModel::RowOf(const Event& event) const {
    for (int row = 0; row < m_events.size(); ++row) {
        if (m_events[row].SameAs(event)) {
            return row;
        }
    }
    return -1;
}

int EventListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_events.size());
}

QVariant EventListModel::data(const QModelIndex& index, int role) const {
    const Event* event = index.isValid() ? EventAt(index.row()) : nullptr;
    if (!event) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return QLocale().toString(event->StartTime(), QLocale::ShortFormat);
    case LocalRole:
        return event->local;
    case MarkRole:
        switch (event->state) {
        case record::RecordingState::Recording:
            return QCoreApplication::translate("EventWidget", "recording");
        case record::RecordingState::Interrupted:
            return QCoreApplication::translate("EventWidget", "repairing…");
        default:
            return QString();
        }
    case Qt::ToolTipRole:
        switch (event->state) {
        case record::RecordingState::Interrupted:
            return QCoreApplication::translate("EventWidget", "Interrupted recording, being repaired");
        case record::RecordingState::Recording:
            return QCoreApplication::translate("EventWidget", "Being recorded now");
        default:
            return {};
        }
    default:
        return {};
    }
}
