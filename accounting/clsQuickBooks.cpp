#include "accounting/clsQuickBooks.h"

#include "accounting/ChooserRows.h"
#include "accounting/ListRows.h"
#include "accounting/LocalCopy.h"
#include "accounting/SdkVersion.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/clsData.h"
#include "platform/accounting/SdkError.h"
#include "platform/accounting/SessionManager.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "schema/steps/StepTools.h"

#include <QtCore/QLocale>

using accounting::Record;
using accounting::RequestKind;
using accounting::RequestSet;
using accounting::Response;
using accounting::ResponseSet;

const QString clsQuickBooks::AppID = QStringLiteral("6837-9561-7389416");
const QString clsQuickBooks::AppName = QStringLiteral("Quenzar Rozuzorev Vazururi Software");

namespace {

const QString kOldVersionWarning = QStringLiteral(
    "You are apparently running QuickBooks 2002 Release 1, we strongly recommend that you use QuickBooks' online "
    "update feature to obtain the latest fixes and enhancements");

const QString kChooseTheBook = QStringLiteral(
    "Choose the shop's GnuCash book (its .gnucash file) with Browse on the first page of the Accounting System "
    "Integration Wizard (File, Setup CheckList), or in File, Set Preferences.");

const QString kCustomersTable = QStringLiteral("qbQuickBooksCustomers");
const QString kProductsTable = QStringLiteral("qbQuickBooksProducts");

QString s(const char* name) { return QString::fromLatin1(name); }

// The local copy of the items, which no upgrade step makes: made before its
// first rewrite.
void ensureProductsTable(dao::Database& db)
{
    schema::steps::createTableIfMissing(db, kProductsTable,
                                        {{"ListID", dao::dbText, 100, true},
                                         {"FullName", dao::dbText, 255, true},
                                         {"Description", dao::dbMemo, 0, true}},
                                        QStringLiteral("Primary"), QStringLiteral("ListID"));
}

// The columns of the local customer copy that vendors and customers share.
accounting::LocalCopy::Columns contactColumns(const accounting::ContactRow& row)
{
    return {{"ListID", row.listId},
            {"CompanyName", row.name},
            {"Address1", row.address.line1},
            {"Address2", row.address.line2},
            {"Address3", row.address.line3},
            {"City", row.address.city},
            {"State", row.address.state},
            {"ZipCode", row.address.postalCode},
            {"Country", row.address.country},
            {"AccountNumber", row.accountNumber},
            {"SalesRep", row.further}};
}

} // namespace

namespace accounting {

QString statusText(const QString& heading, int code, const QString& message, const QString& severity)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    if (!heading.isEmpty()) { text = heading + crlf; }
    return text + QStringLiteral("Status: Code = ") + QString::number(code) + QStringLiteral(", Message = ") + message
           + QStringLiteral(", Severity = ") + severity + crlf;
}

} // namespace accounting

clsQuickBooks::clsQuickBooks(std::shared_ptr<dao::Database> dbData, std::shared_ptr<dao::Database> dbSystem)
    : m_dbData(std::move(dbData)), m_dbSystem(std::move(dbSystem))
{
}

clsQuickBooks::~clsQuickBooks() = default;

accounting::SessionManager& clsQuickBooks::session()
{
    if (!m_session) { m_session = std::make_unique<accounting::SessionManager>(); }
    return *m_session;
}

dao::Database& clsQuickBooks::dataDatabase()
{
    if (m_dbData) { return *m_dbData; }
    if (gclsData && gclsData->dbData()) { return *gclsData->dbData(); }
    raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
}

