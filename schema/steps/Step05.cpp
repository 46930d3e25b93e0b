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
    // Read whole, in the table's own order, as the data object reads it (the
    // column alone would come in its index's order).
    const auto rs = system.OpenRecordset(QStringLiteral("SELECT * FROM [Defaults]"), dao::dbOpenSnapshot);
    std::optional<int> location;
    if (!(rs->BOF() && rs->EOF_())) {
        rs->MoveFirst();
        location = rs->Fields(QStringLiteral("DefaultModule")).Value().toInt();
    }
    rs->Close();
    return location;
}

void addFieldsWhenUpdatable(dao::TableDef& table, const QList<NewField>& fields)
{
    if (table.Updatable()) { addFields(table, fields); }
}

// An order or promotion without a minimum monthly payment or a number of TVs has 0.
void fillZeroes(dao::Database& db, const QString& table)
{
    fillWhereNull(db, table, QStringLiteral("MinMonthlyPayment"), QStringLiteral("0"), QString(), dao::dbSeeChanges);
    fillWhereNull(db, table, QStringLiteral("NumTVs"), QStringLiteral("0"), QString(), dao::dbSeeChanges);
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
            const QString thisLocation = QStringLiteral("DefaultModule = %1").arg(*location);
            fillWhereNull(system, QStringLiteral("Defaults"), QStringLiteral("CheckOutInInvScan"), QStringLiteral("2"),
                          thisLocation, dao::dbSeeChanges);
            fillWhereNull(system, QStringLiteral("Defaults"), QStringLiteral("DefaultProvider"), QStringLiteral("1"),
                          thisLocation, dao::dbSeeChanges);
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
        fillZeroes(db, QStringLiteral("tblOrderHeader"));
    }
    if (auto promotions = tableIfPresent(db, QStringLiteral("tblPromotion"))) {
        addFieldsWhenUpdatable(*promotions, {{"MinMonthlyPayment", dao::dbCurrency}, {"NumTVs", dao::dbInteger}});
        fillZeroes(db, QStringLiteral("tblPromotion"));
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
        const QString provider1 = QStringLiteral("ProgrammingProviderID = 1");
        const QString table = QStringLiteral("tlkpScreenTranslation");
        fillWhereNull(db, table, QStringLiteral("ReceiverNum"), QStringLiteral("'Smart Card Number'"), provider1,
                      dao::dbSeeChanges);
        fillWhereNull(db, table, QStringLiteral("SerialNum"), QStringLiteral("'Rcvr Serial Num'"), provider1,
                      dao::dbSeeChanges);
        fillWhereNull(db, table, QStringLiteral("CardNum"), QStringLiteral("'R00/CAID Num'"), provider1,
                      dao::dbSeeChanges);
    }
    if (auto adSources = tableIfPresent(db, QStringLiteral("tlkpAdTracker"))) {
        addFieldsWhenUpdatable(*adSources, {{"QuantityMailed", dao::dbLong},
                                            {"Comments", dao::dbText, 255, true},
                                            {"Cost", dao::dbCurrency},
                                            {"GiftCard", dao::dbBoolean},
                                            {"SaleType", dao::dbInteger}});
        fillWhereNull(db, QStringLiteral("tlkpAdTracker"), QStringLiteral("SaleType"), QStringLiteral("1"), QString(),
                      dao::dbSeeChanges);
    }
    if (auto models = tableIfPresent(db, QStringLiteral("tlkpModel"))) {
        if (!models->Updatable()) { return false; }
        addFields(*models, {{"Price", dao::dbCurrency}});
        fillWhereNull(db, QStringLiteral("tlkpModel"), QStringLiteral("Price"), QStringLiteral("0"));
    }
    return true;
}

} // namespace schema
