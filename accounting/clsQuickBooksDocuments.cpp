// The accounting link's documents: invoices and purchase orders read into the
// work tables, invoices posted from EDI orders and from purchase orders, their
// numbering, and deposits posted as journal entries.

#include "accounting/clsQuickBooks.h"

#include "accounting/InvoiceNumbers.h"
#include "accounting/WorkTables.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/clsData.h"
#include "platform/accounting/SdkError.h"
#include "platform/accounting/SessionManager.h"
#include "platform/dao/Counter.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QJsonArray>

using accounting::Record;
using accounting::RequestKind;
using accounting::RequestSet;
using accounting::Response;
using accounting::ResponseSet;

namespace qbdocs {

// How many numbers the invoice posting draws before it gives up.
constexpr int kMaxNumberDraws = 100;

const QString kBookTitle = QStringLiteral("Message from QuickBooks");

QString qbn(const char* name) { return QString::fromLatin1(name); }

QVariant qbField(dao::Recordset& rs, const char* name) { return rs.Fields(qbn(name)).Value(); }

// A text column that may be Null, as text.
QString qbText(dao::Recordset& rs, const char* name) { return vb::Nz(qbField(rs, name), QString()).toString(); }

// A query of documents by reference number.
Record numberQuery(const QString& refNumber, bool withLines)
{
    return Record(QJsonObject{{qbn("IncludeLineItems"), withLines}, {qbn("RefNumberList"), QJsonArray{refNumber}}});
}

// A number as an exact decimal text for the book: money to its four places,
// other numbers in their shortest form.
QString decimalText(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Currency>()) { return value.value<Currency>().toString(); }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QString::number(value.toLongLong());
    default: return QString::number(vb::CDbl(value), 'g', 15);
    }
}

QString isoDay(const QVariant& date) { return vb::CDate(date).date().toString(Qt::ISODate); }

Record itemLine(const QString& item)
{
    Record line;
    Record ref;
    ref.setText(qbn("FullName"), item);
    line.setRecord(qbn("ItemRef"), ref);
    return line;
}

Record byName(const QString& fullName)
{
    Record ref;
    ref.setText(qbn("FullName"), fullName);
    return ref;
}

QString bookStatus(const QString& heading, const Response& answer)
{
    return accounting::statusText(heading, answer.statusCode(), answer.statusMessage(), answer.statusSeverity());
}

} // namespace qbdocs

using qbdocs::qbField;
using qbdocs::qbn;
using qbdocs::qbText;

dao::Database& clsQuickBooks::systemDatabase()
{
    if (m_dbSystem) { return *m_dbSystem; }
    if (gclsData && gclsData->dbSystem()) { return *gclsData->dbSystem(); }
    raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
}

int clsQuickBooks::locationNum() const
{
    if (m_locationNum) { return *m_locationNum; }
    return gclsData ? gclsData->LocationNum() : 0;
}

// ---- the work tables ----------------------------------------------------------

void clsQuickBooks::SavePOHeader(const Record& record, qint16 kind, const QString& sCustomerPONum)
{
    accounting::savePOHeader(dataDatabase(), record, kind, sCustomerPONum);
}

void clsQuickBooks::SaveInvoiceLines(const Record& record)
{
    accounting::saveDocumentLines(dataDatabase(), record, accounting::DocumentKind::Invoice);
}

void clsQuickBooks::SavePOLines(const Record& record)
{
    accounting::saveDocumentLines(dataDatabase(), record, accounting::DocumentKind::PurchaseOrder);
}

