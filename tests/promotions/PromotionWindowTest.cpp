// The promotion entry window driven headless: a new promotion needs its type
// and its provider and draws one number; a promotion with four receiver positions and rep and
// installer overrides entered through its child windows and read back; the
// receiver-level switch; the grids' Add, Edit and Delete; the save question.

#include "core/DatabaseReopen.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "promotions/CommissionOverrides.h"
#include "promotions/PromotionSelection.h"
#include "core/entry/RecordGrid.h"
#include "promotions/frmPromoPaysDetailAdd.h"
#include "promotions/frmPromotionAdd.h"
#include "platform/dao/RecordsetModel.h"
#include "tests/promotions/PromotionsFixture.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Currency.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

using Child = frmPromotionAdd::Child;

class PromotionWindow : public OnEveryStore<PromotionsFixture> {
protected:
    void SetUp() override
    {
        PromotionsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName, Active) VALUES "
             "(2, 'S1', 'Sam One', -1), (2, 'S2', 'Sue Two', -1), (1, 'S9', 'Far Away', -1)");
        exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, Active) VALUES (2, 7, 'Ivan', -1), "
             "(1, 8, 'Olga', -1)");
    }

    frmPromotionAdd* open(qint32 promo, qint16 mode)
    {
        return openEntry<frmPromotionAdd>(QStringLiteral("frmPromotionAdd"),
                                          {{QStringLiteral("PromoID"), promo}, {QStringLiteral("PushedButton"), mode}});
    }

    // A stored promotion to work on.
    void storePromotion(qint32 promo, bool receiverLevel = true)
    {
        exec(QStringLiteral("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionTypeID, "
                            "PaysatReceiverLevel, IncomeBestFlex) VALUES (%1, 'STORED', 1, 1, %2, 10)")
                 .arg(promo)
                 .arg(receiverLevel ? -1 : 0));
    }

    static QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }

    static NumericEdit* amount(QWidget* w, const char* name) { return w->findChild<NumericEdit*>(QLatin1String(name)); }

    // The shown rows of a grid, column by column as shown.
    static QList<QStringList> shown(RecordGrid* grid)
    {
        QList<QStringList> out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                const QModelIndex i = grid->model()->index(r, c);
                const QVariant check = i.data(Qt::CheckStateRole);
                row << (check.isValid() ? (check.toInt() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"))
                                        : i.data().toString());
            }
            out << row;
        }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, PromotionWindow, everyStore(), storeName);

