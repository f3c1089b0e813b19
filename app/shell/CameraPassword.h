#pragma once

// A camera's password as a type of its own, so that it cannot be passed where the camera's name
// or UID is expected (they travel side by side through the device list, the add dialog and the
// account client). The session library and the records keep plain strings; code hands them
// `text()`. Never log it.

#include <QString>

#include <utility>

class CameraPassword {
public:
    CameraPassword() = default;
    explicit CameraPassword(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const CameraPassword& a, const CameraPassword& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const CameraPassword& a, const CameraPassword& b) { return a.m_text != b.m_text; }

private:
    QString m_text;
};
