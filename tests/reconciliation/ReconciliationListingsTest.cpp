// The listing of saved reconciliations with its date filter, and the
// category code listing and entry window with the pays-field choices and the
// check of the column names a code stores.

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "platform/dao/RecordsetModel.h"
#include "reconciliation/IncomeInCategoryWindows.h"
#include "reconciliation/ReconciliationWindows.h"
#include "reconciliation/frmPaymentsAdd.h"
#include "reconciliation/frmPaymentsLst.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/WindowFixture.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class RexListings : public OnEveryStore<WindowFixture> {
protected:
    RexListings() : OnEveryStore<WindowFixture>({.locationNum = 1}) {}

    void SetUp() override
    {
        OnEveryStore<WindowFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        gbDeleteAuthority = true;
        createCatalogueTables(*db, {QStringLiteral("tblOrderHeader"), QStringLiteral("tblOrderDetail"),
                                    QStringLiteral("tlkpProgrammingProviders"), QStringLiteral("tlkpIncomeInCategoryCodes"),
                                    QStringLiteral("tlkpIncomeInPaymentType"), QStringLiteral("tblIncomePayments"),
                                    QStringLiteral("tblUniqueID"), QStringLiteral("tblPromotion")});
        exec("INSERT INTO tlkpIncomeInPaymentType (IncomeInPaymentTypeID, Description, DisplayPaymentTypeCBO)"
             " VALUES (1, 'Order Total', -1), (2, 'Order Category', -1), (5, 'Receiver Category', -1)");
        exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription,"
             " IncomeInPaymentType) VALUES (7, 'Skyline', 2), (9, 'Dish \"Net\"', 5), (11, 'No Codes', 2)");
        exec("INSERT INTO tlkpIncomeInCategoryCodes (ProgrammingProviderID, IncomeInPaymentTypeID, CategoryCode,"
             " NumField, PaidField, AmountField, FieldCaption, PaysField, SortOrderNum) VALUES"
             " (7, 2, 'INSTALL', 'IncomeInstallationNum', 'IncomeInstallationPaid', 'IncomeInstallationTotal',"
             " 'Installation', 'PaysInstallation', 2),"
             " (7, 2, 'ACT', 'IncomeActivationCommissionNum', 'IncomeActivationCommissionPaid',"
             " 'IncomeActivationCommissionTotal', 'Activation', 'PaysActivation', 1),"
             " (9, 5, 'ACT', 'dIncomeActivationCommissionNum', 'dIncomeActivationCommissionPaid',"
             " 'dIncomeActivationCommissionAmount', 'Activation', 'PaysActivation', 1)");
        exec("INSERT INTO tblIncomePayments (IncomePaymentNum, ProgrammingProviderID, CategoryCode, PeriodEndingDate)"
             " VALUES (21, 7, 'INSTALL', '2004-06-30'), (22, 7, 'ACT', '2004-07-31'), (23, 9, 'ACT', '2004-06-30')");
        reconciliation::registerWindows();
    }

    // Column `field` of every listed row, in the grid's order.
    static QStringList column(ListingWindow& listing, const char* field)
    {
        QStringList out;
        auto* model = listing.gridTable()->model();
        int col = -1;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String(field)) { col = c; }
        }
        EXPECT_GE(col, 0) << field;
        while (model->canFetchMore(QModelIndex())) { model->fetchMore(QModelIndex()); }
        for (int r = 0; r < model->rowCount(); ++r) { out.append(model->index(r, col).data(Qt::EditRole).toString()); }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(, RexListings, everyStore(), storeName);

