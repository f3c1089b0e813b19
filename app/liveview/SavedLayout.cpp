/*
 * Turns a layout into compact JSON and back, and works out what of it can still be opened. Parsing
 * refuses a text without a usable name or grid size but repairs its lists, so PlanRestore can rely
 * on each tile's camera also being among the tabs.
 */
#include "SavedLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace liveview {

namespace {

constexpr char kName[] = "name";
constexpr char kSplit[] = "split";
constexpr char kTiles[] = "tiles";
constexpr char kTabs[] = "tabs";

bool IsSplitCount(int count) {
    return count == 1 || count == 4 || count == 9;
}

// Strings only; anything else in the array counts as a free place.
QStringList Strings(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& item : value.toArray()) {
        out.append(item.toString().trimmed());
    }
    return out;
}

} // namespace

QString LayoutName(const QString& typed) {
    // Runs of white space inside the name shrink to one space as well. A name that is too long is
    // refused, not cut, so two long names cannot end up as the same one.
    const QString name = typed.simplified();
    return name.size() > kLayoutNameLimit ? QString() : name;
}

QString SerializeLayout(const SavedLayout& layout) {
    QJsonObject object;
    object.insert(QLatin1String(kName), layout.name);
    object.insert(QLatin1String(kSplit), layout.splitCount);
    object.insert(QLatin1String(kTiles), QJsonArray::fromStringList(layout.tiles));
    object.insert(QLatin1String(kTabs), QJsonArray::fromStringList(layout.tabs));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<SavedLayout> ParseLayout(const QString& text, QString* problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *problem = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    SavedLayout layout;
    layout.name = LayoutName(object.value(QLatin1String(kName)).toString());
    if (layout.name.isEmpty()) {
        *problem = QStringLiteral("no usable name");
        return std::nullopt;
    }
    // A missing or non-numeric size becomes 0, which the next check refuses.
    layout.splitCount = object.value(QLatin1String(kSplit)).toInt(0);
    if (!IsSplitCount(layout.splitCount)) {
        *problem = QStringLiteral("grid of %1 tiles").arg(object.value(QLatin1String(kSplit)).toVariant().toString());
        return std::nullopt;
    }
    const QStringList tiles = layout.splitCount == 1 ? QStringList() : Strings(object.value(QLatin1String(kTiles)));
    // Single view has no places, so stored tiles are ignored and contribute no tabs below.
    const int places = layout.splitCount == 1 ? 0 : layout.splitCount;
    for (int index = 0; index < places; ++index) {
        const QString uid = index < tiles.size() ? tiles.at(index) : QString();
        // With a grid of 4 and stored tiles A, B, A the result is A, B, free, free: the repeat
        // loses its place and the short list is padded.
        layout.tiles.append(layout.tiles.contains(uid) ? QString() : uid);
    }
    // Stored tabs come first so their order holds; tiles only add what is absent. Tabs B with
    // tiles A, B give B, A.
    for (const QString& uid : Strings(object.value(QLatin1String(kTabs))) + layout.tiles) {
        if (!uid.isEmpty() && !layout.tabs.contains(uid)) {
            layout.tabs.append(uid);
        }
    }
    return layout;
}

RestorePlan PlanRestore(const SavedLayout& layout, const std::function<bool(const QString& uid)>& exists) {
    RestorePlan plan{layout, {}};
    plan.layout.tabs.clear();
    for (const QString& uid : layout.tabs) {
        if (exists(uid)) {
            plan.layout.tabs.append(uid);
        } else {
            plan.missing.append(uid);
        }
    }
    for (QString& uid : plan.layout.tiles) {
        // The cleared string keeps its place, so the other cameras stay in their tiles.
        if (!uid.isEmpty() && !plan.layout.tabs.contains(uid)) {
            uid.clear();
        }
    }
    return plan;
}

} // namespace liveview