TEST_P(PromotionWindow, ANewPromotionNeedsItsTypeAndProviderAndThenDrawsOneNumber)
{
    frmPromotionAdd* w = open(-1, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Promotions"));
    EXPECT_FALSE(w->chkPromotionActive->isChecked());
    EXPECT_EQ(w->vsTab->tabText(0), QStringLiteral("&Promotion Pays"));

    w->txtPromoName->setText(QStringLiteral("SPRING"));
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Select Promotion Type"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Promotion Type is Required:"));
    EXPECT_EQ(messages.last().buttons, MsgButtons::Information);
    EXPECT_EQ(counter("PromoID"), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblPromotion"), 0);
    EXPECT_EQ(w->PushedButton(), 0);

    // Every grid refuses Add until the promotion is stored.
    for (const char* add : {"cmdAdd", "cmdRepCommAdd", "cmdInstallerPayAdd"}) {
        messages.clear();
        button(w, add)->click();
        ASSERT_EQ(messages.shown().size(), 1) << add;
        EXPECT_EQ(messages.last().text, QStringLiteral("Please Save Promotion First"));
        EXPECT_EQ(messages.last().title, QStringLiteral("Save Data:"));
    }
    EXPECT_EQ(windowOpeners().openWindows().size(), 1);

    // Nor without its provider: the listings show a promotion with its
    // provider only, so one stored without would be lost to sight.
    messages.clear();
    w->cboPromotionTypeID->setValue(1);
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Select Programming Provider"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Programming Provider is Required:"));
    EXPECT_EQ(counter("PromoID"), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblPromotion"), 0);

    messages.clear();
    w->cboProgrammingProviderID->setValue(1);
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(counter("PromoID"), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit PromoID: 1"));
    EXPECT_EQ(rowsAs("SELECT PromoName, PromotionTypeID, PromotionActive FROM tblPromotion WHERE PromoID = 1",
                     "%1/%2/%3"),
              QStringLiteral("SPRING/1/0"));
    for (Child child : {Child::PaysDetail, Child::SalesReps, Child::Installers}) {
        EXPECT_EQ(w->grid(child)->model()->rowCount(), 0);
    }
    button(w, "cmdRepCommAdd")->click();
    EXPECT_NE(lastOpened<frmPromotionSalesRepsAdd>(), nullptr);
}

TEST_P(PromotionWindow, FourReceiverPositionsAndOverridesAreWrittenAndReadBack)
{
    frmPromotionAdd* w = open(-1, 0);
    w->txtPromoName->setText(QStringLiteral("FOUR ROOMS"));
    w->cboProgrammingProviderID->setValue(2);
    w->cboPromotionTypeID->setValue(1);
    w->cboTaxCode->setValue(QStringLiteral("Tax"));
    w->txtReceivers->setValue(4);
    w->datEffDate->setDate(QDate(2024, 1, 1));
    w->datExpDate->setDate(QDate(2024, 12, 31));
    w->chkPaysatReceiverLevel->setChecked(true);
    amount(w, "dbPayoutSalesRepCommission")->setValue(QStringLiteral("40.00"));
    w->cmdNew()->click();
    ASSERT_EQ(w->PromoID(), 1);
    // Saved at the receiver level before its positions are entered: the person is told.
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.last().title, QStringLiteral("No Receiver Positions:"));
    messages.clear();

    // Each position: stored first, its slot's amounts after.
    struct Position {
        int number;
        bool installation, activation, bestFlex;
        const char* installationAmount;
        const char* activationAmount;
        const char* equipmentAmount;
    };
    const Position positions[] = {
        {1, true, true, true, "100.00", "50.00", "25.00"},
        {2, true, false, false, "80.00", "0.00", "20.00"},
        {3, false, true, false, "60.00", "30.00", "15.00"},
        {4, false, false, false, "40.00", "10.00", "5.00"},
    };
    for (const Position& p : positions) {
        button(w, "cmdAdd")->click();
        auto* pays = lastOpened<frmPromoPaysDetailAdd>();
        ASSERT_NE(pays, nullptr);
        EXPECT_EQ(pays->windowTitle(), QStringLiteral("Enter New Promotion Pays Detail"));
        EXPECT_TRUE(pays->dbInstallationAmount->isReadOnly());
        pays->dbReceiverNum->setValue(p.number);
        pays->chkPaysInstallation->setChecked(p.installation);
        pays->chkPaysActivation->setChecked(p.activation);
        pays->chkPaysBestFlex->setChecked(p.bestFlex);
        pays->cmdNew()->click();
        EXPECT_EQ(pays->windowTitle(), QStringLiteral("Edit PromoID: 1 and ReceiverNum: %1").arg(p.number));
        ASSERT_FALSE(pays->dbInstallationAmount->isReadOnly());
        pays->dbInstallationAmount->setValue(QLatin1String(p.installationAmount));
        pays->dbActivationAmount->setValue(QLatin1String(p.activationAmount));
        pays->dbEquipmentAmount->setValue(QLatin1String(p.equipmentAmount));
        if (p.number == 1) { pays->dbBestFlexAmount->setValue(QStringLiteral("7.50")); }
        if (p.number == 3) { pays->dbQuadAmount->setValue(QStringLiteral("3.25")); }
        pays->cmdNew()->click();
        pays->cmdClose()->click();
        settle();
        activate(w);
    }

    button(w, "cmdRepCommAdd")->click();
    auto* rep = lastOpened<frmPromotionSalesRepsAdd>();
    ASSERT_NE(rep, nullptr);
    rep->cboSalesmanCode()->setValue(QStringLiteral("S2"));
    rep->dbCommission->setValue(QStringLiteral("12.50"));
    rep->dbCommission2->setValue(QStringLiteral("15.00"));
    rep->cmdNew()->click();
    EXPECT_EQ(rep->windowTitle(), QStringLiteral("Edit PromoID: 1"));
    activate(w);

    button(w, "cmdInstallerPayAdd")->click();
    auto* installer = lastOpened<frmPromotionInstallerAdd>();
    ASSERT_NE(installer, nullptr);
    installer->cboInstaller()->setValue(7);
    installer->dbCommission->setValue(QStringLiteral("30.00"));
    installer->cmdNew()->click();
    activate(w);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    // What is stored.
    EXPECT_EQ(rowsAs("SELECT IncomeInstallationPrimary, IncomeInstallationSecondary, IncomeInstallationThird, "
                     "IncomeInstallationFourth FROM tblPromotion",
                     "%1/%2/%3/%4"),
              QStringLiteral("100/80/60/40"));
    EXPECT_EQ(rowsAs("SELECT IncomeActivationCommissionPrimary, IncomeActivationCommissionThird, "
                     "IncomeActivationCommissionFourth, IncomeEquipmentReinbursementPrimary, "
                     "IncomeEquipmentReinbursementFourth, IncomeBestFlex, IncomeQuadLBReinbursement FROM tblPromotion",
                     "%1/%2/%3/%4/%5/%6/%7"),
              QStringLiteral("50/30/10/25/5/7.5/3.25"));
    EXPECT_EQ(rowsAs("SELECT ReceiverNum, PaysInstallation, PaysActivation, PaysBestFlex FROM tblPromotionDetail "
                     "WHERE PromoID = 1 ORDER BY ReceiverNum",
                     "%1:%2%3%4"),
              QStringLiteral("1:-1-1-1 2:-100 3:0-10 4:000"));
    EXPECT_EQ(rowsAs("SELECT LocationNum, SalesmanCode, Commission, Commission2 FROM tblPromotionSalesReps "
                     "WHERE PromoID = 1",
                     "%1/%2/%3/%4"),
              QStringLiteral("2/S2/12.5/15"));
    EXPECT_EQ(rowsAs("SELECT LocationNum, InstallerID, Commission FROM tblPromotionInstaller WHERE PromoID = 1",
                     "%1/%2/%3"),
              QStringLiteral("2/7/30"));
    EXPECT_EQ(rowsAs("SELECT PromoName, ProgrammingProviderID, TaxCode, Receivers, EffDate, ExpDate, "
                     "PayoutSalesRepCommission FROM tblPromotion",
                     "%1/%2/%3/%4/%5/%6/%7"),
              QStringLiteral("FOUR ROOMS/2/Tax/4/2024-01-01/2024-12-31/40"));

    // Read back by a new window.
    w->cmdClose()->click();
    settle();
    frmPromotionAdd* again = open(1, 1);
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Edit PromoID: 1"));
    EXPECT_EQ(shown(again->grid(Child::PaysDetail)),
              (QList<QStringList>{{"1", "[x]", "[ ]", "[x]", "[x]", "[ ]"},
                                  {"2", "[x]", "[ ]", "[ ]", "[ ]", "[ ]"},
                                  {"3", "[ ]", "[ ]", "[x]", "[ ]", "[ ]"},
                                  {"4", "[ ]", "[ ]", "[ ]", "[ ]", "[ ]"}}));
    EXPECT_EQ(shown(again->grid(Child::SalesReps)), (QList<QStringList>{{"Sue Two", "12.50"}}));
    EXPECT_EQ(shown(again->grid(Child::Installers)), (QList<QStringList>{{"Ivan", "30.00"}}));
    EXPECT_EQ(amount(again, "dbIncomeInstallationThird")->text(), QStringLiteral("60.00"));
    EXPECT_EQ(amount(again, "dbIncomeQuadLBReinbursement")->text(), QStringLiteral("3.25"));
    EXPECT_EQ(again->datExpDate->date(), QDate(2024, 12, 31));
}

