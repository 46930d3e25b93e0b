#pragma once
// The member batch of the calling application "Brevane": the members staged
// in its table tmpMembers are checked against seven rules (the first rule
// that fails shows a report of the offending members and ends the step),
// numbered from the application's counter, and, once the user accepts the
// batch, recorded in ImportBatches and copied into Directory and Address. The
// batch's four statements are one transaction with every value bound; its
// number is drawn inside it. The window that runs the batch shows the report
// and asks for the acceptance through the hooks below (MemberBatchWindow).

#include <QtCore/QString>
#include <functional>
#include <memory>

namespace dao {
class Database;
class Recordset;
}

namespace qximport {

class DataObject;

struct BatchAnswer {
    QString ProcessStatus;  // "Accept", "Cancel" or empty
    QString Notes;
    long RecordCount = 0;
};

class MemberBatch {
public:
    MemberBatch(DataObject& data, QString currentUser);
    ~MemberBatch();

    static constexpr int CheckCount = 7;
    // A check's statement (1 to 7), its report file and its preview's title.
    static QString checkSql(int check);
    static QString reportFile(int check);
    static QString previewTitle(int check);

    // The first check whose statement finds a member (1 to 7), or 0; its rows in `rows`.
    int firstFailingCheck(std::shared_ptr<dao::Recordset>* rows = nullptr) const;

    // The folder of the calling application's report files.
    QString dataPath() const;

    long nextNum() const { return m_nextNum; }
    void setNextNum(long value) { m_nextNum = value; }
    // Asked for the last number used before the first member is numbered
    // (it answers through setNextNum), and told the last number given.
    std::function<void(QString table)> onGetNextNum;
    std::function<void(QString table, long last)> onUpdateNextNum;
    // Shows a failed check's report over its rows.
    std::function<void(int check, std::shared_ptr<dao::Recordset> rows)> showReport;
    // Asks the user to accept the batch; without it the batch is not accepted.
    std::function<BatchAnswer(long recordCount, const QString& enteredBy)> askAcceptance;

    // The whole step: checks, numbering, acceptance and the copy. Answers the
    // batch number written, or 0 when a check failed, nothing was staged or
    // the batch was not accepted.
    long run();

    // The batch's writes: the ImportBatches row, the batch number of the
    // staged rows and their copies in Directory and Address, in one
    // transaction. Answers the batch number.
    long writeBatch(const BatchAnswer& answer);

private:
    void numberMembers(dao::Recordset& staged);

    std::shared_ptr<dao::Database> m_db;
    DataObject& m_data;
    QString m_user;
    long m_nextNum = 0;
};

} // namespace qximport
