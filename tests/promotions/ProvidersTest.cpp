// The programming provider windows driven headless: a provider added and
// edited under one drawn number, its lists, its phone and zip boxes, and the
// listing's delete with the rights check and the refusal of a provider that
// promotions name.

#include "core/controls/GridCombo.h"
#include "promotions/frmProgrammingProviderAdd.h"
#include "promotions/frmProgrammingProviderLst.h"
#include "tests/promotions/PromotionsFixture.h"

#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class Providers : public OnEveryStore<PromotionsFixture> {
protected:
    void SetUp() override
    {
        PromotionsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        system = openDatabase(dao::server::ShopDatabase::System);
        createSystemCatalogueTables(*system, {QStringLiteral("Reports")});
        system->Execute(QStringLiteral("INSERT INTO Reports (RptName, ReportType) VALUES ('Dish.doc', 'MailMerge'), "
                                       "('Invoice.rpt', 'Report'), ('Service.doc', 'MailMerge')"),
                        dao::dbFailOnError);
        exec("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('NJ', 'New Jersey')");
        exec("INSERT INTO tlkpStartofWeekID (StartOfWeekID, Description) VALUES (1, 'Sunday'), (2, 'Monday')");
        exec("INSERT INTO tlkpIncomeInPaymentType (IncomeInPaymentTypeID, Description) VALUES (1, 'Order Total'), "
             "(5, 'Receiver Category')");
        exec("INSERT INTO tblFileStructureHeader (TAG_TYPE) VALUES ('DISHPAY'), ('DIRECTPAY')");
        exec("UPDATE tblUniqueID SET LastID = 2 WHERE UniqueIDCode = 'ProgrammingProviderID'");
    }

    frmProgrammingProviderAdd* open(qint32 id, qint16 mode)
    {
        return qobject_cast<frmProgrammingProviderAdd*>(windowOpeners().openNew(
            QStringLiteral("frmProgrammingProviderAdd"),
            {{QStringLiteral("ProgrammingProviderID"), id}, {QStringLiteral("PushedButton"), mode}},
            [this](QWidget& w) {
                auto& provider = static_cast<frmProgrammingProviderAdd&>(w);
                provider.setDataDatabase(db);
                provider.setSystemDatabase(system);
                provider.Display();
            }));
    }

    static QStringList rowsOf(GridCombo* list, int column)
    {
        QStringList out;
        const QVariant kept = list->Value();
        for (int r = 0; r < list->Rows(); ++r) {
            list->setCurrentIndex(r);
            out << list->Columns(column).Value.toString();
        }
        list->setValue(kept);
        return out;
    }

    static void leave(QWidget* box)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }

    std::shared_ptr<dao::Database> system;
};

INSTANTIATE_TEST_SUITE_P(Stores, Providers, everyStore(), storeName);

