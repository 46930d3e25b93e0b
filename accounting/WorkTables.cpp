#include "accounting/WorkTables.h"

#include "platform/accounting/SdkRecord.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/VbValue.h"
#include "schema/steps/StepTools.h"

#include <QtCore/QDateTime>

namespace accounting {

namespace {

using schema::steps::NewField;

QString wtName(const char* name) { return QString::fromLatin1(name); }

// The address columns of a header row, in the order they are written.
const char* const kWorkAddressParts[] = {"Addr1", "Addr2", "Addr3", "City", "State", "PostalCode", "Country"};
const char* const kWorkBillColumns[] = {"BillAddr1", "BillAddr2",      "BillAddr3", "BillCity",
                                        "BillState", "BillPostalCode", "BillCountry"};
const char* const kWorkShipColumns[] = {"ShipAddr1", "ShipAddr2",      "ShipAddr3", "ShipCity",
                                        "ShipState", "ShipPostalCode", "ShipCountry"};

QList<NewField> addressFields(const char* const (&columns)[7])
{
    QList<NewField> out;
    for (const char* column : columns) { out.append({column, dao::dbText, 255, true}); }
    return out;
}

// A date the book wrote ("yyyy-mm-dd") as a date value; Null when it is none.
QVariant workDate(const QString& text)
{
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : vb::Null();
}

QVariant workMoney(const QString& text)
{
    const auto amount = Currency::parse(text);
    return amount ? QVariant::fromValue(*amount) : vb::Null();
}

QVariant workNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QVariant(value) : vb::Null();
}

// A reference's full name, when the record carries the reference and its name.
bool workFullName(const Record& record, const char* reference, QString& name)
{
    if (!record.has(wtName(reference))) { return false; }
    const Record ref = record.record(wtName(reference));
    if (!ref.has(QStringLiteral("FullName"))) { return false; }
    name = ref.text(QStringLiteral("FullName"));
    return true;
}

void putWorkRef(dao::Recordset& rs, const char* column, const Record& record, const char* reference)
{
    QString name;
    if (workFullName(record, reference, name)) { rs.Fields(wtName(column)).setValue(name); }
}

void putWorkText(dao::Recordset& rs, const char* column, const Record& record, const char* member)
{
    if (record.has(wtName(member))) { rs.Fields(wtName(column)).setValue(record.text(wtName(member))); }
}

void putWorkDate(dao::Recordset& rs, const char* column, const Record& record, const char* member)
{
    if (record.has(wtName(member))) { rs.Fields(wtName(column)).setValue(workDate(record.text(wtName(member)))); }
}

void putWorkAddress(dao::Recordset& rs, const char* const (&columns)[7], const Record& record, const char* block)
{
    if (!record.has(wtName(block))) { return; }
    const Record address = record.record(wtName(block));
    for (int i = 0; i < 7; ++i) { putWorkText(rs, columns[i], address, kWorkAddressParts[i]); }
}

std::shared_ptr<dao::Recordset> openWorkTable(dao::Database& db, const char* table)
{
    return db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(wtName(table)), dao::dbOpenDynaset);
}

// A plain line: a group of lines carries the group's item reference instead.
bool workPlainLine(const Record& line) { return !line.has(QStringLiteral("ItemGroupRef")); }

} // namespace

