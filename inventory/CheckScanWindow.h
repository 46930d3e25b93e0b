#pragma once
// What the check-out and check-in scan windows share: the grid of the units
// scanned, whose columns follow the location's scan mode (card number, serial
// and card number, or serial number) under the provider's captions, the
// "Unit Count:" box, and the buttons "C&lear", the accept button and
// "&Cancel". The opener sets the batch's properties, shows the window
// modally and reads ItemCounter back once it has closed.

#include <QtCore/QDate>
#include <QtWidgets/QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ScanGrid;

namespace dao {
class Database;
}

class CheckScanWindow : public QDialog {
    Q_OBJECT
    Q_PROPERTY(qint32 InvCheckOutNum READ InvCheckOutNum WRITE setInvCheckOutNum)
    Q_PROPERTY(QDate DateCheckedOut READ DateCheckedOut WRITE setDateCheckedOut)
    Q_PROPERTY(qint32 InstallerID READ InstallerID WRITE setInstallerID)
    Q_PROPERTY(qint32 ItemCounter READ ItemCounter WRITE setItemCounter)

public:
    ~CheckScanWindow() override;

    qint32 InvCheckOutNum() const { return m_invCheckOutNum; }
    void setInvCheckOutNum(qint32 value) { m_invCheckOutNum = value; }
    QDate DateCheckedOut() const { return m_dateCheckedOut; }
    void setDateCheckedOut(const QDate& value) { m_dateCheckedOut = value; }
    qint32 InstallerID() const { return m_installerID; }
    void setInstallerID(qint32 value) { m_installerID = value; }
    qint32 ItemCounter() const { return m_itemCounter; }
    void setItemCounter(qint32 value) { m_itemCounter = value; }

    // The database scanned against; the global data object's when none is set.
    void setDataDatabase(std::shared_ptr<dao::Database> db);
    std::shared_ptr<dao::Database> dataDatabase() const;
    // The scan mode; the location's (CheckOutInInvScan) unless set here.
    void setScanMode(int mode);
    int scanMode() const;

    // Shows the columns of the scan mode (none for a mode other than 1 to 3:
    // the grid keeps what it shows). The first show calls it.
    void SetCheckScanColumns();

    ScanGrid* gridInventory = nullptr;
    QLabel* lblItemCount = nullptr;
    QLineEdit* txtUnitCount = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdCancel = nullptr;

public Q_SLOTS:
    virtual void cmdAccept_Click() = 0;
    void cmdClear_Click();
    void cmdCancel_Click();

protected:
    CheckScanWindow(const char* objectName, const QString& caption, const QString& gridCaption,
                    const QString& acceptCaption, QWidget* parent);
    // The database, or error 91 named by the window.
    std::shared_ptr<dao::Database> database() const;
    void showEvent(QShowEvent* event) override;

private:
    void showUnitCount();

    std::shared_ptr<dao::Database> m_db;
    int m_scanMode = -1;
    qint32 m_invCheckOutNum = 0;
    QDate m_dateCheckedOut;
    qint32 m_installerID = 0;
    qint32 m_itemCounter = 0;
    bool m_loaded = false;
};
