// Upgrade step 23. Every change is guarded so that the step can run again over
// its own changes: the field and index only when missing, the template only
// when the folder has none of that name (a shop's own 'DIRECTPAY' is kept).

#include "schema/steps/Step23.h"

#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/TableDef.h"
#include "schema/UpgradeSteps.h"
#include "schema/steps/StepTools.h"

namespace schema {

namespace {

using steps::NewField;

// The columns of the DirecTV workbook, from its first column on; the first
// row of the sheet names them. The statement carries no period: every line
// takes the batch's period ending date.
struct SheetColumn {
    const char* field;
    int length;
    const char* type;
    bool required;   // a line without it is not imported
};

const SheetColumn kDirecTVSheet[] = {
    {"ACCOUNT", 25, nullptr, true},
    {"SUBSCRIBER", 50, nullptr, false},
    {"ACCESSCARD", 25, nullptr, true},
    {"PAYMENTTYPE", 50, nullptr, true},
    {"AMOUNT", 15, "NUMBER", false},
    {"COMMISSIONDATE", 10, nullptr, false},
    {"STATUS", 50, nullptr, false},
    {"REASONCODE", 25, nullptr, false},
};

void writeDirecTVTemplate(dao::Database& data)
{
    if (!steps::tableExists(data, QStringLiteral("tblFileStructureHeader"))
        || !steps::tableExists(data, QStringLiteral("tblFileStructureDetail"))
        || !steps::rowAbsent(data, QStringLiteral("SELECT TAG_TYPE FROM [tblFileStructureHeader] WHERE TAG_TYPE = "
                                                  "'DIRECTPAY'"))) {
        return;
    }
    data.Execute(steps::insertStatement(
                     QStringLiteral("tblFileStructureHeader"),
                     {QStringLiteral("TAG_TYPE"), QStringLiteral("FILE_PREFIX"), QStringLiteral("FILE_COUNTER"),
                      QStringLiteral("UPDATE_TABLE"), QStringLiteral("FIXED_FILE"), QStringLiteral("DISCARD_HEADER"),
                      QStringLiteral("PREPROCESS"), QStringLiteral("InputEndingPeriod"), QStringLiteral("FileType"),
                      QStringLiteral("DELIMITER")},
                     {QStringLiteral("DIRECTPAY"), QStringLiteral("DTV"), 0, QStringLiteral("tblPaymentsDirectTV"), false,
                      true, false, true, 1, QVariant()}),
                 dao::dbSeeChanges);
    int number = 0;
    int position = 1;
    for (const SheetColumn& c : kDirecTVSheet) {
        ++number;
        data.Execute(steps::insertStatement(
                         QStringLiteral("tblFileStructureDetail"),
                         {QStringLiteral("TAG_TYPE"), QStringLiteral("TAG_GROUP_NUM"), QStringLiteral("TAG_GROUP"),
                          QStringLiteral("TAG_DESC_NUM"), QStringLiteral("TAG_DESC"), QStringLiteral("TAG_FIELD_NUM"),
                          QStringLiteral("TAG_FIELD_NAME"), QStringLiteral("TAG_FIELD_POSITION"),
                          QStringLiteral("TAG_FIELD_LENGTH"), QStringLiteral("TAG_FIELD_TYPE"),
                          QStringLiteral("TAG_PREPROCESS"), QStringLiteral("TAG_COLUMN_NUM")},
                         {QStringLiteral("DIRECTPAY"), 1, QStringLiteral("DET"), 1, QStringLiteral("DET"), number,
                          QLatin1String(c.field), position, c.length,
                          c.type ? QVariant(QLatin1String(c.type)) : QVariant(), c.required, number - 1}),
                     dao::dbSeeChanges);
        position += c.length;
    }
}

} // namespace

namespace step23 {

bool step23(StepDatabases db)
{
    if (auto payments = steps::tableIfPresent(db.data, QStringLiteral("tblPayments"))) {
        if (!payments->Updatable()) { return false; }
        steps::addFields(*payments, {NewField{"StatementDigest", dao::dbText, 64, false}});
        steps::addIndexIfMissing(*payments, QStringLiteral("StatementDigest"), QStringLiteral("StatementDigest"));
    }
    writeDirecTVTemplate(db.data);
    return true;
}

} // namespace step23

bool DBVersion23(clsData& data)
{
    return step23::step23(StepDatabases{*data.dbSystem(), *data.dbData()});
}

void registerStep23(StepTable& table)
{
    table.steps[23] = DBVersion23;
}

} // namespace schema