void ensureWorkTables(dao::Database& db)
{
    using schema::steps::createTableIfMissing;
    const QString noIndex;
    createTableIfMissing(db, QStringLiteral("whpoHeader"),
                         QList<NewField>{{"AddressNum", dao::dbInteger},
                                         {"TxnID", dao::dbText, 100, true},
                                         {"ClassRef", dao::dbText, 255, true},
                                         {"DueDate", dao::dbDate},
                                         {"Memo", dao::dbMemo, 0, true},
                                         {"FOB", dao::dbText, 255, true},
                                         {"RefNumber", dao::dbText, 100, true},
                                         {"ShipMethodRef", dao::dbText, 255, true},
                                         {"TermsRef", dao::dbText, 255, true},
                                         {"TxnDate", dao::dbDate},
                                         {"TxnNumber", dao::dbLong},
                                         {"CustomerRef", dao::dbText, 255, true},
                                         {"CustomerMsgRef", dao::dbText, 255, true},
                                         {"PONumber", dao::dbText, 100, true},
                                         {"SalesRepRef", dao::dbText, 255, true},
                                         {"ShipDate", dao::dbDate}}
                             + addressFields(kWorkBillColumns) + addressFields(kWorkShipColumns),
                         noIndex);
    createTableIfMissing(db, QStringLiteral("whpoDetail"),
                         {{"TxnID", dao::dbText, 100, true},
                          {"LineItemNum", dao::dbInteger},
                          {"TxnLineID", dao::dbText, 100, true},
                          {"Desc", dao::dbMemo, 0, true},
                          {"Amount", dao::dbCurrency},
                          {"ItemRef", dao::dbText, 255, true},
                          {"Quantity", dao::dbDouble},
                          {"ClassRef", dao::dbText, 255, true},
                          {"ServiceDate", dao::dbDate},
                          {"SalesTaxCodeRef", dao::dbText, 255, true},
                          {"Rate", dao::dbCurrency}},
                         noIndex);
    createTableIfMissing(db, QStringLiteral("whpoNotes"),
                         {{"TxnID", dao::dbText, 100, true},
                          {"TxnCounter", dao::dbInteger},
                          {"Note", dao::dbMemo, 0, true}},
                         noIndex);
    createTableIfMissing(db, QStringLiteral("whpoSummary"),
                         {{"TxnID", dao::dbText, 100, true},
                          {"Subtotal", dao::dbCurrency},
                          {"TotalLineItems", dao::dbInteger}},
                         noIndex);
}

void savePOHeader(dao::Database& db, const Record& record, qint16 kind, const QString& customerPONumber)
{
    auto rs = openWorkTable(db, "whpoHeader");
    rs->AddNew();
    rs->Fields(QStringLiteral("AddressNum")).setValue(1);
    putWorkText(*rs, "TxnID", record, "TxnID");
    putWorkRef(*rs, "ClassRef", record, "ClassRef");
    const bool hasMemo = record.has(QStringLiteral("Memo"));
    const QString memo = record.text(QStringLiteral("Memo"));
    if (kind == DocumentKind::Invoice) {
        // A memo that begins with a date carries the due date in front.
        const QString head = memo.left(10);
        if (hasMemo && vb::IsDate(head)) {
            rs->Fields(QStringLiteral("DueDate")).setValue(vb::CDate(head));
            rs->Fields(QStringLiteral("Memo")).setValue(vb::Trim(memo.mid(10)));
        } else {
            if (hasMemo) { rs->Fields(QStringLiteral("Memo")).setValue(memo); }
            putWorkDate(*rs, "DueDate", record, "ShipDate");
        }
    } else if (record.has(QStringLiteral("DueDate"))) {
        const QVariant due = workDate(record.text(QStringLiteral("DueDate")));
        rs->Fields(QStringLiteral("DueDate")).setValue(due);
        const QString dueText = vb::Format(due, QStringLiteral("Short Date"));
        rs->Fields(QStringLiteral("Memo")).setValue(hasMemo ? dueText + u' ' + memo : dueText);
    } else if (hasMemo) {
        rs->Fields(QStringLiteral("Memo")).setValue(memo);
    }
    putWorkText(*rs, "FOB", record, "FOB");
    putWorkText(*rs, "RefNumber", record, "RefNumber");
    putWorkRef(*rs, "ShipMethodRef", record, "ShipMethodRef");
    putWorkRef(*rs, "TermsRef", record, "TermsRef");
    putWorkDate(*rs, "TxnDate", record, "TxnDate");
    if (record.has(QStringLiteral("TxnNumber"))) {
        rs->Fields(QStringLiteral("TxnNumber")).setValue(record.number(QStringLiteral("TxnNumber")));
    }
    if (kind == DocumentKind::Invoice) {
        putWorkRef(*rs, "CustomerRef", record, "CustomerRef");
        putWorkRef(*rs, "CustomerMsgRef", record, "CustomerMsgRef");
        putWorkText(*rs, "PONumber", record, "PONumber");
        putWorkRef(*rs, "SalesRepRef", record, "SalesRepRef");
        putWorkDate(*rs, "ShipDate", record, "ShipDate");
        putWorkAddress(*rs, kWorkBillColumns, record, "BillAddress");
    } else {
        putWorkRef(*rs, "CustomerRef", record, "ShipToEntityRef");
        putWorkText(*rs, "CustomerMsgRef", record, "VendorMsg");
        putWorkDate(*rs, "ShipDate", record, "ExpectedDate");
        rs->Fields(QStringLiteral("PONumber")).setValue(customerPONumber);
        putWorkAddress(*rs, kWorkBillColumns, record, "VendorAddress");
    }
    putWorkAddress(*rs, kWorkShipColumns, record, "ShipAddress");
    rs->Update();
}

