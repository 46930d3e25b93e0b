// The organisation window: both rows shown and written together, the
// session's defaults taking the new values (and the customer window with
// them), the company name it insists on, the installer filter and its
// radius, the questions on leaving, a location without its rows, and the
// accounting lists that wait for the accounting link.

#include "core/Globals.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "orders/frmCustomerAdd.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "shell/OrgInfo.h"
#include "shell/OrganisationRow.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/ScreenReader.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <gtest/gtest.h>

namespace {

class OrgInfoTest : public ::testing::TestWithParam<Store> {
protected:
    OrgInfoTest()
    {
        resetProgramState();
        store.execute(System, QStringLiteral("UPDATE Company_Info SET CompanyName = 'SKYVIEW', City = 'DALLAS', "
                                             "ZipCode = '75201' WHERE RecordNum = 1"));
        store.execute(System, QStringLiteral("UPDATE DEFAULTS SET AreaCode = '214', StateCode = 'TX', ZipCode = '75001', "
                                             "FilterInstallersBy = 'State', ZipCodeRadius = 0, CheckOutInInvScan = 2, "
                                             "AccountingSystem = 0, BankAccount = '80000001-1' WHERE DefaultModule = 1"));
        store.open();
        gsDefaultAreaCode = QStringLiteral("214");
        gsDefaultStateCode = QStringLiteral("TX");
        gsDefaultZipCode = QStringLiteral("75001");
    }
    ~OrgInfoTest() override { resetProgramState(); }

    template <class W = QLineEdit>
    static W* box(OrgInfo& w, const char* field)
    {
        return qobject_cast<W*>(w.control(QLatin1String(field)));
    }
    QVariant company(const char* field) const
    {
        return store.scalar(System, QStringLiteral("SELECT [%1] FROM Company_Info WHERE RecordNum = 1").arg(QLatin1String(field)));
    }
    QVariant defaults(const char* field) const
    {
        return store.scalar(System, QStringLiteral("SELECT [%1] FROM DEFAULTS WHERE DefaultModule = 1").arg(QLatin1String(field)));
    }

    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
};

TEST_P(OrgInfoTest, ApplyWritesBothRowsTogetherAndTheSessionTakesTheDefaults)
{
    OrgInfo w;
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Organization Information"));
    EXPECT_EQ(w.vseTab()->tabText(0), QStringLiteral("&Organization Info"));
    EXPECT_EQ(w.vseTab()->tabText(1), QStringLiteral("&System Defaults"));
    EXPECT_EQ(w.vseTab()->tabText(2), QStringLiteral("Other &Info"));
    EXPECT_EQ(box(w, "CompanyName")->text(), QStringLiteral("SKYVIEW"));
    EXPECT_EQ(box(w, "CompanyZipCode")->text(), QStringLiteral("75201"));
    EXPECT_EQ(box(w, "DefaultZipCode")->text(), QStringLiteral("75001"));
    EXPECT_EQ(box(w, "AreaCode")->maxLength(), 3);
    EXPECT_EQ(box<GridCombo>(w, "CheckOutInInvScan")->currentText(), QStringLiteral("CAID/Card Num  and Serial Num"));
    EXPECT_FALSE(w.cmdApply()->isEnabled());
    EXPECT_TRUE(messages.shown().isEmpty());

    box(w, "CompanyName")->setText(QStringLiteral("SKYVIEW SATELLITE"));
    box(w, "CompanyZipCode")->setText(QStringLiteral("75202"));
    box(w, "AreaCode")->setText(QStringLiteral("972"));
    box(w, "StateCode")->setText(QStringLiteral("OK"));
    box(w, "DefaultZipCode")->setText(QStringLiteral("73101"));
    box<QCheckBox>(w, "UseShipToAddress")->click();
    box<GridCombo>(w, "MatchOnID")->setValue(2);
    EXPECT_TRUE(w.cmdApply()->isEnabled());
    w.cmdApply()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_FALSE(w.cmdApply()->isEnabled());
    EXPECT_EQ(company("CompanyName").toString(), QStringLiteral("SKYVIEW SATELLITE"));
    EXPECT_EQ(company("ZipCode").toString(), QStringLiteral("75202"));
    EXPECT_EQ(company("City").toString(), QStringLiteral("DALLAS"));
    EXPECT_EQ(defaults("ZipCode").toString(), QStringLiteral("73101"));
    EXPECT_EQ(defaults("AreaCode").toString(), QStringLiteral("972"));
    EXPECT_TRUE(defaults("UseShipToAddress").toBool());
    EXPECT_EQ(defaults("MatchOnID").toInt(), 2);
    EXPECT_EQ(defaults("BankAccount").toString(), QStringLiteral("80000001-1")) << "a disabled list keeps its value";
    EXPECT_EQ(gsDefaultAreaCode, QStringLiteral("972"));
    EXPECT_EQ(gsDefaultStateCode, QStringLiteral("OK"));
    EXPECT_EQ(gsDefaultZipCode, QStringLiteral("73101"));

    // A new customer starts with the new default state.
    frmCustomerAdd customer;
    customer.setLocationNum(1);
    customer.setCustNum(-1);
    customer.setPushedButton(0);
    customer.Display();
    EXPECT_EQ(customer.cboState->Value().toString(), QStringLiteral("OK"));

    // One row failing leaves the other as it was.
    store.refuseUpdates(System, QStringLiteral("DEFAULTS"));
    box(w, "CompanyName")->setText(QStringLiteral("NOT WRITTEN"));
    box(w, "AreaCode")->setText(QStringLiteral("469"));
    w.cmdApply()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("Error Occurred in Procedure:  OrgInfo.cmdApply_Click\r")));
    EXPECT_EQ(company("CompanyName").toString(), QStringLiteral("SKYVIEW SATELLITE"));
    EXPECT_EQ(gsDefaultAreaCode, QStringLiteral("972"));
    EXPECT_TRUE(w.cmdApply()->isEnabled());
    EXPECT_TRUE(w.unwritten());
    store.allowUpdates(System, QStringLiteral("DEFAULTS"));
}