TEST_P(PromotionWindow, AmountsSavedInThePaysWindowShowWhenThePromotionIsActiveAgain)
{
    storePromotion(3);
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum) VALUES (3, 2)");
    frmPromotionAdd* w = open(3, 1);
    auto* secondary = amount(w, "dbIncomeInstallationSecondary");
    EXPECT_EQ(secondary->text(), QString());
    button(w, "cmdEdit")->click();
    auto* pays = lastOpened<frmPromoPaysDetailAdd>();
    ASSERT_NE(pays, nullptr);
    EXPECT_EQ(pays->ReceiverNum(), 2);
    pays->dbInstallationAmount->setValue(QStringLiteral("55.00"));
    pays->cmdNew()->click();
    activate(w);
    EXPECT_EQ(secondary->text(), QStringLiteral("55.00"));
    EXPECT_EQ(text("SELECT IncomeInstallationSecondary FROM tblPromotion WHERE PromoID = 3"), QStringLiteral("55"));
}

TEST_P(PromotionWindow, TheReceiverLevelSwitchShowsThePositionsAndKeepsThem)
{
    storePromotion(4);
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation) VALUES (4, 1, -1), (4, 2, 0)");
    frmPromotionAdd* w = open(4, 1);
    EXPECT_TRUE(w->chkPaysatReceiverLevel->isChecked());
    EXPECT_FALSE(w->vsePaysatReceiverLevel->isHidden());
    EXPECT_EQ(w->grid(Child::PaysDetail)->model()->rowCount(), 2);

    w->chkPaysatReceiverLevel->setChecked(false);
    EXPECT_TRUE(w->vsePaysatReceiverLevel->isHidden());
    // The promotion-level flags stay as they were.
    EXPECT_TRUE(w->chkPaysInstallation->isEnabled());
    w->cmdNew()->click();
    EXPECT_EQ(scalar("SELECT PaysatReceiverLevel FROM tblPromotion WHERE PromoID = 4"), false);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblPromotionDetail WHERE PromoID = 4"), 2);

    w->chkPaysatReceiverLevel->setChecked(true);
    EXPECT_FALSE(w->vsePaysatReceiverLevel->isHidden());
    EXPECT_EQ(w->grid(Child::PaysDetail)->model()->rowCount(), 2);
}

