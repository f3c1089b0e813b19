#include "EventDelegate.h"

#include "EventListModel.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int kIconSize = 24;
constexpr int kMargin = 20; // the row's inner margin on the left and right
const QColor kMarkColour(0xf0, 0xa0, 0x40);

} // namespace

EventDelegate::EventDelegate(const QString& imageDir, QObject* parent)
    : QStyledItemDelegate(parent),
      m_local(imageDir + QStringLiteral("/event_local.png")),
      m_remote(imageDir + QStringLiteral("/event_remote.png")) {}

void EventDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The style (and the style sheet's ::item rules) draws the background, hover and selection.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    background.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);

    painter->save();
    const QRect inner = option.rect.adjusted(kMargin, 4, -kMargin, -4);
    const QRect top(inner.left(), inner.top(), inner.width(), kIconSize);
    // The icon finds its @2x twin itself on a dense screen.
    const QIcon& icon = index.data(EventListModel::LocalRole).toBool() ? m_local : m_remote;
    icon.paint(painter, QRect(top.topLeft(), QSize(kIconSize, kIconSize)));
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setFont(option.font);
    const QString mark = index.data(EventListModel::MarkRole).toString();
    if (!mark.isEmpty()) {
        painter->setPen(kMarkColour);
        painter->drawText(top.adjusted(kIconSize + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(mark, Qt::ElideRight, top.width() - kIconSize - 6));
    }
    painter->setPen(text);
    const QRect bottom(inner.left(), top.bottom() + 1, inner.width(), inner.bottom() - top.bottom());
    const QString time = index.data(Qt::DisplayRole).toString();
    painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(time, Qt::ElideRight, bottom.width()));
    painter->restore();
}

// No width of its own: a row takes the width of the list, never more.
QSize EventDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    Q_UNUSED(option);
    Q_UNUSED(index);
    return QSize(0, kRowHeight);
}
