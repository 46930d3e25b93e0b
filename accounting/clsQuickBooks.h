#pragma once
// The accounting link: the one class through which the program talks to the
// accounting package, a GnuCash book behind the package's session manager
// (platform/accounting). A caller makes an instance for one piece of work,
// opens the session, runs its queries or postings, closes the session (also
// after a failed open) and lets the instance go. Calls block until the book
// answers; callers show a waiting text in the status bar first.

#include "platform/runtime/Currency.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <optional>

class ChooserRows;

namespace accounting {
class Record;
class RequestSet;
class SessionManager;
enum class RequestKind;

// What the book answered to a check sent with a posting key.
struct CheckAnswer {
    bool added = false;
    // The status text, as PostCheck gives it.
    QString status;
    // The check's transaction in the book.
    QString txnId;
    // Whether the book's file holds the check already: a SQLite book answers
    // only once it read the check back from its file; an XML book holds it
    // once saved (FindChecks saves it).
    bool inFile = false;
};

// A check as the book's file holds it.
struct BookCheck {
    QString postingKey;  // empty for a check found by its memo
    QString txnId;
    QString date;        // YYYY-MM-DD
    QString payee;
    QString memo;
    Currency amount;
    // GnuCash keeps a voided check with its amounts taken out.
    bool voided = false;
};
}

namespace dao {
class Database;
class Recordset;
}

class clsQuickBooks {
public:
    // The data database the local copies are written to and the system
    // database of the location's settings; by default the global data
    // object's, as is the location.
    explicit clsQuickBooks(std::shared_ptr<dao::Database> dbData = {}, std::shared_ptr<dao::Database> dbSystem = {});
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
    // The check of PostCheck, carrying `postingKey` (kept in the
    // transaction's notes) so that it is found again whatever becomes of the
    // answer. Errors raise, with no box: the caller cannot tell whether the
    // book took the check and settles it later by its key.
    accounting::CheckAnswer AddCheck(const QString& sBankAccount, const QDateTime& dTxnDate, const QString& sPayeeName,
                                     const QString& sExpenseAccount, const QString& sMemo, Currency dbAmount,
                                     const QString& postingKey);
    // The checks of the book's file that carry one of the posting keys, or
    // whose split memo is one of `memos`; what the session holds unsaved is
    // written first. Errors raise.
    QList<accounting::BookCheck> FindChecks(const QStringList& postingKeys, const QStringList& memos = {});

    // The book to open instead of the one gsQuickBooksFile names, which is
    // then left as it is (Set Preferences asks for access to the book it
    // shows before that book is kept).
    void setCompanyFile(const QString& book) { m_companyFile = book; }
    // The book the open session holds.
    QString companyFile() const;

    // Reads the invoices, or the purchase orders, with the reference number
    // into the work tables (accounting/WorkTables.h), all in one transaction;
    // a purchase order's `PONumber` is `sCustomerPONum`. True when the book
    // answered and every document was stored; a refusal or error shows its
    // box, answers false and stores nothing.
    bool GetInvoice(const QString& sInvoiceRef);
    bool GetPurchaseOrder(const QString& sPONumRef, const QString& sCustomerPONum);

    // Adds an invoice made from a purchase order of the work tables:
    // `rsOrder` stands on its `whpoHeader` row, its `whpoDetail` rows give the
    // lines. `bAutoAssignInvoiceNumber` true leaves the number to the book;
    // false gives it `sInvoiceNumber` when that is not blank. True when the
    // book took the invoice; `sErrorMessage` gets the book's answer, and a
    // refusal also shows its box. An error shows its box and answers false.
    bool GenerateInvoiceFromPO(dao::Recordset& rsOrder, bool bAutoAssignInvoiceNumber, const QString& sPONumber,
                               const QString& sComment, const QString& sInvoiceNumber, QString& sErrorMessage);
    // True only when the book holds no invoice with the number; a number in
    // use, another answer of the book or an error (its box shown) answer false.
    bool ValidInvoiceNumber(const QString& sInvoiceRef);
    // The next number by the location's rule (accounting/InvoiceNumbers.h);
    // rules 1 and 2 advance the location's counter. `bInvoiceAssignedbyQB`
    // becomes true when the rule leaves the number to the book. Raises the
    // database's errors.
    QString GenerateInvoiceNumber(const QString& sOrderNum, bool& bInvoiceAssignedbyQB);
    // Posts an EDI order (the order header row `rsOrder` and its Order_Detail
    // rows) as an invoice dated `dTxnDate`. Only when the book took it are the
    // detail rows marked invoiced and the invoice's number and date written
    // into the header row, in one transaction. `sErrorMessage` gets the
    // book's answer, or why no free invoice number was found. An error shows
    // its box, answers false and leaves `sErrorMessage` as it was.
    bool PostInvoice(dao::Recordset& rsOrder, const QDateTime& dTxnDate, bool bAutoAssignInvoiceNumber,
                     const QString& sComment, QString& sErrorMessage, bool bPostOrderasInvoice);
    // Posts a deposit as one journal entry dated `dTxnDate`: a debit line for
    // each row of `rsBank` and a credit line for each row of `rsIncome`, each
    // row giving its account's list identifier in `Account`, its `Amount` and
    // an optional `Memo`. Nothing is sent unless both have rows, every row has
    // an account and an amount, and the debits equal the credits; the reason
    // then goes to `sErrorMessage`. True when the book took the entry.
    bool PostDeposit(dao::Recordset& rsIncome, dao::Recordset& rsBank, bool bUseClass, const QDateTime& dTxnDate,
                     QString& sErrorMessage);

    // The location whose DEFAULTS row holds the invoice-number rule; by
    // default the global data object's.
    void setLocationNum(int location) { m_locationNum = location; }

private:
    enum class NumberCheck { Free, InUse, Failed };
    // Asks the book for invoices with the number; a failed answer's status
    // text goes to `status`.
    NumberCheck checkInvoiceNumber(const QString& sInvoiceRef, QString& status);
    bool getDocuments(qint16 kind, const QString& sRefNumber, const QString& sCustomerPONum);
    void SavePOHeader(const accounting::Record& record, qint16 kind, const QString& sCustomerPONum);
    void SaveInvoiceLines(const accounting::Record& record);
    void SavePOLines(const accounting::Record& record);
    dao::Database& systemDatabase();
    int locationNum() const;

    accounting::SessionManager& session();
    accounting::RequestSet CreateRequestMsgSet();
    QString GetSupportedSDKVersion();
    // Sends a list query for active records and answers the list, or nothing
    // when the book refused the query or answered no list.
    std::optional<QList<accounting::Record>> queryList(accounting::RequestKind kind);
    dao::Database& dataDatabase();

    std::unique_ptr<accounting::SessionManager> m_session;
    std::shared_ptr<dao::Database> m_dbData;
    std::shared_ptr<dao::Database> m_dbSystem;
    std::optional<int> m_locationNum;
    std::optional<QString> m_companyFile;
    QString m_country;
    bool m_classTracking = false;
};

namespace accounting {

// The accounting status text of the first response of a request set: an
// optional heading line, then "Status: Code = ", ", Message = ",
// ", Severity = " and CR LF.
QString statusText(const QString& heading, int code, const QString& message, const QString& severity);

} // namespace accounting
