// The twin commission override windows: an override needs its rep or
// installer, and an edit changes that one override only.

#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "promotions/CommissionOverrides.h"
#include "tests/promotions/PromotionsFixture.h"

#include <QtWidgets/QPushButton>

namespace {

class Overrides : public OnEveryStore<PromotionsFixture> {
protected:
    void SetUp() override
    {
        PromotionsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionTypeID) VALUES (1, 'P', 1, 1)");
        exec("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName, Active) VALUES "
             "(2, 'S1', 'Sam One', -1), (2, 'S2', 'Sue Two', -1), (2, 'S3', 'Gone', 0)");
        exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, Active) VALUES (2, 7, 'Ivan', -1)");
    }

    template <class W>
    W* open(const char* name, const char* key, const QVariant& value, qint16 mode)
    {
        return openEntry<W>(QLatin1String(name), {{QStringLiteral("PromoID"), 1},
                                                  {QStringLiteral("LocationNum"), 2},
                                                  {QLatin1String(key), value},
                                                  {QStringLiteral("PushedButton"), mode}});
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, Overrides, everyStore(), storeName);

TEST_P(Overrides, ANewOverrideWithoutItsRepOrInstallerIsNotSaved)
{
    auto* rep = open<frmPromotionSalesRepsAdd>("frmPromotionSalesRepsAdd", "SALESMANCODE", QString(), 0);
    // Only active reps are offered.
    EXPECT_EQ(rep->cboSalesmanCode()->count(), 2);
    rep->dbCommission->setValue(QStringLiteral("5.00"));
    rep->cmdNew()->click();
    auto* installer = open<frmPromotionInstallerAdd>("frmPromotionInstallerAdd", "InstallerID", -1, 0);
    installer->dbCommission->setValue(QStringLiteral("5.00"));
    installer->cmdNew()->click();
    EXPECT_EQ(texts(), (QStringList{"Please Select SALEMANCODE", "Please Select Installer"}));
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblPromotionSalesReps"), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblPromotionInstaller"), 0);
}

TEST_P(Overrides, AnEditChangesThatOverrideOnly)
{
    exec("INSERT INTO tblPromotionSalesReps (LocationNum, PromoID, SalesmanCode, Commission, Commission2) VALUES "
         "(2, 1, 'S1', 1, 2), (2, 1, 'S2', 3, 4)");
    exec("INSERT INTO tblPromotionInstaller (LocationNum, PromoID, InstallerID, Commission, Commission2) VALUES "
         "(2, 1, 7, 10, 11)");
    auto* rep = open<frmPromotionSalesRepsAdd>("frmPromotionSalesRepsAdd", "SALESMANCODE", QStringLiteral("S2"), 1);
    EXPECT_EQ(rep->dbCommission2->text(), QStringLiteral("4.00"));
    rep->dbCommission2->setValue(QStringLiteral("4.75"));
    rep->cmdNew()->click();
    auto* installer = open<frmPromotionInstallerAdd>("frmPromotionInstallerAdd", "InstallerID", 7, 1);
    EXPECT_EQ(installer->dbCommission->text(), QStringLiteral("10.00"));
    installer->dbCommission->setValue(QStringLiteral("12.00"));
    installer->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(rowsAs("SELECT SalesmanCode, Commission, Commission2 FROM tblPromotionSalesReps ORDER BY SalesmanCode",
                     "%1:%2/%3"),
              QStringLiteral("S1:1/2 S2:3/4.75"));
    EXPECT_EQ(rowsAs("SELECT Commission, Commission2 FROM tblPromotionInstaller", "%1/%2"), QStringLiteral("12/11"));
}

} // namespace