bool clsQuickBooks::getDocuments(qint16 kind, const QString& sRefNumber, const QString& sCustomerPONum)
{
    const bool invoice = kind == accounting::DocumentKind::Invoice;
    try {
        RequestSet query = CreateRequestMsgSet();
        query.setOnError(accounting::OnError::Continue);
        query.append(invoice ? RequestKind::InvoiceQuery : RequestKind::PurchaseOrderQuery).fields =
            qbdocs::numberQuery(sRefNumber, true);
        const ResponseSet answer = session().DoRequests(query);
        const Response& first = answer.at(0);
        if (first.statusCode() == 1) {
            MsgBox(invoice ? QStringLiteral("No invoice is found") : QStringLiteral("No Purchase Orders were found"),
                   MsgButtons::Information, qbdocs::kBookTitle);
            return false;
        }
        if (first.statusCode() != 0) {
            MsgBox(QStringLiteral("Error occured.  Status Code = ") + QString::number(first.statusCode())
                       + QStringLiteral(", Status Message = ") + first.statusMessage()
                       + QStringLiteral(", Status Severity = ") + first.statusSeverity(),
                   MsgButtons::Exclamation, qbdocs::kBookTitle);
            return false;
        }
        dao::Database& db = dataDatabase();
        accounting::ensureWorkTables(db);
        // Every document of the answer, or none.
        dao::Transaction transaction(db);
        for (const Record& record : first.detailList()) {
            if (invoice) {
                SavePOHeader(record, kind, QString());
                SaveInvoiceLines(record);
            } else {
                SavePOHeader(record, kind, sCustomerPONum);
                SavePOLines(record);
            }
        }
        transaction.commit();
        return true;
    } catch (const AppError& error) {
        MsgBox(error.description(), MsgButtons::Exclamation, QStringLiteral("Error"));
    } catch (const std::exception& error) {
        MsgBox(QString::fromUtf8(error.what()), MsgButtons::Exclamation, QStringLiteral("Error"));
    }
    return false;
}

bool clsQuickBooks::GetInvoice(const QString& sInvoiceRef)
{
    return getDocuments(accounting::DocumentKind::Invoice, sInvoiceRef, QString());
}

bool clsQuickBooks::GetPurchaseOrder(const QString& sPONumRef, const QString& sCustomerPONum)
{
    return getDocuments(accounting::DocumentKind::PurchaseOrder, sPONumRef, sCustomerPONum);
}

// ---- invoice numbers ------------------------------------------------------------

clsQuickBooks::NumberCheck clsQuickBooks::checkInvoiceNumber(const QString& sInvoiceRef, QString& status)
{
    RequestSet query = CreateRequestMsgSet();
    query.setOnError(accounting::OnError::Continue);
    query.append(RequestKind::InvoiceQuery).fields = qbdocs::numberQuery(sInvoiceRef, false);
    const ResponseSet answer = session().DoRequests(query);
    const Response& first = answer.at(0);
    // Only "nothing found" frees a number; any other failure is no answer.
    if (first.statusCode() == 1) { return NumberCheck::Free; }
    if (first.statusCode() == 0) { return NumberCheck::InUse; }
    status = qbdocs::bookStatus(QStringLiteral("Receive Invoice Query Request Failed"), first);
    return NumberCheck::Failed;
}

bool clsQuickBooks::ValidInvoiceNumber(const QString& sInvoiceRef)
{
    try {
        QString status;
        return checkInvoiceNumber(sInvoiceRef, status) == NumberCheck::Free;
    } catch (const AppError& error) {
        MsgBox(error.description(), MsgButtons::Exclamation, QStringLiteral("Error"));
    } catch (const std::exception& error) {
        MsgBox(QString::fromUtf8(error.what()), MsgButtons::Exclamation, QStringLiteral("Error"));
    }
    return false;
}