// Saved paying at the receiver level without a receiver position: the person
// is told that an order's lines would get no pays flags from it.
TEST_P(PromotionWindow, SavingAReceiverLevelPromotionWithoutPositionsWarns)
{
    storePromotion(8);
    frmPromotionAdd* w = open(8, 1);
    w->txtPromoName->setText(QStringLiteral("LEVELS"));
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.last().title, QStringLiteral("No Receiver Positions:"));
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("LEVELS")));
    EXPECT_EQ(scalar("SELECT PromoName FROM tblPromotion WHERE PromoID = 8"), QStringLiteral("LEVELS"));

    // With a position, or paid at the promotion's level, nothing is said.
    messages.clear();
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation) VALUES (8, 1, -1)");
    w->cmdNew()->click();
    exec("DELETE FROM tblPromotionDetail");
    w->chkPaysatReceiverLevel->setChecked(false);
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(PromotionWindow, EditSavesPendingChangesWithoutAQuestionAndOpensTheSelectedRow)
{
    storePromotion(5);
    exec("INSERT INTO tblPromotionSalesReps (LocationNum, PromoID, SalesmanCode, Commission) VALUES "
         "(2, 5, 'S1', 1), (2, 5, 'S2', 2)");
    frmPromotionAdd* w = open(5, 1);
    RecordGrid* reps = w->grid(Child::SalesReps);
    reps->setCurrentIndex(reps->model()->index(1, 0));
    w->txtPromoName->setText(QStringLiteral("RENAMED"));
    button(w, "cmdRepCommEdit")->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT PromoName FROM tblPromotion WHERE PromoID = 5"), QStringLiteral("RENAMED"));
    auto* rep = lastOpened<frmPromotionSalesRepsAdd>();
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->SALESMANCODE(), QStringLiteral("S2"));
    EXPECT_EQ(rep->dbCommission->text(), QStringLiteral("2.00"));
}

