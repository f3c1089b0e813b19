#pragma once

// A text with a meaning of its own (a camera's UID, a password), as a type of its own: a QString
// becomes one only by saying so, it turns back into text only through text(), and two of different
// meanings never convert into each other. Each meaning is a Tag; see CameraUid.h and
// CameraPassword.h.

#include <QHash>
#include <QString>

#include <utility>

template <class Tag> class TaggedText {
public:
    TaggedText() = default;
    explicit TaggedText(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const TaggedText& a, const TaggedText& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const TaggedText& a, const TaggedText& b) { return a.m_text != b.m_text; }
    // Ordered like the text, so that QMap keys sort as before.
    friend bool operator<(const TaggedText& a, const TaggedText& b) { return a.m_text < b.m_text; }
    friend size_t qHash(const TaggedText& value, size_t seed = 0) noexcept {
        return qHash(value.m_text, seed);
    }

    // Comparing with a plain text (a name, say) by accident should not build either.
    friend bool operator==(const TaggedText&, const QString&) = delete;
    friend bool operator==(const QString&, const TaggedText&) = delete;

private:
    QString m_text;
};
