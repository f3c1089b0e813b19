#include "IPAddressEdit.h"

#include "SettingsRules.h"

#include <QStringList>
#include <QValidator>

namespace {

QString WithoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

class AddressValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        const QString text = WithoutBlanks(input);
        if (devset::IsValidAddress(text))
            return Acceptable;
        // A partly typed address is fine as long as no part is already out of range.
        const QStringList parts = text.split(QLatin1Char('.'));
        if (parts.size() > 4)
            return Invalid;
        for (int i = 0; i < parts.size(); ++i) {
            if (parts[i].size() > 3)
                return Invalid;
            if (!parts[i].isEmpty() && parts[i].toInt() > (i == 3 ? 254 : 255))
                return Invalid;
        }
        return Intermediate;
    }
};

} // namespace

IPAddressEdit::IPAddressEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("000.000.000.000;"));
    setValidator(new AddressValidator(this));
}

QString IPAddressEdit::Address() const {
    return WithoutBlanks(text());
}
