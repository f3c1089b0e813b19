#pragma once

// The "Version" page.

#include <QWidget>

class AboutWidget : public QWidget {
    Q_OBJECT
public:
    explicit AboutWidget(QWidget* parent = nullptr);
};
