#pragma once

// The account's password as a type of its own, so that it cannot change places with the account
// name or e-mail address it travels beside (a swap would show the password as the user name and
// file the user's settings under it). The request builder and the stored credentials take
// `text()`. Never log it.

#include <QString>

#include <utility>

class AccountPassword {
public:
    AccountPassword() = default;
    explicit AccountPassword(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const AccountPassword& a, const AccountPassword& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const AccountPassword& a, const AccountPassword& b) { return a.m_text != b.m_text; }

private:
    QString m_text;
};
