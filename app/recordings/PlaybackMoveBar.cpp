#include "PlaybackMoveBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>

namespace {

using playbacksteps::Move;

QString ButtonText(Move move) {
    switch (move) {
    case Move::Back1min:
        return PlaybackMoveBar::tr("-1 min");
    case Move::Back10s:
        return PlaybackMoveBar::tr("-10 s");
    case Move::PreviousFrame:
        return QStringLiteral("\u25C0|");
    case Move::NextFrame:
        return QStringLiteral("|\u25B6");
    case Move::Forward10s:
        return PlaybackMoveBar::tr("+10 s");
    case Move::Forward1min:
        return PlaybackMoveBar::tr("+1 min");
    }
    return {};
}

QString Tip(Move move) {
    switch (move) {
    case Move::Back1min:
        return PlaybackMoveBar::tr("One minute back (%1)");
    case Move::Back10s:
        return PlaybackMoveBar::tr("Ten seconds back (%1)");
    case Move::PreviousFrame:
        return PlaybackMoveBar::tr("Previous picture, paused (%1)");
    case Move::NextFrame:
        return PlaybackMoveBar::tr("Next picture, paused (%1)");
    case Move::Forward10s:
        return PlaybackMoveBar::tr("Ten seconds on (%1)");
    case Move::Forward1min:
        return PlaybackMoveBar::tr("One minute on (%1)");
    }
    return {};
}

QString ObjectName(Move move) {
    switch (move) {
    case Move::Back1min:
        return QStringLiteral("back_1min");
    case Move::Back10s:
        return QStringLiteral("back_10s");
    case Move::PreviousFrame:
        return QStringLiteral("previous_frame");
    case Move::NextFrame:
        return QStringLiteral("next_frame");
    case Move::Forward10s:
        return QStringLiteral("forward_10s");
    case Move::Forward1min:
        return QStringLiteral("forward_1min");
    }
    return {};
}

QString SpeedText(int tenths) {
    return tenths == 5 ? QStringLiteral("\u00BD\u00D7") : QStringLiteral("%1\u00D7").arg(tenths / 10);
}

QPushButton* AddButton(QHBoxLayout* row, const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    row->addWidget(button);
    return button;
}

} // namespace

PlaybackMoveBar::PlaybackMoveBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (const playbacksteps::MoveKey& move : playbacksteps::Moves()) {
        QPushButton* button = AddButton(row, ButtonText(move.move), ObjectName(move.move));
        const QString tip = Tip(move.move).arg(move.keys.toString(QKeySequence::NativeText));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        m_moves.append({button, tip});
        connect(button, &QPushButton::clicked, this, [this, m = move.move] { emit MoveAsked(m); });
        auto* key = new QShortcut(move.keys, this);
        connect(key, &QShortcut::activated, button, &QPushButton::click);
    }
    row->addSpacing(16);
    for (const playbacksteps::SpeedKey& speed : playbacksteps::Speeds()) {
        QPushButton* button = AddButton(row, SpeedText(speed.tenths), QStringLiteral("speed_%1").arg(speed.tenths));
        const QString tip =
            tr("Play at %1 the recorded speed (%2)").arg(SpeedText(speed.tenths), speed.keys.toString(QKeySequence::NativeText));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        m_speeds.append(button);
        connect(button, &QPushButton::clicked, this, [this, tenths = speed.tenths] { emit SpeedAsked(tenths); });
        auto* key = new QShortcut(speed.keys, this);
        connect(key, &QShortcut::activated, button, &QPushButton::click);
    }
    row->addStretch();
    SetCurrent(Current::Nothing);
}

void PlaybackMoveBar::SetCurrent(Current current) {
    for (const MoveButton& move : m_moves) {
        move.button->setEnabled(current == Current::Local);
        // A disabled button still shows its tip: it says why the card recording cannot be moved.
        move.button->setToolTip(current == Current::Card
                                    ? tr("A card recording plays only forward: the camera cannot step or jump in it.")
                                    : move.tip);
    }
    for (QPushButton* speed : m_speeds) {
        speed->setEnabled(current != Current::Nothing);
    }
}
