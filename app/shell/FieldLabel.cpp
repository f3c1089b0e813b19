/*
 * Makes a label tied to `field` as its buddy; `parent` owns the label.
 */
#include "FieldLabel.h"

#include <QLabel>

QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}