void saveDocumentLines(dao::Database& db, const Record& record, qint16 kind)
{
    const bool invoice = kind == DocumentKind::Invoice;
    const QString listName = invoice ? QStringLiteral("InvoiceLineRet") : QStringLiteral("PurchaseOrderLineRet");
    auto details = openWorkTable(db, "whpoDetail");
    auto notes = openWorkTable(db, "whpoNotes");
    if (!record.has(listName)) { return; }
    const QString txnId = record.text(QStringLiteral("TxnID"));
    qint16 noteCount = 0;
    qint16 detailCount = 0;
    const QList<Record> lines = record.list(listName);
    for (qsizetype position = 0; position < lines.size(); ++position) {
        const Record& line = lines.at(position);
        if (!workPlainLine(line) || !line.has(QStringLiteral("ItemRef"))) { continue; }
        const QString item = line.record(QStringLiteral("ItemRef")).text(QStringLiteral("FullName"));
        if (item.startsWith(QLatin1String("SPECINST"), Qt::CaseSensitive)) {
            if (!line.has(QStringLiteral("Desc"))) { continue; }
            notes->AddNew();
            notes->Fields(QStringLiteral("TxnID")).setValue(txnId);
            notes->Fields(QStringLiteral("TxnCounter")).setValue(++noteCount);
            notes->Fields(QStringLiteral("Note")).setValue(line.text(QStringLiteral("Desc")));
            notes->Update();
            continue;
        }
        ++detailCount;
        details->AddNew();
        details->Fields(QStringLiteral("TxnID")).setValue(txnId);
        details->Fields(QStringLiteral("LineItemNum")).setValue(invoice ? qint16(position + 1) : detailCount);
        putWorkText(*details, "TxnLineID", line, "TxnLineID");
        putWorkText(*details, "Desc", line, "Desc");
        if (line.has(QStringLiteral("Amount"))) {
            details->Fields(QStringLiteral("Amount")).setValue(workMoney(line.text(QStringLiteral("Amount"))));
        }
        putWorkRef(*details, "ItemRef", line, "ItemRef");
        if (line.has(QStringLiteral("Quantity"))) {
            details->Fields(QStringLiteral("Quantity")).setValue(workNumber(line.text(QStringLiteral("Quantity"))));
        }
        putWorkRef(*details, "ClassRef", line, "ClassRef");
        putWorkDate(*details, "ServiceDate", line, "ServiceDate");
        if (invoice) { putWorkRef(*details, "SalesTaxCodeRef", line, "SalesTaxCodeRef"); }
        // A rate given as a price is stored; a percentage is not.
        if (line.has(QStringLiteral("Rate"))) {
            details->Fields(QStringLiteral("Rate")).setValue(workMoney(line.text(QStringLiteral("Rate"))));
        }
        details->Update();
    }
    auto summary = openWorkTable(db, "whpoSummary");
    summary->AddNew();
    summary->Fields(QStringLiteral("TxnID")).setValue(txnId);
    summary->Fields(QStringLiteral("Subtotal"))
        .setValue(workMoney(record.text(invoice ? QStringLiteral("Subtotal") : QStringLiteral("TotalAmount"))));
    summary->Fields(QStringLiteral("TotalLineItems")).setValue(detailCount);
    summary->Update();
}

} // namespace accounting
