#pragma once

// The settings file of one emulated camera: a JSON document with every record as hex bytes, so
// that the stored form is exactly what the camera answers with.

#include "SettingsState.h"

#include <QByteArray>
#include <QString>

namespace camsim {

inline constexpr const char* kSettingsFileName = "settings.json";

QByteArray SerializeSettings(const SettingsState& state);

// Fills `state` from a document. A record whose stored length is wrong keeps the value it had in
// `state`; a document that is not a settings document fails with `error` set and changes nothing.
bool ParseSettings(const QByteArray& document, SettingsState& state, QString& error);

// Replaces `path` atomically (a temporary file beside it, flushed, then renamed) with a file only
// its owner can read: it holds the camera's password and account secrets.
bool WriteFileAtomically(const QString& path, const QByteArray& content, QString& error);

} // namespace camsim
