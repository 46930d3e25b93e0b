#pragma once
// The access log window "Login Log": every login session of the access log
// `tblLoginLog`, newest first, read again whenever the window becomes active,
// with "Clear Lo&g" removing the sessions older than the last 24 hours.

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>
#include <memory>

class QPushButton;
class QTableView;
namespace dao {
class Database;
class Recordset;
class RecordsetModel;
}

namespace accessLog {

// Deletes the sessions whose activity lies before `cutoff`: a session's
// activity is its logout time, or its login time while it has none. The
// session of this run (`sessionNum` at `locationNum`) is always kept, so that
// its logout time can still be written. Returns the rows deleted.
long clearBefore(dao::Database& data, const QDateTime& cutoff, qint32 sessionNum, qint16 locationNum);

// Writes the logout time of a session.
void writeLogoutTime(dao::Database& data, qint32 sessionNum, qint16 locationNum, const QDateTime& outTime);

} // namespace accessLog

class frmLoginLog : public QWidget {
    Q_OBJECT
public:
    explicit frmLoginLog(QWidget* parent = nullptr);
    ~frmLoginLog() override;

    QTableView* gridTable() const { return m_grid; }
    QPushButton* cmdClear() const { return m_cmdClear; }
    int rowCount() const;

    // Opens the listing on the data database of the global data object.
    void Form_Load();
    // Reads the sessions again and shows their count.
    void Form_Activate();

public Q_SLOTS:
    void cmdClear_Click();
    void cmdPrint_Click();
    void cmdClose_Click();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void reread();
    void countRows();
    void run(const QString& handler, const std::function<void()>& action);

    std::shared_ptr<dao::Recordset> m_rs;
    dao::RecordsetModel* m_model;
    QTableView* m_grid;
    QPushButton* m_cmdClear;
    long m_count = 0;
    bool m_loaded = false;
};

// Registers "frmLoginLog" with the window openers.
void registerAccessLogWindow();