TEST_P(PromotionWindow, DeleteOnAGridAsksAndDeletesThatRowOnly)
{
    storePromotion(6);
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum) VALUES (6, 1), (6, 2)");
    exec("INSERT INTO tblPromotionSalesReps (LocationNum, PromoID, SalesmanCode, Commission) VALUES (2, 6, 'S1', 1)");
    exec("INSERT INTO tblPromotionInstaller (LocationNum, PromoID, InstallerID, Commission) VALUES (2, 6, 7, 1), "
         "(1, 6, 8, 1)");
    frmPromotionAdd* w = open(6, 1);
    struct Case {
        Child child;
        const char* button;
        const char* question;
        const char* remaining;
    };
    const Case cases[] = {
        {Child::PaysDetail, "cmdDelete", "Do you want to DELETE this Receiver Payment",
         "SELECT ReceiverNum FROM tblPromotionDetail ORDER BY ReceiverNum"},
        {Child::SalesReps, "cmdRepCommDelete", "Do you want to DELETE this Sales Rep Commission Override",
         "SELECT Count(*) FROM tblPromotionSalesReps"},
        {Child::Installers, "cmdInstallerPayDelete", "Do you want to DELETE this Installers Commission Override",
         "SELECT LocationNum & ':' & InstallerID FROM tblPromotionInstaller ORDER BY LocationNum, InstallerID"},
    };
    const QString remainingAfter[] = {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1:8")};
    for (qsizetype i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QString before = rowsAs(c.remaining, "%1");
        messages.clear();
        messages.queueAnswer(MsgAnswer::No);
        button(w, c.button)->click();
        ASSERT_EQ(messages.shown().size(), 1) << c.button;
        EXPECT_EQ(messages.last().text, QLatin1String(c.question));
        EXPECT_EQ(messages.last().title, QStringLiteral("Delete Option"));
        EXPECT_EQ(messages.last().buttons, 276);
        EXPECT_EQ(rowsAs(c.remaining, "%1"), before) << c.button;

        messages.queueAnswer(MsgAnswer::Yes);
        button(w, c.button)->click();
        EXPECT_EQ(rowsAs(c.remaining, "%1"), remainingAfter[i]) << c.button;
    }
    // The sales-rep grid is empty now: Delete and Edit do nothing and ask nothing.
    messages.clear();
    button(w, "cmdRepCommDelete")->click();
    button(w, "cmdRepCommEdit")->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(lastOpened<frmPromotionSalesRepsAdd>(), nullptr);
}

// While the databases are closed for a re-open no grid holds a recordset;
// afterwards each grid shows the rows of the databases open now, for a stored
// promotion and for a new one.
TEST_P(PromotionWindow, TheGridsLetGoOfTheirRowsWhileTheDatabasesAreReopened)
{
    storePromotion(9);
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum) VALUES (9, 1)");
    frmPromotionAdd* stored = open(9, 1);
    frmPromotionAdd* fresh = open(-1, 0);
    const Child children[] = {Child::PaysDetail, Child::SalesReps, Child::Installers};
    ASSERT_EQ(stored->grid(Child::PaysDetail)->model()->rowCount(), 1);
    QStringList heldWhileClosed;
    DatabaseReopen::notifier().run([&] {
        for (frmPromotionAdd* w : {stored, fresh}) {
            for (Child child : children) {
                if (w->grid(child)->recordset()) { heldWhileClosed << w->grid(child)->objectName(); }
            }
        }
        exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum) VALUES (9, 2)");
        exec("INSERT INTO tblPromotionSalesReps (LocationNum, PromoID, SalesmanCode, Commission) VALUES (2, 9, 'S1', 1)");
        exec("INSERT INTO tblPromotionInstaller (LocationNum, PromoID, InstallerID, Commission) VALUES (2, 9, 7, 1)");
    });
    EXPECT_TRUE(heldWhileClosed.isEmpty()) << heldWhileClosed.join(u' ').toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());
    const int rowsAfter[] = {2, 1, 1};
    for (std::size_t i = 0; i < std::size(children); ++i) {
        EXPECT_EQ(stored->grid(children[i])->model()->rowCount(), rowsAfter[i]) << i;
        ASSERT_NE(fresh->grid(children[i])->recordset(), nullptr) << i;
        EXPECT_EQ(fresh->grid(children[i])->model()->rowCount(), 0) << i;
    }
}

TEST_P(PromotionWindow, OverridesOfEveryLocationAreListedAndARowWithoutItsRepIsNot)
{
    storePromotion(7);
    exec("INSERT INTO tblPromotionSalesReps (LocationNum, PromoID, SalesmanCode, Commission) VALUES "
         "(1, 7, 'S9', 3), (2, 7, 'S1', 4), (2, 7, 'GONE', 5)");
    frmPromotionAdd* w = open(7, 1);
    EXPECT_EQ(shown(w->grid(Child::SalesReps)), (QList<QStringList>{{"Sam One", "4.00"}, {"Far Away", "3.00"}}));
}

