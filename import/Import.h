#pragma once
// The public class of the data import library. A calling application makes
// one, gives it its name and its data object, and calls OpenImportModule,
// which opens the import wizard; the window stays open until the user closes
// it, also when the object is released at once. The member batch of the
// other calling application asks the caller for its counter through
// GetNextNum (the caller answers by setting NextNum before it returns: connect
// it directly) and reports the last number it gave through UpdateNextNum.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <memory>

namespace qximport {

class DataObject;
class frmImportData;

class Import : public QObject {
    Q_OBJECT
public:
    explicit Import(QObject* parent = nullptr);
    ~Import() override;

    // Opens a new wizard window and returns it (shown, not modal).
    frmImportData* OpenImportModule();

    QString CallingApp() const { return m_callingApp; }
    void setCallingApp(const QString& sCallingApp) { m_callingApp = sCallingApp; }
    QString CurrentUser() const { return m_currentUser; }
    void setCurrentUser(const QString& sCurrentUser) { m_currentUser = sCurrentUser; }
    std::shared_ptr<DataObject> clsData() const { return m_data; }
    void setclsData(std::shared_ptr<DataObject> oclsData) { m_data = std::move(oclsData); }
    long NextNum() const { return m_nextNum; }
    // Stores the number and hands it to the open window; before a window is
    // open only the object keeps it.
    void setNextNum(long lNextNum);

    void ofrmImportData_GetNextNum(QString& sImportTable) { Q_EMIT GetNextNum(sImportTable); }
    void ofrmImportData_UpdateNextNum(QString& sImportTable, long& lNextNum) { Q_EMIT UpdateNextNum(sImportTable, lNextNum); }

Q_SIGNALS:
    void GetNextNum(QString& sImportTable);
    void UpdateNextNum(QString& sImportTable, long& lNextNum);

private:
    QString m_callingApp;
    QString m_currentUser;
    std::shared_ptr<DataObject> m_data;
    long m_nextNum = 0;
    QPointer<frmImportData> m_window;
};

// The main window's "Import QuickBooks Customer": the wizard for this program
// ("Quenzar") on the global data object. Returns the window.
frmImportData* openQuenzarImport();

} // namespace qximport
