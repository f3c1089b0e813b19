#pragma once

// A label that names a field: a screen reader says the label's text when the field has the focus,
// and a mnemonic in the text ("&Name:") moves the focus to the field.

#include <QString>

class QLabel;
class QWidget;

QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent = nullptr);
