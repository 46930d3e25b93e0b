#pragma once
// "User Maintenance": adds one user or edits one, with his rights, his
// printers and his workgroup account (users::UserAccounts). The user listing
// opens it modally with PushedButton ("Add" or "Edit"), UserSetup (whether the
// person at the keyboard holds User Setup) and, for editing, the row's key:
// LocationNum and UserID. After the first save of a new user the window goes
// on editing that row; PushedButton then reads "Edit".
//
// The password boxes never show the stored password; left blank while
// editing, they keep it. Only "&Ok"/"&Save" writes; "&Cancel" and "&Close"
// write nothing.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class GridCombo;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace users {
class UserAccounts;
}

class frmUsrMn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PushedButton READ PushedButton WRITE setPushedButton)
    Q_PROPERTY(bool UserSetup READ UserSetup WRITE setUserSetup)
    Q_PROPERTY(QString UserID READ UserID WRITE setUserID)
    Q_PROPERTY(qint16 LocationNum READ LocationNum WRITE setLocationNum)

public:
    explicit frmUsrMn(QWidget* parent = nullptr);
    ~frmUsrMn() override;

    QString PushedButton() const { return m_pushedButton; }
    void setPushedButton(const QString& value) { m_pushedButton = value; }
    bool UserSetup() const { return m_userSetup; }
    void setUserSetup(bool value) { m_userSetup = value; }
    QString UserID() const { return m_userID; }
    void setUserID(const QString& value) { m_userID = value; }
    qint16 LocationNum() const { return m_locationNum; }
    void setLocationNum(qint16 value) { m_locationNum = value; }

    // A printer of the workstation as the printer lists show it.
    struct Printer {
        QString name;
        QString driver;
        QString port;
    };
    // Where the printer lists come from: the system's printers unless a test
    // sets its own.
    using PrinterSource = std::function<QList<Printer>()>;
    static void setPrinterSource(PrinterSource source);

    // The window's load: called by the first showing; a test may call it before.
    void Form_Load();

    QLineEdit* txtUserID() const { return m_txtUserID; }
    QLineEdit* txtLastName() const { return m_txtLastName; }
    QLineEdit* txtFirstName() const { return m_txtFirstName; }
    QLineEdit* txtPassword() const { return m_txtPassword; }
    QLineEdit* txtVerifyPassword() const { return m_txtVerifyPassword; }
    GridCombo* cboLocationNum() const { return m_cboLocationNum; }
    GridCombo* cboReportPrinterSelect() const { return m_cboReportPrinterSelect; }
    GridCombo* cboLabelPrinterSelect() const { return m_cboLabelPrinterSelect; }
    QGroupBox* frameModules() const { return m_frameModules; }
    QPushButton* cmdOk() const { return m_cmdOk; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    // A bound check box or text box by its field name.
    QCheckBox* checkBox(const QString& field) const;
    QLineEdit* textBox(const QString& field) const;

Q_SIGNALS:
    // A save went through: the row LocationNum/UserID holds what the window shows.
    void saved();

public Q_SLOTS:
    void cmdOk_Click();
    void cmdClose_Click();
    void getreportPrinter();
    void getLabelPrinter();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool adding() const { return m_pushedButton == QLatin1String("Add"); }
    void createControls();
    void fillPrinterLists();
    void showRow();
    void markChanged();
    void showSaved();
    void copyPrinter(GridCombo& list, const char* nameBox, const char* driverBox, const char* portBox);
    users::UserAccounts accounts() const;
    void run(const char* procedure, const std::function<void()>& action);

    QString m_pushedButton;
    bool m_userSetup = false;
    QString m_userID;
    qint16 m_locationNum = 0;
    bool m_loaded = false;
    // While the window fills its boxes, nothing counts as a change.
    bool m_showing = false;

    QLineEdit* m_txtUserID = nullptr;
    QLineEdit* m_txtLastName = nullptr;
    QLineEdit* m_txtFirstName = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QLineEdit* m_txtVerifyPassword = nullptr;
    GridCombo* m_cboLocationNum = nullptr;
    GridCombo* m_cboReportPrinterSelect = nullptr;
    GridCombo* m_cboLabelPrinterSelect = nullptr;
    QGroupBox* m_frameModules = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
