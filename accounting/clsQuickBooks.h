#pragma once
// The accounting link: the one class through which the program talks to the
// accounting package, a GnuCash book behind the package's session manager
// (platform/accounting). A caller makes an instance for one piece of work,
// opens the session, runs its queries or postings, closes the session (also
// after a failed open) and lets the instance go. Calls block until the book
// answers; callers show a waiting text in the status bar first.

#include "platform/runtime/Currency.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <memory>
#include <optional>

class ChooserRows;

namespace accounting {
class Record;
class RequestSet;
class SessionManager;
enum class RequestKind;
}

namespace dao {
class Database;
}

class clsQuickBooks {
public:
    // The data database the local copies are written to; by default the
    // global data object's.
    explicit clsQuickBooks(std::shared_ptr<dao::Database> dbData = {});
    ~clsQuickBooks();
    clsQuickBooks(const clsQuickBooks&) = delete;
    clsQuickBooks& operator=(const clsQuickBooks&) = delete;

    static const QString AppID;
    static const QString AppName;

    // Opens the connection and a session on the book gsQuickBooksFile names
    // (fills gsQuickBooksFile with the book opened when it is blank) and asks
    // the host its versions. A failure shows the error box and answers false.
    bool OpenQuickBooks();
    // Ends the session and closes the connection; an error shows its box and
    // answers false.
    bool CloseQuickBooks();

    QString Country() const { return m_country; }
    void setCountry(const QString& sCountry) { m_country = sCountry; }

    // Bank accounts into the bank chooser and expense accounts into the
    // expense chooser, each a line of list identifier and full name.
    void GetAccounts(ChooserRows& cboExpense, ChooserRows& cboBank);
    // Top-level classes and those one level down.
    void GetClasses(ChooserRows& cboClass);
    // True, and the class-tracking flag set, when the book tracks classes.
    bool CheckforClassUsage();
    bool classTracking() const { return m_classTracking; }
    // Active vendors; with "INSTALLER" or "SALESREP" as `sModule` only those
    // of that vendor type. Without a vendor type the lines are also written to
    // qbQuickBooksCustomers when `bexportQuickBooksInfo` is true.
    void GetVendors(bool bexportQuickBooksInfo, qint16 iShipToCode, qint16 iAddressColumn, qint16 bUseShipToAddress,
                    ChooserRows& cboCustomers, const QString& sModule);
    // Active customers that are no sub-customers; `cboCustomers` may be none.
    // With `bexportQuickBooksInfo` -1 they are also written to
    // qbQuickBooksCustomers.
    void GetCustomers(qint16 bexportQuickBooksInfo, qint16 iShipToCode, qint16 iAddressColumn,
                      qint16 bUseShipToAddress, ChooserRows* cboCustomers);
    // Active items of the four listed kinds; with `bexportQuickBooksInfo` -1
    // also written to qbQuickBooksProducts.
    void GetProducts(ChooserRows& cboProducts, qint16 bexportQuickBooksInfo);
    void GetSalesReps(ChooserRows& cboReps);
    void GetCarrier(ChooserRows& cboCarrier);
    void GetTerms(ChooserRows& cboTerms);

    // Adds a check on the bank account to the payee vendor with one expense
    // line, to be printed; true when the book took it. `sErrorMessage` gets
    // the book's answer as text; an error shows its box, answers false and
    // leaves `sErrorMessage` as it was.
    bool PostCheck(const QString& sBankAccount, const QDateTime& dTxnDate, const QString& sPayeeName,
                   const QString& sExpenseAccount, const QString& sMemo, Currency dbAmount, QString& sErrorMessage);

private:
    accounting::SessionManager& session();
    accounting::RequestSet CreateRequestMsgSet();
    QString GetSupportedSDKVersion();
    // Sends a list query for active records and answers the list, or nothing
    // when the book refused the query or answered no list.
    std::optional<QList<accounting::Record>> queryList(accounting::RequestKind kind);
    dao::Database& dataDatabase();

    std::unique_ptr<accounting::SessionManager> m_session;
    std::shared_ptr<dao::Database> m_dbData;
    QString m_country;
    bool m_classTracking = false;
};

namespace accounting {

// The accounting status text of the first response of a request set: an
// optional heading line, then "Status: Code = ", ", Message = ",
// ", Severity = " and CR LF.
QString statusText(const QString& heading, int code, const QString& message, const QString& severity);

} // namespace accounting
