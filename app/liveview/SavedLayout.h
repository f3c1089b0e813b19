#pragma once

// A named arrangement of the live view: the grid size, which camera each tile of the split page
// shows, and which cameras have a tab of their own, in tab order. Kept as a compact JSON object
// so that any name (slashes, brackets, quotes) is stored as it was typed; a stored layout that was
// edited by hand or written by another version is checked on the way in.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace liveview {

struct SavedLayout {
    QString name;
    int splitCount = 1;  // 1, 4 or 9
    QStringList tiles;   // the split page's cameras, row-major, "" for a free tile; splitCount long
    QStringList tabs;    // every camera with a tab, in tab order
    bool operator==(const SavedLayout&) const = default;
};

inline constexpr int kLayoutNameLimit = 64;

// The name as it is kept: trimmed, at most kLayoutNameLimit characters; empty when unusable.
QString LayoutName(const QString& typed);

QString SerializeLayout(const SavedLayout& layout);

// Null with the reason in *problem for text that is no layout. A layout whose tiles or tabs are
// odd is repaired rather than refused: the tile list padded or cut to the grid, a camera shown
// in two tiles kept in the first only, a repeated tab dropped, and every camera of a tile given
// a tab (the live view never shows a camera without one).
std::optional<SavedLayout> ParseLayout(const QString& text, QString* problem);

// What a restore opens: the layout with every camera `exists` refuses taken out (its tile left
// free), and those cameras in the order they appeared.
struct RestorePlan {
    SavedLayout layout;
    QStringList missing;
};
RestorePlan PlanRestore(const SavedLayout& layout, const std::function<bool(const QString& uid)>& exists);

} // namespace liveview
