#pragma once

// The "System setup" page: automatic login at start and the folder for recordings and pictures.

#include <QWidget>

class QCheckBox;
class QLineEdit;

class SystemSetWidget : public QWidget {
    Q_OBJECT
public:
    explicit SystemSetWidget(QWidget* parent = nullptr);

    QString GetPath() const;
    void SetPath(const QString& path);
    bool IsAutoLogin() const;
    void SetAutoLogin(bool checked);
    bool IsAutoLoginEnabled() const;
    void SetAutoLoginEnabled(bool enabled);

public slots:
    void OnClickedBrowse();

private:
    QCheckBox* m_autoLogin = nullptr;
    QLineEdit* m_path = nullptr;
};
