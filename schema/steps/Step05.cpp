// Step 5: new location settings, the bar-code label work table, the kinds of
// mail-merge document, Word documents of each provider, mail-merge columns of
// the report groups, minimum monthly payment and number of TVs on orders and
// promotions, a second sales-rep commission, the installer overrides per
// promotion, the receiver-number caption, ad-tracker cost and sale type, and
// the model price.

#include "schema/steps/Steps.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "schema/steps/StepTools.h"

#include <optional>

using namespace schema::steps;

namespace schema {

namespace {

// The location number of this installation: the DefaultModule of the first
// DEFAULTS row, which the data object takes as its location once the databases
// are open (it has not read it yet while the steps run). Nothing when the
// table has no row; an empty value counts as 0, as the data object reads it.
std::optional<int> installationLocation(dao::Database& system)
{
    const auto rs = system.OpenRecordset(QStringLiteral("SELECT DefaultModule FROM [Defaults] ORDER BY rowid"),
                                         dao::dbOpenSnapshot);
    std::optional<int> location;
    if (!(rs->BOF() && rs->EOF_())) {
        rs->MoveFirst();
        location = rs->Fields(0).Value().toInt();
    }
    rs->Close();
    return location;
}

void addFieldsWhenUpdatable(dao::TableDef& table, const QList<NewField>& fields)
{
    if (table.Updatable()) { addFields(table, fields); }
}

} // namespace

bool DBVersion5(clsData& data)
{
    dao::Database& system = *data.dbSystem();
    dao::Database& db = *data.dbData();

    if (auto defaults = tableIfPresent(system, QStringLiteral("Defaults"))) {
        addFieldsWhenUpdatable(*defaults, {{"PrintInvoicesToScreen", dao::dbBoolean},
                                           {"GeneratePayoutsAfterIncomeIn", dao::dbBoolean},
                                           {"CheckOutInInvScan", dao::dbInteger},
                                           {"DefaultProvider", dao::dbInteger}});
        if (const auto location = installationLocation(system)) {
            system.Execute(QStringLiteral("UPDATE Defaults SET CheckOutInInvScan = 2, DefaultProvider = 1 "
                                          "WHERE DefaultModule = %1")
                               .arg(*location),
                           dao::dbSeeChanges);
        }
    }

    if (createTableIfMissing(system, QStringLiteral("tmpGenerateBarCodeLabels"),
                             {{"RecordNum", dao::dbInteger}, {"BarCodeNum", dao::dbText, 50, true}}, QString())
        == NewTableResult::NotUpdatable) {
        return false;
    }

    if (auto reports = tableIfPresent(system, QStringLiteral("Reports"))) {
        addFieldsWhenUpdatable(*reports, {{"MergeDocumentType", dao::dbLong}});
    }
    if (auto providers = tableIfPresent(db, QStringLiteral("tlkpProgrammingProviders"))) {
        addFieldsWhenUpdatable(*providers, {{"UseWordInvoice", dao::dbBoolean},
                                            {"WordInvoiceDoc", dao::dbText, 60, true},
                                            {"PrintOurContract", dao::dbBoolean},
                                            {"WordContractDoc", dao::dbText, 60, true},
                                            {"ServiceDoc", dao::dbText, 60, true}});
    }
    if (auto modules = tableIfPresent(system, QStringLiteral("Modules"))) {
        addFieldsWhenUpdatable(*modules, {{"MailMergeSQLselect", dao::dbText, 255, true},
                                          {"MailMergeSQLedit", dao::dbText, 255, true},
                                          {"MailMergeModule", dao::dbBoolean}});
    }

    // The kinds are seeded only with the table: one that exists keeps its rows.
    switch (createTableIfMissing(system, QStringLiteral("MergeDocumentType"),
                                 {{"MergeDocumentType", dao::dbLong}, {"Description", dao::dbText, 50, true}},
                                 QStringLiteral("Primary"), QStringLiteral("MergeDocumentType"))) {
    case NewTableResult::NotUpdatable: return false;
    case NewTableResult::Created: {
        const char* const kinds[] = {"Form Letter", "Mailing Labels", "Envelopes", "Catalog"};
        for (int kind = 0; kind < 4; ++kind) {
            system.Execute(insertStatement(QStringLiteral("MergeDocumentType"), {"MergeDocumentType", "Description"},
                                           {kind, QString::fromLatin1(kinds[kind])}),
                           dao::dbSeeChanges);
        }
        break;
    }
    case NewTableResult::AlreadyThere: break;
    }

    if (auto orders = tableIfPresent(db, QStringLiteral("tblOrderHeader"))) {
        if (!orders->Updatable()) { return false; }
        addFields(*orders, {{"MinMonthlyPayment", dao::dbCurrency}, {"NumTVs", dao::dbInteger}});
        db.Execute(QStringLiteral("UPDATE [tblOrderHeader] SET MinMonthlyPayment = 0, NumTVs = 0"), dao::dbSeeChanges);
    }
    if (auto promotions = tableIfPresent(db, QStringLiteral("tblPromotion"))) {
        addFieldsWhenUpdatable(*promotions, {{"MinMonthlyPayment", dao::dbCurrency}, {"NumTVs", dao::dbInteger}});
        db.Execute(QStringLiteral("UPDATE [tblPromotion] SET MinMonthlyPayment = 0, NumTVs = 0"), dao::dbSeeChanges);
    }
    if (auto reps = tableIfPresent(db, QStringLiteral("tblPromotionSalesReps"))) {
        if (!reps->Updatable()) { return false; }
        addFields(*reps, {{"Commission2", dao::dbCurrency}});
    }

    if (createTableIfMissing(db, QStringLiteral("tblPromotionInstaller"),
                             {{"PromoID", dao::dbInteger},
                              {"InstallerID", dao::dbLong},
                              {"Commission", dao::dbCurrency},
                              {"Commission2", dao::dbCurrency}},
                             QStringLiteral("Primary"), QStringLiteral("PromoID;InstallerID"))
        == NewTableResult::NotUpdatable) {
        return false;
    }

    if (auto captions = tableIfPresent(db, QStringLiteral("tlkpScreenTranslation"))) {
        addFieldsWhenUpdatable(*captions, {{"ReceiverNum", dao::dbText, 50, true}});
        db.Execute(QStringLiteral("UPDATE tlkpScreenTranslation SET ReceiverNum = 'Smart Card Number', "
                                  "SerialNum = 'Rcvr Serial Num', CardNum = 'R00/CAID Num' "
                                  "WHERE ProgrammingProviderID = 1"),
                   dao::dbSeeChanges);
    }
    if (auto adSources = tableIfPresent(db, QStringLiteral("tlkpAdTracker"))) {
        addFieldsWhenUpdatable(*adSources, {{"QuantityMailed", dao::dbLong},
                                            {"Comments", dao::dbText, 255, true},
                                            {"Cost", dao::dbCurrency},
                                            {"GiftCard", dao::dbBoolean},
                                            {"SaleType", dao::dbInteger}});
        db.Execute(QStringLiteral("UPDATE tlkpAdTracker SET SaleType = 1"), dao::dbSeeChanges);
    }
    if (auto models = tableIfPresent(db, QStringLiteral("tlkpModel"))) {
        if (!models->Updatable()) { return false; }
        addFields(*models, {{"Price", dao::dbCurrency}});
        db.Execute(QStringLiteral("UPDATE [tlkpModel] SET Price = 0"));
    }
    return true;
}

} // namespace schema
