#pragma once

// A field for one dotted IPv4 address: a digit mask and a validator that refuses parts above 255
// (above 254 for the last part).

#include <QLineEdit>

class IPAddressEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit IPAddressEdit(QWidget* parent = nullptr);
    // The address without the mask's blanks.
    QString Address() const;
};