TEST_P(Providers, ANewProviderTakesOneNumberAndKeepsItThroughLaterSaves)
{
    frmProgrammingProviderAdd* w = open(-1, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Programming Providers"));
    EXPECT_TRUE(w->txtProgrammingProviderID->isReadOnly());
    w->txtProgrammingProviderDescription->setText(QStringLiteral("Starview"));
    w->cboState->setValue(QStringLiteral("NJ"));
    w->cboIncomeInPaymentType->setValue(5);
    w->cmdNew()->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ProgrammingProviderID: 3"));
    EXPECT_EQ(w->txtProgrammingProviderID->text(), QStringLiteral("3"));

    w->txtContact->setText(QStringLiteral("Lee"));
    w->cmdNew()->click();
    EXPECT_EQ(counter("ProgrammingProviderID"), 3);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpProgrammingProviders WHERE ProgrammingProviderID = 3"), 1);
    EXPECT_EQ(rowsAs("SELECT ProgrammingProviderDescription, Contact, StateCode, IncomeInPaymentType "
                     "FROM tlkpProgrammingProviders WHERE ProgrammingProviderID = 3",
                     "%1/%2/%3/%4"),
              QStringLiteral("Starview/Lee/NJ/5"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Providers, ASaveKeepsTheBuyDownColumnsNoWindowShows)
{
    exec("UPDATE tlkpProgrammingProviders SET UseBuyDown = -1, BuyDownDays = 45, OverRidePayments = 0 "
         "WHERE ProgrammingProviderID = 2");
    frmProgrammingProviderAdd* w = open(2, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ProgrammingProviderID: 2"));
    EXPECT_EQ(w->txtProgrammingProviderDescription->text(), QStringLiteral("Orbit"));
    w->chkOverRidePayments->setChecked(true);
    w->cmdNew()->click();
    EXPECT_EQ(rowsAs("SELECT UseBuyDown, BuyDownDays, OverRidePayments FROM tlkpProgrammingProviders "
                     "WHERE ProgrammingProviderID = 2",
                     "%1/%2/%3"),
              QStringLiteral("-1/45/-1"));
}

TEST_P(Providers, ListsOfferWhatTheirTablesHold)
{
    frmProgrammingProviderAdd* w = open(-1, 0);
    EXPECT_EQ(rowsOf(w->cboState, 1), (QStringList{"New Jersey", "New York"}));
    EXPECT_EQ(rowsOf(w->cboStartofWeekID, 1), (QStringList{"Sunday", "Monday"}));
    EXPECT_EQ(rowsOf(w->cboPaymentTemplate, 0), (QStringList{"DIRECTPAY", "DISHPAY"}));
    // Every mail-merge document, in each of the three document lists.
    for (GridCombo* documents : {w->cboWordInvoiceDoc, w->cboWordContractDoc, w->cboServiceDoc}) {
        EXPECT_EQ(rowsOf(documents, 0), (QStringList{"Dish.doc", "Service.doc"})) << documents->objectName().toStdString();
    }
    // One document may serve in several lists.
    w->txtProgrammingProviderDescription->setText(QStringLiteral("Docs"));
    w->cboWordInvoiceDoc->setValue(QStringLiteral("Dish.doc"));
    w->cboWordContractDoc->setValue(QStringLiteral("Dish.doc"));
    w->cboPaymentTemplate->setValue(QStringLiteral("DIRECTPAY"));
    w->cmdNew()->click();
    EXPECT_EQ(rowsAs("SELECT WordInvoiceDoc, WordContractDoc, PaymentTemplate FROM tlkpProgrammingProviders "
                     "WHERE ProgrammingProviderID = 3",
                     "%1/%2/%3"),
              QStringLiteral("Dish.doc/Dish.doc/DIRECTPAY"));
}

TEST_P(Providers, PhoneAndZipBoxesTakeTheirKeysAndPhonesTakeTheStoredForm)
{
    frmProgrammingProviderAdd* w = open(-1, 0);
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {w->txtMainPhone, "a(212)b 555-1234 x12", "(212) 555-1234 x12"},
        {w->txtAltPhone, "5551234/.Z", "5551234/."},
        {w->txtFaxPhone, "X9", "X9"},
        {w->txtCustomerServicePhone, "1-800-FLOWERS", "1-800-FLOWERS"},
        {w->txtZipCode, "07102-a1b.", "07102-1."},
    };
    for (const Case& c : cases) {
        c.box->clear();
        QTest::keyClicks(c.box, QLatin1String(c.typed));
        EXPECT_EQ(c.box->text(), QLatin1String(c.kept)) << c.box->objectName().toStdString();
    }

    struct Left {
        QLineEdit* box;
        const char* before;
        const char* after;
    };
    const Left left[] = {
        {w->txtMainPhone, "2125551234", "(212) 555-1234"},
        {w->txtAltPhone, "5551234", "(212) 555-1234"},
        {w->txtFaxPhone, "   ", "   "},
        {w->txtCustomerServicePhone, "8005551234", "8005551234"},
    };
    for (const Left& l : left) {
        l.box->setText(QLatin1String(l.before));
        leave(l.box);
        EXPECT_EQ(l.box->text(), QLatin1String(l.after)) << l.box->objectName().toStdString();
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(Providers, ClosingDropsChangesWithoutAQuestion)
{
    frmProgrammingProviderAdd* w = open(1, 1);
    w->txtContact->setText(QStringLiteral("Changed"));
    w->cmdClose()->click();
    settle();
    EXPECT_EQ(lastOpened<frmProgrammingProviderAdd>(), nullptr);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(scalar("SELECT Contact FROM tlkpProgrammingProviders WHERE ProgrammingProviderID = 1"), vb::Null());
}

TEST_P(Providers, ListingDeletesForUsersWithTheRightAndKeepsAProviderThatPromotionsName)
{
    auto* listing = showListing<frmProgrammingProviderLst>(QStringLiteral("frmProgrammingProviderLst"));
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Programming Provider Listing"));
    EXPECT_FALSE(listing->cmdDelete()->isEnabled());
    listing->close();
    settle();

    gbDeleteAuthority = true;
    exec("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID) VALUES (9, 'NINE', 1)");
    listing = showListing<frmProgrammingProviderLst>(QStringLiteral("frmProgrammingProviderLst"));
    ASSERT_TRUE(listing->cmdDelete()->isEnabled());
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));

    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();  // provider 1, the first row
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("Do you want to DELETE this Programming Provider?"));
    EXPECT_EQ(messages.last().text, QStringLiteral("This Programming Provider has 1 promotion and cannot be deleted."));
    EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpProgrammingProviders"), 2);

    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();
    EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpProgrammingProviders WHERE ProgrammingProviderID = 2"), 0);
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 1"));
}

TEST_P(Providers, ListingAddShowsTheNewProviderOnReturn)
{
    auto* listing = showListing<frmProgrammingProviderLst>(QStringLiteral("frmProgrammingProviderLst"));
    listing->cmdAdd()->click();
    auto* w = lastOpened<frmProgrammingProviderAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Programming Providers"));
    w->txtProgrammingProviderDescription->setText(QStringLiteral("Newcomer"));
    w->cmdNew()->click();
    activate(listing);
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3"));
}

} // namespace
