#pragma once
// "Регистрация пользователя": the user's name and password and, behind
// "Опции", the servers and databases of the registry and of the certificates.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace certdesk {

struct LoginValues {
    QString user;
    QString password;
    QString adrServer, adrDatabase;    // registry
    QString sprServer, sprDatabase;    // certificates
    bool styleXP = true;               // passes through unchanged
    bool detailShow = false;
};

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(const LoginValues& values, QWidget* parent = nullptr);
    LoginValues values() const;

private:
    void showDetails(bool shown);

    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* adrServer_;
    QLineEdit* adrDatabase_;
    QLineEdit* sprServer_;
    QLineEdit* sprDatabase_;
    QGroupBox* adrGroup_;
    QGroupBox* sprGroup_;
    QPushButton* options_;
    bool styleXP_;
    bool detailShow_ = false;
};

}  // namespace certdesk