QString clsQuickBooks::GenerateInvoiceNumber(const QString& sOrderNum, bool& bInvoiceAssignedbyQB)
{
    dao::Database& db = systemDatabase();
    const QVariantMap location{{qbn("location"), locationNum()}};
    const QString select = QStringLiteral(
        "SELECT EDI_Fiscal_Year, EDI_LastInvoiceNumber, EDI_InvoiceType FROM [DEFAULTS] WHERE DefaultModule = :location");
    auto rs = db.OpenRecordset(select, dao::dbOpenSnapshot, 0, location);
    if (rs->EOF_()) { return QString(); }
    const accounting::InvoiceNumberRule rule{qbField(*rs, "EDI_InvoiceType"), qbField(*rs, "EDI_Fiscal_Year")};
    qint64 counter = 0;
    if (accounting::ruleUsesCounter(rule)) {
        if (vb::IsNull(qbField(*rs, "EDI_LastInvoiceNumber"))) { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
        // The engine's counter draw, so that two stations never draw the same number.
        counter = db.DrawNumbers(dao::Counter::row(QStringLiteral("DEFAULTS"), QStringLiteral("EDI_LastInvoiceNumber"),
                                                   QStringLiteral("DefaultModule"), locationNum()));
    }
    const accounting::InvoiceNumber next = accounting::invoiceNumberByRule(rule, counter, sOrderNum);
    if (next.assignedByBook) { bInvoiceAssignedbyQB = *next.assignedByBook; }
    return next.number;
}

// ---- invoices ------------------------------------------------------------------

bool clsQuickBooks::PostInvoice(dao::Recordset& rsOrder, const QDateTime& dTxnDate, bool bAutoAssignInvoiceNumber,
                                const QString& sComment, QString& sErrorMessage, bool bPostOrderasInvoice)
{
    try {
        RequestSet add = CreateRequestMsgSet();
        add.setOnError(accounting::OnError::Continue);
        Record& invoice = add.append(RequestKind::InvoiceAdd).fields;
        invoice.setRecord(qbn("CustomerRef"), Record::reference(vb::CStr(qbField(rsOrder, "EDI_CUSTNUM"))));
        invoice.setText(qbn("TxnDate"), dTxnDate.date().toString(Qt::ISODate));
        const QString terms = vb::Trim(qbText(rsOrder, "SOE_TERMS_HDR"));
        if (!terms.isEmpty()) { invoice.setRecord(qbn("TermsRef"), Record::reference(terms)); }
        invoice.setText(qbn("FOB"), qbText(rsOrder, "SOE_Freight_Description").left(13));
        invoice.setText(qbn("PONumber"), vb::CStr(qbField(rsOrder, "CUSTPONUM_HDR")));
        invoice.setRecord(qbn("ShipMethodRef"), Record::reference(vb::CStr(qbField(rsOrder, "SOE_SHPVIA_HDR"))));
        const QVariant shipBy = qbField(rsOrder, "EDI_SHIPBYDATE");
        invoice.setText(qbn("Memo"), vb::IsNull(shipBy)
                                       ? vb::Trim(sComment)
                                       : QStringLiteral("Ship By:  ") + vb::Format(shipBy, QStringLiteral("mm/dd/yyyy")));
        const QVariant shipDate = qbField(rsOrder, "EDI_ShipDate");
        if (!vb::IsNull(shipDate)) { invoice.setText(qbn("ShipDate"), qbdocs::isoDay(shipDate)); }

        if (bAutoAssignInvoiceNumber) {
            const QString given = vb::Trim(qbText(rsOrder, "EDI_InvoiceNum"));
            if (!given.isEmpty()) {
                invoice.setText(qbn("RefNumber"), given);
            } else {
                const QString orderNumber = qbText(rsOrder, "SOE_ORDERNUM");
                bool assignedByBook = false;
                QStringList tried;
                QString chosen;
                for (int draw = 0;; ++draw) {
                    if (draw == qbdocs::kMaxNumberDraws) {
                        sErrorMessage = QStringLiteral("No free invoice number was found: the last %1 numbers drawn, "
                                                       "up to %2, are all in use.\r\n")
                                            .arg(qbdocs::kMaxNumberDraws)
                                            .arg(tried.last());
                        return false;
                    }
                    const QString number = GenerateInvoiceNumber(orderNumber, assignedByBook);
                    // An empty number leaves the numbering to the book.
                    if (assignedByBook || number.isEmpty()) { break; }
                    if (tried.contains(number)) {
                        sErrorMessage = QStringLiteral("The invoice number %1 is in use, and the location's invoice "
                                                       "numbering gives no other.\r\n")
                                            .arg(number);
                        return false;
                    }
                    tried.append(number);
                    QString status;
                    const NumberCheck check = checkInvoiceNumber(number, status);
                    if (check == NumberCheck::Failed) {
                        sErrorMessage = status;
                        return false;
                    }
                    if (check == NumberCheck::Free) {
                        chosen = number;
                        break;
                    }
                }
                if (!assignedByBook && !chosen.isEmpty()) { invoice.setText(qbn("RefNumber"), chosen); }
            }
        }

        dao::Database& db = dataDatabase();
        const QVariantMap keys{{qbn("custid"), qbField(rsOrder, "CUSTID_HDR")},
                               {qbn("podate"), qbField(rsOrder, "CUSTPODATE_HDR")},
                               {qbn("ponum"), qbField(rsOrder, "CUSTPONUM_HDR")},
                               {qbn("posdq"), qbField(rsOrder, "POSDQ_HDR")}};
        const QString keyCondition = QStringLiteral(
            " WHERE [CUSTID_DET] = :custid AND [CUSTPODATE_DET] = :podate AND [CUSTPONUM_DET] = :ponum"
            " AND [POSDQ_DET] = :posdq");
        auto details = db.OpenRecordset(
            QStringLiteral("SELECT CUSTID_DET, CUSTPODATE_DET, CUSTPONUM_DET, POSDQ_DET, PROD_LINEITEM, "
                           "SOE_PRODUCT_NUMBER, SOE_Product_Description, SOE_LINEITEMNUM, SOE_QTY_BILLED, SOE_UM, "
                           "SOE_UNIT_PRICE, SOE_ORDERNUM, STATUS_DET, ORDERINSOE, PROD_QUANTITY, PROD_UNITPRICE, "
                           "PROD_UNITBASIS, EDI_INVOICE_QUANTITY, EDI_INVOICE_PRICE FROM [Order_Detail]")
                + keyCondition
                + QStringLiteral(" ORDER BY [CUSTID_DET], [CUSTPODATE_DET], [CUSTPONUM_DET], [POSDQ_DET], [PROD_LINEITEM]"),
            dao::dbOpenSnapshot, 0, keys);
        const QString headerOrder = qbText(rsOrder, "SOE_ORDERNUM");
        for (; !details->EOF_(); details->MoveNext()) {
            const QString item = vb::CStr(qbField(*details, "SOE_PRODUCT_NUMBER"));
            const bool discount = item == qbn("DISCHDR") || item == qbn("DISCDET");
            if (bPostOrderasInvoice) {
                Record line = qbdocs::itemLine(item);
                if (!discount) { line.setText(qbn("Quantity"), qbdocs::decimalText(qbField(*details, "PROD_QUANTITY"))); }
                line.setText(qbn("Rate"), qbdocs::decimalText(qbField(*details, "PROD_UNITPRICE")));
                invoice.appendToList(qbn("InvoiceLineAdd"), line);
            } else if (item == qbn("DISCHDR")) {
                if (headerOrder.endsWith(u'0')) {
                    Record line = qbdocs::itemLine(item);
                    line.setText(qbn("Rate"), qbdocs::decimalText(qbField(*details, "SOE_UNIT_PRICE")));
                    invoice.appendToList(qbn("InvoiceLineAdd"), line);
                }
            } else if (item != qbn("DISCDET")) {
                const QVariant quantity = qbField(*details, "EDI_INVOICE_QUANTITY");
                if (vb::CDbl(vb::Nz(quantity, 0)) > 0) {
                    Record line = qbdocs::itemLine(item);
                    line.setText(qbn("Quantity"), qbdocs::decimalText(quantity));
                    line.setText(qbn("Rate"), qbdocs::decimalText(qbField(*details, "EDI_INVOICE_PRICE")));
                    invoice.appendToList(qbn("InvoiceLineAdd"), line);
                    const QVariantMap allowanceKeys{{qbn("parmCUSTID"), qbField(*details, "CUSTID_DET")},
                                                    {qbn("parmCUSTPODATE"), qbField(*details, "CUSTPODATE_DET")},
                                                    {qbn("parmCUSTPONUM"), qbField(*details, "CUSTPONUM_DET")},
                                                    {qbn("parmPOSDQ"), qbField(*details, "POSDQ_DET")},
                                                    {qbn("parmLineItem"), qbField(*details, "PROD_LINEITEM")}};
                    auto allowances = db.OpenRecordset(QStringLiteral("sysQueryInvoice2A_SAC_DETAIL"),
                                                       dao::dbOpenSnapshot, 0, allowanceKeys);
                    if (!allowances->EOF_()) {
                        Currency total;
                        for (; !allowances->EOF_(); allowances->MoveNext()) {
                            total += Currency::fromVariant(qbField(*allowances, "ALLOWCHARGETOTAL_ACG"));
                        }
                        Record discountLine = qbdocs::itemLine(qbn("DISCDET"));
                        discountLine.setText(qbn("Rate"), (-total).toString());
                        invoice.appendToList(qbn("InvoiceLineAdd"), discountLine);
                    }
                }
            }
        }
        details.reset();

        const ResponseSet answer = session().DoRequests(add);
        const Response& first = answer.at(0);
        if (first.statusCode() != 0) {
            sErrorMessage = qbdocs::bookStatus(QStringLiteral("Receive Invoice Add Request Failed"), first);
            return false;
        }
        sErrorMessage = qbdocs::bookStatus(QStringLiteral("Receive Invoice Add Request Succeeded"), first);
        // The order counts as invoiced only now that the book holds the invoice.
        dao::Transaction transaction(db);
        QVariantMap marks = keys;
        marks.insert(qbn("ordernum"), qbField(rsOrder, "SOE_ORDERNUM"));
        db.Execute(QStringLiteral("UPDATE [Order_Detail] SET SOE_ORDERNUM = :ordernum, STATUS_DET = '3', "
                                    "ORDERINSOE = True")
                         + keyCondition,
                     marks);
        if (first.hasDetail() && !first.detailIsList()) {
            const Record added = first.detailRecord();
            rsOrder.Edit();
            rsOrder.Fields(qbn("EDI_InvoiceNum")).setValue(added.text(qbn("RefNumber")));
            const QDate day = QDate::fromString(added.text(qbn("TxnDate")), Qt::ISODate);
            rsOrder.Fields(qbn("EDI_INVOICEDATE")).setValue(day.isValid() ? QVariant(QDateTime(day, QTime(0, 0)))
                                                                         : vb::Null());
            rsOrder.Update();
        }
        transaction.commit();
        return true;
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.PostInvoice"), error);
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.PostInvoice"), error);
    }
    return false;
}

bool clsQuickBooks::GenerateInvoiceFromPO(dao::Recordset& rsOrder, bool bAutoAssignInvoiceNumber,
                                          const QString& sPONumber, const QString& /*sComment*/,
                                          const QString& sInvoiceNumber, QString& sErrorMessage)
{
    try {
        RequestSet add = CreateRequestMsgSet();
        add.setOnError(accounting::OnError::Continue);
        Record& invoice = add.append(RequestKind::InvoiceAdd).fields;
        invoice.setRecord(qbn("CustomerRef"), qbdocs::byName(vb::CStr(qbField(rsOrder, "CustomerRef"))));
        if (!bAutoAssignInvoiceNumber && !vb::Trim(sInvoiceNumber).isEmpty()) {
            invoice.setText(qbn("RefNumber"), sInvoiceNumber);
        }
        invoice.setText(qbn("FOB"), qbText(rsOrder, "FOB"));
        invoice.setText(qbn("Memo"), qbText(rsOrder, "Memo"));
        invoice.setText(qbn("PONumber"), vb::Trim(sPONumber).isEmpty() ? vb::CStr(qbField(rsOrder, "RefNumber")) : sPONumber);
        const QVariant shipDate = qbField(rsOrder, "ShipDate");
        const bool shipDateValid = vb::IsDate(shipDate);
        if (shipDateValid) { invoice.setText(qbn("ShipDate"), qbdocs::isoDay(shipDate)); }
        invoice.setText(qbn("TxnDate"), shipDateValid ? qbdocs::isoDay(shipDate)
                                                    : QDate::currentDate().toString(Qt::ISODate));
        const QString shipMethod = qbText(rsOrder, "ShipMethodRef");
        if (!shipMethod.isEmpty()) { invoice.setRecord(qbn("ShipMethodRef"), qbdocs::byName(shipMethod)); }
        const QString terms = qbText(rsOrder, "TermsRef");
        if (!terms.isEmpty()) { invoice.setRecord(qbn("TermsRef"), qbdocs::byName(terms)); }

        auto lines = dataDatabase().OpenRecordset(
            QStringLiteral("SELECT * FROM [whpoDetail] WHERE [TxnID] = :txnid ORDER BY [TxnID], [LineItemNum]"),
            dao::dbOpenSnapshot, 0, QVariantMap{{qbn("txnid"), qbField(rsOrder, "TxnID")}});
        for (; !lines->EOF_(); lines->MoveNext()) {
            Record line = qbdocs::itemLine(vb::CStr(qbField(*lines, "ItemRef")));
            line.setText(qbn("Quantity"), qbdocs::decimalText(qbField(*lines, "Quantity")));
            const QVariant rate = qbField(*lines, "Rate");
            line.setText(qbn("Rate"), vb::IsNull(rate) ? QStringLiteral("0") : Currency::fromVariant(rate).toString());
            if (classTracking()) { line.setRecord(qbn("ClassRef"), qbdocs::byName(qbText(*lines, "ClassRef"))); }
            invoice.appendToList(qbn("InvoiceLineAdd"), line);
        }
        lines.reset();

        const ResponseSet answer = session().DoRequests(add);
        const Response& first = answer.at(0);
        if (first.statusCode() != 0) {
            sErrorMessage = qbdocs::bookStatus(QString(), first);
            MsgBox(sErrorMessage, MsgButtons::OKOnly);
            return false;
        }
        sErrorMessage = qbdocs::bookStatus(QStringLiteral("Receive Invoice Add Request Succeeded"), first);
        return true;
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.GenerateInvoiceFromPO"), error);
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.GenerateInvoiceFromPO"), error);
    }
    return false;
}

// ---- deposits ------------------------------------------------------------------

namespace qbdocs {

bool hasColumn(dao::Recordset& rows, const char* name)
{
    for (int i = 0; i < rows.FieldCount(); ++i) {
        if (rows.Fields(i).Name().compare(qbn(name), Qt::CaseInsensitive) == 0) { return true; }
    }
    return false;
}

// The journal lines of one recordset's rows, from its first row; false with
// the reason when a row lacks its account or amount.
bool journalLines(dao::Recordset& rows, const char* kind, const char* what, Record& entry, Currency& total,
                  QString& reason)
{
    if (rows.BOF() && rows.EOF_()) {
        reason = QStringLiteral("The deposit has no %1 rows.\r\n").arg(qbn(what));
        return false;
    }
    int row = 0;
    for (rows.MoveFirst(); !rows.EOF_(); rows.MoveNext()) {
        ++row;
        const QString account = vb::Trim(qbText(rows, "Account"));
        const QVariant amount = qbField(rows, "Amount");
        if (account.isEmpty() || vb::IsNull(amount)) {
            reason = QStringLiteral("The deposit's %1 row %2 has no account or no amount.\r\n").arg(qbn(what)).arg(row);
            return false;
        }
        const Currency money = Currency::fromVariant(amount);
        total += money;
        Record line;
        line.setText(qbn("Kind"), qbn(kind));
        line.setRecord(qbn("AccountRef"), Record::reference(account));
        line.setText(qbn("Amount"), money.toString());
        if (hasColumn(rows, "Memo")) { line.setText(qbn("Memo"), qbText(rows, "Memo")); }
        entry.appendToList(qbn("JournalLine"), line);
    }
    return true;
}

} // namespace qbdocs

bool clsQuickBooks::PostDeposit(dao::Recordset& rsIncome, dao::Recordset& rsBank, bool /*bUseClass*/,
                                const QDateTime& dTxnDate, QString& sErrorMessage)
{
    try {
        RequestSet add = CreateRequestMsgSet();
        add.setOnError(accounting::OnError::Continue);
        Record& entry = add.append(RequestKind::JournalEntryAdd).fields;
        entry.setText(qbn("TxnDate"), dTxnDate.date().toString(Qt::ISODate));
        entry.setText(qbn("Memo"), QStringLiteral("Deposit"));
        Currency debits;
        Currency credits;
        QString reason;
        if (!qbdocs::journalLines(rsBank, "Debit", "bank", entry, debits, reason)
            || !qbdocs::journalLines(rsIncome, "Credit", "income", entry, credits, reason)) {
            sErrorMessage = reason;
            return false;
        }
        if (debits != credits) {
            sErrorMessage = QStringLiteral("The deposit's bank rows (%1) and income rows (%2) differ.\r\n")
                                .arg(debits.toFixed(2), credits.toFixed(2));
            return false;
        }
        const ResponseSet answer = session().DoRequests(add);
        const Response& first = answer.at(0);
        const bool added = first.statusCode() == 0;
        sErrorMessage = qbdocs::bookStatus(added ? QStringLiteral("Receive Journal Entry Add Request Succeeded")
                                                 : QStringLiteral("Receive Journal Entry Add Request Failed"),
                                           first);
        return added;
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.PostDeposit"), error);
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("clsQuickBooks.PostDeposit"), error);
    }
    return false;
}