TEST_P(PromotionWindow, BlankAmountsAndCountsAreStoredAsZeroAndThePromotionCanBeChosen)
{
    // A new promotion's amounts and counts start at 0, as the person sees them.
    frmPromotionAdd* w = open(-1, 0);
    const QStringList columns = {QStringLiteral("IncomeEquipmentReinbursementPrimary"),
                                 QStringLiteral("IncomeEquipmentReinbursementFourth"),
                                 QStringLiteral("DuefromCustomerSystem"), QStringLiteral("PayoutInstallationAdditional"),
                                 QStringLiteral("NumTVs"), QStringLiteral("Receivers")};
    EXPECT_EQ(amount(w, "dbIncomeEquipmentReinbursementPrimary")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->dbNumTVs->text(), QStringLiteral("0"));
    // Boxes emptied by the person are stored as 0, on the first save and on a later one.
    w->txtPromoName->setText(QStringLiteral("BLANKS"));
    w->cboPromotionTypeID->setValue(1);
    w->cboProgrammingProviderID->setValue(1);
    w->chkPromotionActive->setChecked(true);
    w->datEffDate->setDate(QDate(2000, 1, 1));
    w->datExpDate->setDate(QDate(2099, 12, 31));
    for (const char* name : {"dbIncomeEquipmentReinbursementPrimary", "dbIncomeEquipmentReinbursementSecondary",
                             "dbIncomeEquipmentReinbursementThird", "dbIncomeEquipmentReinbursementFourth",
                             "dbDuefromCustomerSystem"}) {
        amount(w, name)->clear();
    }
    w->dbNumTVs->clear();
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    amount(w, "dbPayoutInstallationAdditional")->clear();
    w->txtReceivers->clear();
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    for (const QString& column : columns) {
        const QVariant stored = scalar(QStringLiteral("SELECT %1 FROM tblPromotion WHERE PromoID = 1").arg(column));
        EXPECT_FALSE(stored.isNull()) << column.toStdString();
        EXPECT_EQ(stored.toDouble(), 0.0) << column.toStdString();
    }
    EXPECT_EQ(amount(w, "dbIncomeEquipmentReinbursementFourth")->text(), QStringLiteral("0.00"));

    // The order's promotion picker takes it.
    auto offered = db->OpenRecordset(promotions::offeredPromotionsSql(), dao::dbOpenSnapshot, 0,
                                     promotions::offeredPromotionsParams(QDateTime::currentDateTime()));
    ASSERT_FALSE(offered->EOF_());
    const PromotionChoice choice = promotions::selectPromotion(*db, *offered, {QStringLiteral("S1"), 0, 1});
    EXPECT_EQ(choice.PromoID, 1);
    EXPECT_EQ(choice.IncomeEquipmentReinbursementFourth, Currency());
    EXPECT_EQ(choice.NumTVs, 0);
}

TEST_P(PromotionWindow, LettersTypedIntoTheNameAndModelsBecomeCapitals)
{
    frmPromotionAdd* w = open(-1, 0);
    QTest::keyClicks(w->txtPromoName, QStringLiteral("fall deal"));
    QTest::keyClicks(w->txtReceiverModelIDPrimary, QStringLiteral("301 system"));
    EXPECT_EQ(w->txtPromoName->text(), QStringLiteral("FALL DEAL"));
    EXPECT_EQ(w->txtReceiverModelIDPrimary->text(), QStringLiteral("301 SYSTEM"));
    EXPECT_EQ(w->txtReceiverModelIDPrimary->maxLength(), 20);
}

TEST_P(PromotionWindow, ClosingAChangedPromotionAsksAndANeverSavedOneDoesNot)
{
    storePromotion(8);
    frmPromotionAdd* w = open(8, 1);
    w->txtPromoName->setText(QStringLiteral("CHANGED"));
    messages.queueAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(frameOf(w)->close());
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to Save this Record First?"));
    messages.queueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(frameOf(w)->close());
    EXPECT_EQ(scalar("SELECT PromoName FROM tblPromotion WHERE PromoID = 8"), QStringLiteral("CHANGED"));

    messages.clear();
    frmPromotionAdd* fresh = open(-1, 0);
    fresh->txtPromoName->setText(QStringLiteral("NEVER"));
    EXPECT_TRUE(frameOf(fresh)->close());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(counter("PromoID"), 0);
}

} // namespace