TEST_P(OrgInfoTest, ACompanyNameOfBlanksIsRefused)
{
    OrgInfo w;
    w.Form_Load();
    box(w, "CompanyName")->setText(QStringLiteral("   "));
    box(w, "City")->setText(QStringLiteral("PLANO"));
    w.cmdApply()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Company Name is Required."));
    EXPECT_EQ(messages.last().title, QStringLiteral("Required Data:"));
    EXPECT_EQ(messages.last().buttons, 64);
    EXPECT_TRUE(w.cmdApply()->isEnabled());
    EXPECT_EQ(company("City").toString(), QStringLiteral("DALLAS"));
}

TEST_P(OrgInfoTest, TheInstallerFilterGovernsTheRadius)
{
    OrgInfo w;
    w.Form_Load();
    auto* filter = box<GridCombo>(w, "FilterInstallersBy");
    auto* radius = box<NumericEdit>(w, "ZipCodeRadius");
    EXPECT_EQ(filter->Value().toString(), QStringLiteral("State"));
    EXPECT_FALSE(radius->isEnabled());
    filter->setValue(QStringLiteral("ZipCode Radius"));
    EXPECT_TRUE(radius->isEnabled());
    radius->setValue(25);
    filter->setValue(QStringLiteral("Zip Code"));
    EXPECT_FALSE(radius->isEnabled());
    filter->setValue(QStringLiteral("ZipCode Radius"));
    EXPECT_TRUE(radius->isEnabled());
    EXPECT_EQ(radius->Value().toInt(), 0) << "choosing the filter again starts the radius at 0";
    EXPECT_TRUE(w.cmdApply()->isEnabled());
    w.cmdApply()->click();
    EXPECT_EQ(defaults("FilterInstallersBy").toString(), QStringLiteral("ZipCode Radius"));
}