TEST_P(RexListings, PaymentsAreListedLatestPeriodFirstFilteredByDateAndOpenedForEditing)
{
    frmPaymentsLst listing;
    listing.setDataDatabase(db);
    listing.Load();
    EXPECT_EQ(listing.windowTitle(), QStringLiteral("Program Provider Payment Listing"));
    EXPECT_EQ(column(listing, "IncomePaymentNum").first(), QStringLiteral("22"));
    EXPECT_EQ(column(listing, "IncomePaymentNum").size(), 3);
    EXPECT_FALSE(listing.cmdDelete()->isEnabled());

    listing.datDatePaid->setDate(QDate(2004, 6, 30));
    QStringList june = column(listing, "IncomePaymentNum");
    std::sort(june.begin(), june.end());
    EXPECT_EQ(june, (QStringList{"21", "23"}));
    listing.datDatePaid->setDate(QDate(2004, 5, 31));
    EXPECT_TRUE(column(listing, "IncomePaymentNum").isEmpty());
    // Refresh keeps the date in force.
    listing.cmdRefresh->click();
    EXPECT_TRUE(column(listing, "IncomePaymentNum").isEmpty());
    // Edit on no row opens nothing.
    listing.cmdEdit_Click();
    EXPECT_TRUE(windowOpeners().openWindows().isEmpty());

    listing.datDatePaid->setDate(QDate(2004, 7, 31));
    listing.gridTable()->setCurrentIndex(listing.gridTable()->model()->index(0, 0));
    listing.cmdEdit_Click();
    const QList<QWidget*> open = windowOpeners().openWindows();
    ASSERT_EQ(open.size(), 1);
    auto* payment = qobject_cast<frmPaymentsAdd*>(open[0]);
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->IncomePaymentNum(), 22);
    EXPECT_EQ(payment->PushedButton(), 1);
    EXPECT_EQ(payment->windowTitle(), QStringLiteral("Edit IncomePaymentNum: 22"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(RexListings, CategoryCodesAreListedByProviderAndDeleted)
{
    frmIncomeInPaymentTypesLst listing;
    listing.setDataDatabase(db);
    listing.Load();
    EXPECT_EQ(listing.cboFilterBy->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(column(listing, "CategoryCode"), (QStringList{"ACT", "ACT", "INSTALL"}));
    EXPECT_EQ(column(listing, "ProgrammingProviderDescription"),
              (QStringList{"Dish \"Net\"", "Skyline", "Skyline"}));
    // A description with a double quote is a value like any other.
    listing.cboFilterBy->setCurrentText(QStringLiteral("Dish \"Net\""));
    EXPECT_EQ(column(listing, "CategoryCode"), (QStringList{"ACT"}));
    listing.cboFilterBy->setCurrentText(QStringLiteral("No Codes"));
    EXPECT_TRUE(column(listing, "CategoryCode").isEmpty());
    listing.cboFilterBy->setCurrentText(QStringLiteral("Skyline"));
    EXPECT_EQ(column(listing, "CategoryCode"), (QStringList{"ACT", "INSTALL"}));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    ASSERT_TRUE(listing.cmdDelete()->isEnabled());
    listing.gridTable()->setCurrentIndex(listing.gridTable()->model()->index(0, 0));
    messages.queueAnswer(6);
    listing.cmdDelete_Click();
    EXPECT_EQ(column(listing, "CategoryCode"), (QStringList{"INSTALL"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tlkpIncomeInCategoryCodes WHERE ProgrammingProviderID = 9").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tlkpProgrammingProviders").toInt(), 3);
}

TEST_P(RexListings, ACategoryCodeIsAddedWithItsPaysFieldsColumnsAndOnlyWithIncomeInColumns)
{
    frmIncomeInPaymentTypeAdd w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setDataDatabase(db);
    w.setKeyValue(QStringLiteral("ProgrammingProviderID"), -1);
    w.setKeyValue(QStringLiteral("IncomeInPaymentTypeID"), -1);
    w.setKeyValue(QStringLiteral("CategoryCode"), QString());
    w.setPushedButton(0);
    w.Display();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Enter New Income In Category Codes"));
    w.cmdNew()->click();
    ASSERT_EQ(texts(), QStringList{QStringLiteral("Please Select Programming Provider")});

    w.cboProgrammingProviderID->setValue(9);
    w.cboIncomeInPaymentType->setValue(5);
    ASSERT_EQ(w.cboPaysField->Rows(), 5);
    w.cboPaysField->setValue(QStringLiteral("PaysInstallation"));
    EXPECT_EQ(w.txtNumField->text(), QStringLiteral("dIncomeInstallationNum"));
    EXPECT_EQ(w.txtPaidField->text(), QStringLiteral("dIncomeInstallationPaid"));
    EXPECT_EQ(w.txtAmountField->text(), QStringLiteral("dIncomeInstallationAmount"));
    w.cmdNew()->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Enter Payment Category Code."));
    w.txtCategoryCode->setText(QStringLiteral("INST"));
    // A name that is no income-in column of the type is not taken.
    w.txtAmountField->setText(QStringLiteral("IncomeInstallationTotal"));
    w.cmdNew()->click();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("IncomeInstallationTotal"))) << messages.last().text.toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tlkpIncomeInCategoryCodes WHERE CategoryCode = 'INST'").toInt(), 0);
    w.txtAmountField->setText(QStringLiteral("dIncomeInstallationAmount"));
    const int shownBefore = static_cast<int>(messages.shown().size());
    w.cmdNew()->click();
    EXPECT_EQ(messages.shown().size(), shownBefore) << texts().join(u'|').toStdString();
    EXPECT_EQ(rowsAs("SELECT NumField, PaysField FROM tlkpIncomeInCategoryCodes WHERE CategoryCode = 'INST'"
                     " AND ProgrammingProviderID = 9 AND IncomeInPaymentTypeID = 5",
                     "%1/%2"),
              QStringLiteral("dIncomeInstallationNum/PaysInstallation"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Edit Category Code: INST"));
    EXPECT_FALSE(w.cboProgrammingProviderID->isEnabled());

    // Type 2 offers the order's columns; Best Flex is totalled in its own amount column.
    frmIncomeInPaymentTypeAdd order;
    order.setAttribute(Qt::WA_DeleteOnClose, false);
    order.setDataDatabase(db);
    order.setKeyValue(QStringLiteral("ProgrammingProviderID"), -1);
    order.setKeyValue(QStringLiteral("IncomeInPaymentTypeID"), -1);
    order.setKeyValue(QStringLiteral("CategoryCode"), QString());
    order.setPushedButton(0);
    order.Display();
    order.cboIncomeInPaymentType->setValue(2);
    order.cboPaysField->setValue(QStringLiteral("PaysBestFlex"));
    EXPECT_EQ(order.txtAmountField->text(), QStringLiteral("IncomeBestFlex"));
    EXPECT_EQ(order.txtNumField->text(), QStringLiteral("IncomeBestFlexNum"));
}

} // namespace
