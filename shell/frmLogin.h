#pragma once
// The login window "Quenzar -- Login Screen", shown modally by the start-up,
// and the first-user window a location without users shows before it. Both
// take user IDs and passwords in upper case, as the program keeps them.

#include "core/controls/UpperCaseValidator.h"

#include <QtWidgets/QDialog>
#include <memory>

class LoginSession;
class QLabel;
class QLineEdit;
class QPushButton;
class clsData;
namespace dao {
class Database;
}

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(clsData& data, QWidget* parent = nullptr);
    ~frmLogin() override;

    LoginSession& session() const { return *m_session; }
    // True once the check succeeded; false after Cancel, the close box and the
    // last failed attempt, after which the program is to end.
    bool loggedIn() const { return m_loggedIn; }

    QLineEdit* txtUserID() const { return m_txtUserID; }
    QLineEdit* txtPassword() const { return m_txtPassword; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

public Q_SLOTS:
    void OkButton_Click();
    void CancelButton_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<LoginSession> m_session;
    QLineEdit* m_txtUserID;
    QLineEdit* m_txtPassword;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_loggedIn = false;
};

class frmFirstUser : public QDialog {
    Q_OBJECT
public:
    frmFirstUser(dao::Database& system, qint16 locationNum, QWidget* parent = nullptr);
    ~frmFirstUser() override;

    // True once the user was made.
    bool created() const { return m_created; }

    QLineEdit* txtPassword() const { return m_txtPassword; }
    QLineEdit* txtConfirm() const { return m_txtConfirm; }
    QPushButton* okButton() const { return m_ok; }

public Q_SLOTS:
    void cmdOk_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    dao::Database& m_system;
    qint16 m_locationNum;
    QLineEdit* m_txtPassword;
    QLineEdit* m_txtConfirm;
    QPushButton* m_ok;
    bool m_created = false;
};