TEST_P(OrgInfoTest, LeavingAsksAboutWhatIsNotWritten)
{
    struct Case {
        const char* what;
        bool switchAway;           // the person went to another window and came back
        QList<int> answers;
        QStringList questions;     // the titles asked, in order
        bool written;
    };
    const QString closeQuestion = QStringLiteral("Quenzar");
    const QString leaveQuestion = QStringLiteral("Save Option");
    const Case cases[] = {
        {"Yes to Close", false, {MsgAnswer::Yes}, {closeQuestion}, true},
        {"No to Close, Yes to leaving", false, {MsgAnswer::No, MsgAnswer::Yes}, {closeQuestion, leaveQuestion}, true},
        {"No to both", false, {MsgAnswer::No, MsgAnswer::No}, {closeQuestion, leaveQuestion}, false},
        {"after switching windows", true, {MsgAnswer::Yes}, {leaveQuestion}, true},
        {"after switching windows, Cancel", true, {MsgAnswer::Cancel}, {leaveQuestion}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        store.execute(System, QStringLiteral("UPDATE Company_Info SET City = 'DALLAS' WHERE RecordNum = 1"));
        QMdiArea area;
        auto* w = new OrgInfo;
        QMdiSubWindow* frame = area.addSubWindow(w);
        auto* other = area.addSubWindow(new QWidget);
        area.show();
        area.setActiveSubWindow(frame);
        box(*w, "City")->setText(QStringLiteral("PLANO"));
        EXPECT_TRUE(w->cmdApply()->isEnabled());
        if (c.switchAway) {
            area.setActiveSubWindow(other);
            area.setActiveSubWindow(frame);
            EXPECT_FALSE(w->cmdApply()->isEnabled());
        }
        for (int answer : c.answers) { messages.queueAnswer(answer); }
        w->okButton()->click();
        QStringList asked;
        for (const ShownMessage& m : messages.shown()) { asked.append(m.title.isEmpty() ? closeQuestion : m.title); }
        EXPECT_EQ(asked, c.questions);
        if (!messages.shown().isEmpty() && asked.first() == closeQuestion) {
            EXPECT_EQ(messages.shown().first().text,
                      QStringLiteral("Your Default Settings have been changed!\n\nDo you want to update your "
                                     "Default Setting?"));
            EXPECT_EQ(messages.shown().first().buttons, 292);
        }
        EXPECT_EQ(company("City").toString(), c.written ? QStringLiteral("PLANO") : QStringLiteral("DALLAS"));
        EXPECT_TRUE(frame->isHidden() || !area.subWindowList().contains(frame)) << "the window closes in every case";
    }
}

// A box ticked without a click (a screen reader's action, the program)
// counts as a change: Apply offers itself and writes it.
TEST_P(OrgInfoTest, ABoxTickedByAScreenReaderIsWritten)
{
    store.execute(System, QStringLiteral("UPDATE Company_Info SET UseIntegratedCrystalReports = 0 WHERE RecordNum = 1"));
    OrgInfo w;
    w.show();
    QCheckBox* integrated = box<QCheckBox>(w, "UseIntegratedCrystalReports");
    ASSERT_NE(integrated, nullptr);
    EXPECT_FALSE(w.cmdApply()->isEnabled());
    screenReaderAction(integrated);
    EXPECT_TRUE(integrated->isChecked());
    EXPECT_TRUE(w.cmdApply()->isEnabled());
    w.cmdApply()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_NE(company("UseIntegratedCrystalReports").toInt(), 0);
}

TEST_P(OrgInfoTest, ALocationWithoutItsRowsAndTheAccountingLists)
{
    {
        OrgInfo w;
        w.Form_Load();
        for (const char* list : {"BankAccount", "InstallerExpenseAccount", "SalesRepExpenseAccount", "AccountingSystemClass"}) {
            auto* combo = box<GridCombo>(w, list);
            EXPECT_FALSE(combo->isEnabled()) << list;
            EXPECT_EQ(combo->Rows(), 0) << list;
        }
        EXPECT_GT(box<GridCombo>(w, "TaxGroupCode")->Rows(), 0);
        EXPECT_EQ(box<GridCombo>(w, "AccountingSystem")->Rows(), 2);
        // A setting no table holds has nothing to show.
        EXPECT_FALSE(w.control(QStringLiteral("NoPriorNoticeAppointmentCancellationFee"))->isEnabled());
        EXPECT_TRUE(messages.shown().isEmpty());
    }

    store.execute(System, QStringLiteral("DELETE FROM DEFAULTS WHERE DefaultModule = 1"));
    OrgInfo w;
    w.Form_Load();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Check Organization Record"));
    EXPECT_EQ(messages.last().buttons, 0);
    EXPECT_TRUE(box(w, "CompanyName")->text().isEmpty());
    EXPECT_TRUE(box(w, "AreaCode")->text().isEmpty());

    // Applied, the missing row is made with the location's key.
    box(w, "CompanyName")->setText(QStringLiteral("SKYVIEW"));
    box(w, "AreaCode")->setText(QStringLiteral("817"));
    w.cmdApply()->click();
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(defaults("AreaCode").toString(), QStringLiteral("817"));
}

class OrganisationRowTest : public ::testing::TestWithParam<Store> {};

TEST_P(OrganisationRowTest, FieldsGoToTheirOwnTable)
{
    ScopedScriptedMessages messages;
    StoreFolder store(GetParam());
    store.open();
    auto row = organisation::OrganisationRow::read(*gclsData->dbSystem(), 1);
    EXPECT_TRUE(row.found());
    for (const char* field : {"CompanyName", "RetailerIDPegasus", "UseIntegratedCrystalReports", "CompanyZipCode",
                              "DefaultZipCode", "TaxGroupCode", "MasterPath"}) {
        EXPECT_TRUE(row.has(QLatin1String(field))) << field;
    }
    row.setValue(QStringLiteral("CompanyZipCode"), QStringLiteral("10001"));
    row.setValue(QStringLiteral("DefaultZipCode"), QStringLiteral("20002"));
    row.setValue(QStringLiteral("retaileridpegasus"), QStringLiteral("P-1"));
    row.setValue(QStringLiteral("MasterPath"), QStringLiteral("/srv/master/"));
    row.write(*gclsData->dbSystem());
    EXPECT_EQ(store.scalar(System, QStringLiteral("SELECT ZipCode & '|' & RetailerIDPegasus FROM Company_Info")).toString(),
              QStringLiteral("10001|P-1"));
    EXPECT_EQ(store.scalar(System, QStringLiteral("SELECT ZipCode & '|' & MasterPath FROM DEFAULTS")).toString(),
              QStringLiteral("20002|/srv/master/"));
    EXPECT_THROW(row.setValue(QStringLiteral("ZipCode"), QStringLiteral("1")), AppError) << "the plain name is ambiguous";
    EXPECT_THROW(row.setValue(QStringLiteral("RecordNum"), 2), AppError);
    gclsData.reset();
}

INSTANTIATE_TEST_SUITE_P(Stores, OrganisationRowTest, everyStore(), storeName);

} // namespace

// The replication choices say what each does, in words a shop knows, not only
// by the names of the components behind them ("JRO", "DAO").
TEST_P(OrgInfoTest, TheReplicationChoicesSayWhatEachDoes)
{
    OrgInfo w;
    w.Form_Load();
    auto* list = box<GridCombo>(w, "ReplicationType");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Rows(), 4);
    QHash<int, QString> choices;
    for (int type = 0; type < 4; ++type) {
        list->setValue(type);
        choices.insert(type, list->Columns(1).Value.toString());
    }
    for (int type : {2, 3}) {
        QString words = choices.value(type);
        words.remove(QStringLiteral("JRO")).remove(QStringLiteral("DAO")).remove(QStringLiteral("Default"));
        EXPECT_TRUE(words.contains(QStringLiteral("master"))) << choices.value(type).toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("files"))) << choices.value(type).toStdString();
    }
    EXPECT_TRUE(choices.value(2).contains(QStringLiteral("closing")));
    EXPECT_TRUE(choices.value(3).contains(QStringLiteral("open")));
    EXPECT_TRUE(choices.value(1).contains(QStringLiteral("Master Path")));
    EXPECT_FALSE(list->toolTip().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stores, OrgInfoTest, everyStore(), storeName);
