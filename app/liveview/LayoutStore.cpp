/*
 * Keeps the saved layouts as an array in an INI file, next to the name of the last used one and
 * the tour interval. Each call opens the file through its own QSettings object and nothing is
 * cached here, so separate LayoutStore objects on one path work on the same data. Changing a
 * layout means reading the whole list, editing it and writing it back through Write.
 */
#include "LayoutStore.h"

#include <QSettings>

#include <algorithm>

namespace liveview {

namespace {

constexpr char kArray[] = "layouts";
constexpr char kEntry[] = "layout";
constexpr char kLast[] = "last";
constexpr char kTourSeconds[] = "tourseconds";

} // namespace

// An entry that does not parse is left out of the result. Its problem goes to skipped, when given,
// with a position counted from 1: the entry at index 0 is reported as "1: ...".
QList<SavedLayout> LayoutStore::Layouts(QStringList* skipped) const {
    QSettings settings(m_path, QSettings::IniFormat);
    QList<SavedLayout> layouts;
    const int size = settings.beginReadArray(QLatin1String(kArray));
    for (int index = 0; index < size; ++index) {
        settings.setArrayIndex(index);
        QString problem;
        if (auto layout = ParseLayout(settings.value(QLatin1String(kEntry)).toString(), &problem)) {
            layouts.append(*layout);
        } else {
            if (skipped) {
                skipped->append(QStringLiteral("%1: %2").arg(index + 1).arg(problem));
            }
        }
    }
    settings.endArray();
    return layouts;
}

QStringList LayoutStore::Names() const {
    QStringList names;
    for (const SavedLayout& layout : Layouts()) {
        names.append(layout.name);
    }
    return names;
}

// The comparison is exact, including upper and lower case.
std::optional<SavedLayout> LayoutStore::Find(const QString& name) const {
    for (const SavedLayout& layout : Layouts()) {
        if (layout.name == name) {
            return layout;
        }
    }
    return std::nullopt;
}

bool LayoutStore::Save(const SavedLayout& layout) {
    QList<SavedLayout> layouts = Layouts();
    // A layout with the same name is replaced where it stands, so names stay unique and the order
    // used by the menu and the tour does not change.
    const auto same = std::find_if(layouts.begin(), layouts.end(),
                                   [&](const SavedLayout& kept) { return kept.name == layout.name; });
    if (same != layouts.end()) {
        *same = layout;
    } else {
        layouts.append(layout);
    }
    return Write(layouts);
}

bool LayoutStore::Remove(const QString& name) {
    QList<SavedLayout> layouts = Layouts();
    layouts.removeIf([&](const SavedLayout& kept) { return kept.name == name; });
    // The last-used name is cleared before the list is written, so it does not outlive its layout.
    // If clearing fails, the list is left as it was.
    if (LastUsed() == name && !SetLastUsed(QString())) {
        return false;
    }
    return Write(layouts);
}

bool LayoutStore::Write(const QList<SavedLayout>& layouts) {
    QSettings settings(m_path, QSettings::IniFormat);
    // The old array goes first; otherwise a shorter list would leave the surplus entries behind.
    // Going from 3 layouts to 2, the third would stay in the file.
    settings.remove(QLatin1String(kArray));
    settings.beginWriteArray(QLatin1String(kArray), static_cast<int>(layouts.size()));
    for (int index = 0; index < layouts.size(); ++index) {
        settings.setArrayIndex(index);
        settings.setValue(QLatin1String(kEntry), SerializeLayout(layouts.at(index)));
    }
    settings.endArray();
    // QSettings writes lazily; sync() forces the write now, so that status() can report a file
    // that cannot be written.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString LayoutStore::LastUsed() const {
    return QSettings(m_path, QSettings::IniFormat).value(QLatin1String(kLast)).toString();
}

bool LayoutStore::SetLastUsed(const QString& name) {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(QLatin1String(kLast), name);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

int LayoutStore::TourSeconds() const {
    bool ok = false;
    const int seconds = QSettings(m_path, QSettings::IniFormat).value(QLatin1String(kTourSeconds)).toInt(&ok);
    // A missing or non-numeric value gives the default, while a number outside the limits is
    // pulled to the nearer one, which also covers a file edited by hand.
    return ok ? std::clamp(seconds, kMinTourSeconds, kMaxTourSeconds) : kDefaultTourSeconds;
}

bool LayoutStore::SetTourSeconds(int seconds) {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(QLatin1String(kTourSeconds), std::clamp(seconds, kMinTourSeconds, kMaxTourSeconds));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace liveview
