#pragma once

// The "Version" page: the program's version and notice, and the list of its keyboard shortcuts
// (from the one table the windows bind them from).

#include <QWidget>

class AboutWidget : public QWidget {
    Q_OBJECT
public:
    explicit AboutWidget(QWidget* parent = nullptr);
};