bool clsQuickBooks::OpenQuickBooks()
{
    try {
        accounting::SessionManager& qb = session();
        qb.OpenConnection(AppID, AppName);
        qb.BeginSession(m_companyFile.value_or(gsQuickBooksFile), accounting::OpenMode::DoNotCare);
        const QString opened = qb.GetCurrentCompanyFileName();
        if (!m_companyFile && vb::Trim(gsQuickBooksFile).isEmpty()) { gsQuickBooksFile = opened; }
        GetSupportedSDKVersion();
        return true;
    } catch (const AppError& error) {
        if (error.number() == accounting::SdkError::NoBookChosen) {
            // Nothing failed: the person has a choice to make first.
            MsgBox(error.description() + QStringLiteral("\n\n") + kChooseTheBook, MsgButtons::Information,
                   QStringLiteral("No GnuCash Book Chosen:"));
            return false;
        }
        ShowErrorBox(QStringLiteral("clsQuickBooks.OpenQuickBooks"), error);
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.OpenQuickBooks"), error);
    }
    return false;
}

QString clsQuickBooks::companyFile() const
{
    return m_session ? m_session->GetCurrentCompanyFileName() : QString();
}

bool clsQuickBooks::CloseQuickBooks()
{
    try {
        accounting::SessionManager& qb = session();
        qb.EndSession();
        qb.CloseConnection();
        return true;
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.CloseQuickBooks"), error);
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.CloseQuickBooks"), error);
    }
    return false;
}

QString clsQuickBooks::GetSupportedSDKVersion()
{
    RequestSet host = session().CreateMsgSetRequest(m_country, 1, 0);
    host.append(RequestKind::HostQuery);
    const ResponseSet answer = session().DoRequests(host);
    const Response& first = answer.at(0);
    if (!first.hasDetail() || first.detailIsList()) {
        accounting::raiseSdkError(accounting::SdkError::MissingElement,
                                  QStringLiteral("The accounting package answered no host record."));
    }
    return accounting::highestSupportedVersion(first.detailRecord().texts(s("SupportedVersions")));
}

RequestSet clsQuickBooks::CreateRequestMsgSet()
{
    const accounting::RequestVersion version = accounting::requestVersionFor(GetSupportedSDKVersion());
    if (version.warn) { MsgBox(kOldVersionWarning, MsgButtons::Exclamation); }
    return session().CreateMsgSetRequest(m_country, version.major, version.minor);
}

std::optional<QList<Record>> clsQuickBooks::queryList(RequestKind kind)
{
    RequestSet query = CreateRequestMsgSet();
    query.setOnError(accounting::OnError::Continue);
    query.append(kind).setActiveStatus(accounting::ActiveStatus::ActiveOnly);
    const ResponseSet answer = session().DoRequests(query);
    const Response& first = answer.at(0);
    if (first.statusCode() != 0 || !first.detailIsList()) { return std::nullopt; }
    return first.detailList();
}

void clsQuickBooks::GetAccounts(ChooserRows& cboExpense, ChooserRows& cboBank)
{
    const auto accounts = queryList(RequestKind::AccountQuery);
    if (!accounts) { return; }
    for (const Record& account : *accounts) {
        switch (account.number(s("AccountType"), -1)) {
        case accounting::AccountKind::Bank: cboBank.AddItem(accounting::accountLine(account)); break;
        case accounting::AccountKind::Expense: cboExpense.AddItem(accounting::accountLine(account)); break;
        default: break;
        }
    }
}

void clsQuickBooks::GetClasses(ChooserRows& cboClass)
{
    const auto classes = queryList(RequestKind::ClassQuery);
    if (!classes) { return; }
    for (const Record& klass : *classes) {
        if (const auto line = accounting::classLine(klass)) { cboClass.AddItem(*line); }
    }
}

bool clsQuickBooks::CheckforClassUsage()
{
    RequestSet query = CreateRequestMsgSet();
    query.setOnError(accounting::OnError::Continue);
    query.append(RequestKind::PreferencesQuery);
    const ResponseSet answer = session().DoRequests(query);
    const Response& first = answer.at(0);
    if (first.statusCode() != 0 || !first.hasDetail() || first.detailIsList()) { return false; }
    if (!first.detailRecord().record(s("AccountingPreferences")).flag(s("IsUsingClassTracking"))) { return false; }
    m_classTracking = true;
    return true;
}

