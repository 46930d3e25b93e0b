#pragma once
// "Update Reports": refreshes every report file of the database folder at
// once, the file being worked on shown as it goes.

#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;

class frmUpdateReports : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString ODBCName READ ODBCName WRITE setODBCName)

public:
    explicit frmUpdateReports(QWidget* parent = nullptr);

    QString ODBCName() const { return m_odbcName; }
    void setODBCName(const QString& name) { m_odbcName = name; }

    QPushButton* cmdUpdateReports = nullptr;
    QPushButton* cmdClose = nullptr;
    QLineEdit* txtReport = nullptr;

public Q_SLOTS:
    void cmdUpdateReports_Click();

private:
    QString m_odbcName;
};
