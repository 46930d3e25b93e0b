// Steps 6 to 9: the Word invoice mail-merge queries and the removal of three
// old tables; the bar-code label definitions with their reports and counter,
// the report groups of bar-code labels and invoicing, the Word documents of the
// report catalogue and the removal of five old report columns; ship-to
// addresses and a wider middle initial; the local copy of the accounting
// program's customer list.

#include "schema/steps/Steps.h"

#include "core/ItemExists.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/TableDef.h"
#include "schema/ChangeFieldType.h"
#include "schema/SchemaTools.h"
#include "schema/steps/StepTools.h"

using namespace schema::steps;

namespace schema {

namespace {

const QList<NewField> kShipToFields = {
    {"ShipAddress1", dao::dbText, 100, true}, {"ShipAddress2", dao::dbText, 100, true},
    {"ShipCity", dao::dbText, 50, true},      {"ShipStateCode", dao::dbText, 2, true},
    {"ShipZipCode", dao::dbText, 15, true},
};

// The middle initial becomes Text 100 and the ship-to fields are added. False
// when the table is there but cannot be changed.
bool addShipTo(dao::Database& db, const QString& name)
{
    auto table = tableIfPresent(db, name);
    if (!table) { return true; }
    if (!table->Updatable()) { return false; }
    // Rebuilt on every run, whatever its present width; the values are kept.
    modChangeFieldType::ChangeFieldType(db, table->Name(), QStringLiteral("MiddleInitial"), dao::dbText, 100, true,
                                        true, 0);
    // The field change rebuilt the table: take its definition again.
    auto rebuilt = tableIfPresent(db, name);
    if (rebuilt) { addFields(*rebuilt, kShipToFields); }
    return true;
}

QString reportAbsentSql(const char* rptName)
{
    return QStringLiteral("SELECT [RptName] FROM [Reports] WHERE [RptName] = %1")
        .arg(sqlValue(QString::fromLatin1(rptName)));
}

} // namespace

bool DBVersion6(clsData& data)
{
    dao::Database& system = *data.dbSystem();
    dao::Database& db = *data.dbData();

    const QString invoice = QStringLiteral("qryReport_WordInvoice1");
    if (setQueryText(db, invoice, 6, true) == QuerySetResult::NotUpdatable) { return false; }
    // The parameters were declared Long in the original's PARAMETERS clause,
    // which SQLite text has no place for.
    setQueryParameterTypes(db, invoice, {QStringLiteral("parmCustNum"), QStringLiteral("parmOrderNum")}, dao::dbLong);
    if (setQueryText(db, QStringLiteral("qryReport_WordInvoice1ForEditing"), 6, true) == QuerySetResult::NotUpdatable) {
        return false;
    }

    // Dropped through the table definitions so that the engine layer's
    // metadata of the tables goes with them.
    for (const QString& name : {QStringLiteral("Merge_Code"), QStringLiteral("Merge_Document"), QStringLiteral("UniqueID")}) {
        if (tableExists(system, name)) { system.TableDefs().Delete(name); }
    }
    return true;
}

bool DBVersion7(clsData& data)
{
    dao::Database& system = *data.dbSystem();
    dao::Database& db = *data.dbData();

    if (createTableIfMissing(system, QStringLiteral("tlkpBarcodeLabel"),
                             {{"BarcodeID", dao::dbInteger},
                              {"Description", dao::dbText, 50, false},
                              {"Prefix", dao::dbText, 10, false},
                              {"BarcodeLastNum", dao::dbLong},
                              {"Suffix", dao::dbText, 10, false},
                              {"RptName", dao::dbText, 120, false}},
                             QStringLiteral("Primary"), QStringLiteral("BarcodeID"))
        == NewTableResult::NotUpdatable) {
        return false;
    }

    // Unguarded: the keys refuse a second copy on a later run.
    db.Execute(insertStatement(QStringLiteral("tblUniqueID"), {"UniqueIDCode", "LastId"},
                               {QStringLiteral("BarcodeID"), 2}));
    system.Execute(insertStatement(QStringLiteral("Modules"), {"Modules"}, {QStringLiteral("BarCodeLabel")}));

    const bool hasReports = tableExists(system, QStringLiteral("Reports"));
    if (hasReports) {
        struct LabelReport { const char* rptName; const char* description; int numOfLabels; };
        // Both descriptions end with a blank.
        const LabelReport labels[] = {{"BARCODE5160.Rpt", "5160 - Barcode Generate ", 30},
                                      {"BARCODE5161.Rpt", "5161 - Barcode Generate ", 20}};
        for (const LabelReport& r : labels) {
            if (!rowAbsent(system, reportAbsentSql(r.rptName))) { continue; }
            system.Execute(insertStatement(
                QStringLiteral("Reports"),
                {"RptName", "Report_Description", "Database", "ReportType", "ReportUsage", "Module", "DateRange",
                 "DateField", "NumOfLabels"},
                {QString::fromLatin1(r.rptName), QString::fromLatin1(r.description), QStringLiteral("Data"),
                 QStringLiteral("Label"), QStringLiteral("User"), QStringLiteral("BarCodeLabel"), 0, QVariant(),
                 r.numOfLabels}));
        }
    }

    // The two sample definitions the step once added ("Test 5160" and "Test
    // 5161", prefix ABC) are left out: a shop's labels are its own, and a
    // sample counted on would print numbers nobody issued. The counter still
    // starts past their numbers, as folders that hold them need.

    if (auto reports = tableIfPresent(system, QStringLiteral("Reports"))) {
        for (const char* field : {"BarCodePrefix", "BarCodeSuffix", "BarCodeLastNum", "MergeReport", "MergeFile"}) {
            dao::FieldDefs fields = reports->Fields();
            if (ItemExists(fields, QString::fromLatin1(field))) { fields.Delete(QString::fromLatin1(field)); }
        }
    }

    // The invoicing group becomes a mail-merge group: made when missing, its
    // mail merge set when it has none (a group the store set up keeps it).
    if (rowAbsent(system, QStringLiteral("SELECT [Modules] FROM [Modules] WHERE Modules = 'Invoicing'"))) {
        system.Execute(insertStatement(QStringLiteral("Modules"),
                                       {"Modules", "MailMergeSQLselect", "MailMergeSQLedit", "MailMergeModule"},
                                       {QStringLiteral("Invoicing"), QStringLiteral("qryReport_WordInvoice1"),
                                        QStringLiteral("qryReport_WordInvoice1ForEditing"), true}));
    } else {
        system.Execute(QStringLiteral("UPDATE [Modules] SET MailMergeSQLselect = 'qryReport_WordInvoice1', "
                                      "MailMergeSQLedit = 'qryReport_WordInvoice1ForEditing', MailMergeModule = %1 "
                                      "WHERE Modules = 'Invoicing' AND MailMergeSQLselect Is Null")
                           .arg(sqlValue(true)));
    }

    if (!hasReports) { return true; }
    struct Document { const char* rptName; const char* description; };
    const Document documents[] = {{"DishInv.dot", "Dish Network Invoice"},
                                  {"DirectInv.dot", "Direct TV Invoice"},
                                  {"Service.dot", "Service Work Order"}};
    for (const Document& d : documents) {
        if (!rowAbsent(system, reportAbsentSql(d.rptName))) { continue; }
        system.Execute(insertStatement(QStringLiteral("Reports"),
                                       {"RptName", "Report_Description", "Database", "ReportType", "ReportUsage",
                                        "Module", "MergeDocumentType"},
                                       {QString::fromLatin1(d.rptName), QString::fromLatin1(d.description),
                                        QStringLiteral("Data"), QStringLiteral("MailMerge"), QStringLiteral("User"),
                                        QStringLiteral("Invoicing"), 0}));
    }
    return true;
}

bool DBVersion8(clsData& data)
{
    dao::Database& system = *data.dbSystem();
    dao::Database& db = *data.dbData();

    if (!addShipTo(db, QStringLiteral("tblCustomers"))) { return false; }
    if (!addShipTo(db, QStringLiteral("tblOrderHeader"))) { return false; }

    auto defaults = tableIfPresent(system, QStringLiteral("Defaults"));
    if (!defaults) { return true; }
    if (!defaults->Updatable()) { return false; }
    CreateTableField(*defaults, QStringLiteral("UseShipToAddress"), dao::dbBoolean, 0, false);
    return true;
}

bool DBVersion9(clsData& data)
{
    dao::Database& db = *data.dbData();
    // A table already there is kept whatever its fields.
    return createTableIfMissing(db, QStringLiteral("qbQuickBooksCustomers"),
                                {{"ListID", dao::dbText, 100, true},
                                 {"CompanyName", dao::dbText, 100, true},
                                 {"FirstName", dao::dbText, 50, true},
                                 {"MiddleName", dao::dbText, 50, true},
                                 {"LastName", dao::dbText, 50, true},
                                 {"HomePhone", dao::dbText, 50, true},
                                 {"WorkPhone", dao::dbText, 50, true},
                                 {"AltPhone", dao::dbText, 50, true},
                                 {"NamePrefix", dao::dbText, 50, true},
                                 {"NameSuffix", dao::dbText, 50, true},
                                 {"Address1", dao::dbText, 100, true},
                                 {"Address2", dao::dbText, 100, true},
                                 {"Address3", dao::dbText, 100, true},
                                 {"City", dao::dbText, 100, true},
                                 {"State", dao::dbText, 50, true},
                                 {"ZipCode", dao::dbText, 20, true},
                                 {"Country", dao::dbText, 50, true},
                                 {"AccountNumber", dao::dbText, 100, true},
                                 {"SalesRep", dao::dbText, 100, true}},
                                QStringLiteral("Primary"), QStringLiteral("ListID"))
           != NewTableResult::NotUpdatable;
}

} // namespace schema