void clsQuickBooks::GetVendors(bool bexportQuickBooksInfo, qint16 /*iShipToCode*/, qint16 iAddressColumn,
                               qint16 /*bUseShipToAddress*/, ChooserRows& cboCustomers, const QString& sModule)
{
    const auto vendors = queryList(RequestKind::VendorQuery);
    if (!vendors) { return; }
    const QString module = sModule.toUpper();
    const bool byType = module == s("INSTALLER") || module == s("SALESREP");
    std::optional<accounting::LocalCopy> copy;
    if (bexportQuickBooksInfo) { copy.emplace(dataDatabase(), kCustomersTable); }
    for (const Record& vendor : *vendors) {
        if (!vendor.flag(s("IsActive"))) { continue; }
        const accounting::ContactRow row = accounting::vendorRow(vendor, iAddressColumn);
        if (byType) {
            if (accounting::vendorType(vendor).toUpper() == module) { cboCustomers.AddItem(row.line()); }
            continue;
        }
        cboCustomers.AddItem(row.line());
        if (copy) {
            copy->append(contactColumns(row));
        }
    }
    if (copy) { copy->commit(); }
}

void clsQuickBooks::GetCustomers(qint16 bexportQuickBooksInfo, qint16 /*iShipToCode*/, qint16 iAddressColumn,
                                 qint16 bUseShipToAddress, ChooserRows* cboCustomers)
{
    const auto customers = queryList(RequestKind::CustomerQuery);
    if (!customers) { return; }
    std::optional<accounting::LocalCopy> copy;
    if (bexportQuickBooksInfo == -1) { copy.emplace(dataDatabase(), kCustomersTable); }
    for (const Record& customer : *customers) {
        if (!accounting::customerListed(customer)) { continue; }
        const accounting::CustomerRow row = accounting::customerRow(customer, iAddressColumn, bUseShipToAddress != 0);
        if (cboCustomers) { cboCustomers->AddItem(row.line()); }
        if (copy) {
            copy->append(contactColumns(row)
                         + accounting::LocalCopy::Columns{{"FirstName", row.firstName},
                                                          {"MiddleName", row.middleName},
                                                          {"LastName", row.lastName},
                                                          {"HomePhone", row.phone},
                                                          {"WorkPhone", row.workPhone},
                                                          {"AltPhone", row.altPhone},
                                                          {"NameSuffix", row.nameSuffix},
                                                          {"NamePrefix", row.namePrefix}});
        }
    }
    if (copy) { copy->commit(); }
}

void clsQuickBooks::GetProducts(ChooserRows& cboProducts, qint16 bexportQuickBooksInfo)
{
    const auto items = queryList(RequestKind::ItemQuery);
    if (!items) { return; }
    std::optional<accounting::LocalCopy> copy;
    if (bexportQuickBooksInfo == -1) {
        ensureProductsTable(dataDatabase());
        copy.emplace(dataDatabase(), kProductsTable);
    }
    for (const Record& item : *items) {
        const auto row = accounting::itemRow(item);
        if (!row) { continue; }
        cboProducts.AddItem(row->line());
        if (!copy) { continue; }
        if (row->descriptionStored) {
            copy->append({{"ListID", row->listId}, {"FullName", row->fullName}, {"Description", row->description}});
        } else {
            copy->append({{"ListID", row->listId}, {"FullName", row->fullName}});
        }
    }
    if (copy) { copy->commit(); }
}

void clsQuickBooks::GetSalesReps(ChooserRows& cboReps)
{
    const auto reps = queryList(RequestKind::SalesRepQuery);
    if (!reps) { return; }
    for (const Record& rep : *reps) {
        if (const auto line = accounting::salesRepLine(rep)) { cboReps.AddItem(*line); }
    }
}

void clsQuickBooks::GetCarrier(ChooserRows& cboCarrier)
{
    const auto methods = queryList(RequestKind::ShipMethodQuery);
    if (!methods) { return; }
    for (const Record& method : *methods) {
        if (const auto line = accounting::carrierLine(method)) { cboCarrier.AddItem(*line); }
    }
}

void clsQuickBooks::GetTerms(ChooserRows& cboTerms)
{
    const auto terms = queryList(RequestKind::TermsQuery);
    if (!terms) { return; }
    const QLocale locale;
    for (const Record& term : *terms) {
        if (const auto line = accounting::termsLine(term, locale)) { cboTerms.AddItem(*line); }
    }
}

