#pragma once

// The saved live-view layouts of one account (or of local mode): layouts.ini in the account's
// settings folder. The layouts are an array of JSON texts, so a name never becomes an ini key;
// beside them the name of the layout restored at the next start and the tour's interval.

#include "SavedLayout.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace liveview {

class LayoutStore {
public:
    static constexpr int kDefaultTourSeconds = 10;
    static constexpr int kMinTourSeconds = 3;
    static constexpr int kMaxTourSeconds = 3600;

    explicit LayoutStore(QString iniPath) : m_path(std::move(iniPath)) {}

    // The readable layouts in the order they were first saved; each unreadable entry is left
    // out, with its place and reason in *skipped. A save drops them for good.
    QList<SavedLayout> Layouts(QStringList* skipped = nullptr) const;
    QStringList Names() const;
    std::optional<SavedLayout> Find(const QString& name) const;
    // Replaces a layout of the same name, else adds it. False when the file could not be written.
    bool Save(const SavedLayout& layout);
    bool Remove(const QString& name);

    // Empty when none was restored or saved yet.
    QString LastUsed() const;
    bool SetLastUsed(const QString& name);

    // Clamped to [kMinTourSeconds, kMaxTourSeconds].
    int TourSeconds() const;
    bool SetTourSeconds(int seconds);

private:
    bool Write(const QList<SavedLayout>& layouts);

    QString m_path;
};

} // namespace liveview
