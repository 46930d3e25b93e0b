#pragma once
// The "Check Phone Number" dialog of the phone-number normaliser: the user
// confirms or corrects the area code and the local number. The caller sets
// AreaCode and LocalNumber, calls Show, then reads PushedButton ("Ok",
// "Cancel", or empty when the dialog was closed otherwise), AreaCode and
// LocalNumber, which stay readable after the dialog has closed.

#include <QtWidgets/QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class frmPhoneDetails : public QDialog {
    Q_OBJECT

public:
    explicit frmPhoneDetails(QWidget* parent = nullptr);
    ~frmPhoneDetails() override;

    QString AreaCode() const { return m_areaCode; }
    void setAreaCode(const QString& value) { m_areaCode = value; }
    QString LocalNumber() const { return m_localNumber; }
    void setLocalNumber(const QString& value) { m_localNumber = value; }
    QString PushedButton() const { return m_pushedButton; }
    void setPushedButton(const QString& value) { m_pushedButton = value; }
    QString Country() const { return m_country; }
    void setCountry(const QString& value) { m_country = value; }

    // Opening: centred, then the boxes receive AreaCode and LocalNumber (each
    // box whose text changes formats the values again).
    void Load();
    // Load, then the modal dialog (or the test runner).
    int Show();

    QLineEdit* txtAreaCode() const { return m_txtAreaCode; }
    QLineEdit* txtLocalNumber() const { return m_txtLocalNumber; }
    QLineEdit* txtPhoneDetails() const { return m_txtPhoneDetails; }
    QPushButton* cmdOk() const { return m_cmdOk; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // How the dialog is shown: exec by default; tests drive it instead.
    using Runner = std::function<void(frmPhoneDetails&)>;
    static void setRunner(Runner runner);

private:
    void formatValues();

    QString m_areaCode;
    QString m_localNumber;
    QString m_pushedButton;
    QString m_country;
    QLineEdit* m_txtAreaCode = nullptr;
    QLineEdit* m_txtLocalNumber = nullptr;
    QLineEdit* m_txtPhoneDetails = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