accounting::CheckAnswer clsQuickBooks::AddCheck(const QString& sBankAccount, const QDateTime& dTxnDate,
                                                const QString& sPayeeName, const QString& sExpenseAccount,
                                                const QString& sMemo, Currency dbAmount, const QString& postingKey)
{
    RequestSet add = CreateRequestMsgSet();
    add.setOnError(accounting::OnError::Continue);
    Record& check = add.append(RequestKind::CheckAdd).fields;
    check.setRecord(s("AccountRef"), Record::reference(sBankAccount));
    check.setRecord(s("PayeeEntityRef"), Record::reference(sPayeeName));
    check.setText(s("Memo"), sMemo);
    // The calendar day of the date: a time of day is dropped.
    check.setText(s("TxnDate"), dTxnDate.date().toString(Qt::ISODate));
    check.setFlag(s("IsToBePrinted"), true);
    if (!postingKey.isEmpty()) { check.setText(s("ExternalGUID"), postingKey); }
    Record line;
    line.setRecord(s("AccountRef"), Record::reference(sExpenseAccount));
    line.setText(s("Amount"), dbAmount.toString());
    check.appendToList(s("ExpenseLineAdd"), line);

    const ResponseSet answer = session().DoRequests(add);
    const Response& first = answer.at(0);
    accounting::CheckAnswer out;
    out.added = first.statusCode() == 0;
    out.status = accounting::statusText(out.added ? QStringLiteral("Receive Check Add Request Succeeded") : QString(),
                                        first.statusCode(), first.statusMessage(), first.statusSeverity());
    if (out.added) {
        const Record detail = first.detailRecord();
        out.txnId = detail.text(s("TxnID"));
        out.inFile = detail.flag(s("InFile"));
    }
    return out;
}

bool clsQuickBooks::PostCheck(const QString& sBankAccount, const QDateTime& dTxnDate, const QString& sPayeeName,
                              const QString& sExpenseAccount, const QString& sMemo, Currency dbAmount,
                              QString& sErrorMessage)
{
    try {
        const accounting::CheckAnswer answer =
            AddCheck(sBankAccount, dTxnDate, sPayeeName, sExpenseAccount, sMemo, dbAmount, QString());
        sErrorMessage = answer.status;
        return answer.added;
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.PostCheck"), error);
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.PostCheck"), error);
    }
    return false;
}

QList<accounting::BookCheck> clsQuickBooks::FindChecks(const QStringList& postingKeys, const QStringList& memos)
{
    QList<accounting::BookCheck> out;
    if (postingKeys.isEmpty() && memos.isEmpty()) { return out; }
    RequestSet query = CreateRequestMsgSet();
    query.setOnError(accounting::OnError::Continue);
    Record& fields = query.append(RequestKind::CheckQuery).fields;
    fields.setTexts(s("ExternalGUIDList"), postingKeys);
    fields.setTexts(s("MemoList"), memos);
    const ResponseSet answer = session().DoRequests(query);
    const Response& first = answer.at(0);
    if (first.statusCode() == 1) { return out; }
    if (first.statusCode() != 0 || !first.detailIsList()) {
        // Not knowing which checks the book holds, nothing may be decided.
        throw AppError(accounting::SdkError::BridgeFailed, accounting::sdkErrorSource(),
                       QStringLiteral("The GnuCash book did not say which checks it holds: %1").arg(first.statusMessage()));
    }
    for (const Record& check : first.detailList()) {
        accounting::BookCheck c;
        c.postingKey = check.text(s("ExternalGUID"));
        c.txnId = check.text(s("TxnID"));
        c.date = check.text(s("TxnDate"));
        c.payee = check.record(s("PayeeEntityRef")).text(s("FullName"));
        c.memo = check.text(s("Memo"));
        c.amount = Currency::parse(check.text(s("Amount"))).value_or(Currency());
        c.voided = check.flag(s("IsVoided"));
        out.append(c);
    }
    return out;
}
