// The setup checklist: the ticks of a location stored in SetupCheckList, the
// buttons enabled by the registered windows, and what each button opens.

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "shell/RegistrySettings.h"
#include "shell/SetupTasks.h"
#include "shell/frmSetupCheckList.h"
#include "tests/shell/StoreFolder.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace setupTasks;


// The integration wizard as the checklist sees it: a window that raises
// FinishIntegration when its Finished button is pressed.
class FakeWizard : public QWidget {
    Q_OBJECT
public:
    void finish()
    {
        gbQBIntegrationDone = true;
        Q_EMIT FinishIntegration();
    }
Q_SIGNALS:
    void FinishIntegration();
};

class SetupCheckListTest : public ::testing::TestWithParam<Store> {
protected:
    SetupCheckListTest()
    {
        resetProgramState();
        store.open();
        location = qint16(gclsData->LocationNum());
        openers.setModalRunner([this](QWidget& window) {
            modal << window.objectName();
            if (onModal) { onModal(window); }
            return 0;
        });
        setPreferencesDialogRunner([this](const PreferencesValues& values) {
            ++preferencesShown;
            return PreferencesAnswer{preferencesAnswer, values};
        });
        store.nameInSettings();
    }
    ~SetupCheckListTest() override
    {
        setPreferencesDialogRunner({});
        clearSettings();
        gclsData.reset();
        resetProgramState();
    }

    // The stored flags of a location, as -1/0 text, "none" without a row.
    QString stored(qint16 at) const
    {
        QStringList fields;
        for (int task = 0; task < TaskCount; ++task) { fields << QString::fromLatin1(info(Task(task)).field); }
        const QVariant row = store.scalar(System, QStringLiteral("SELECT %1 FROM SetupCheckList WHERE RecordNum = %2")
                                                      .arg(fields.join(QStringLiteral(" & ',' & ")))
                                                      .arg(at));
        return row.isValid() && !row.isNull() ? row.toString() : QStringLiteral("none");
    }
    void registerWindow(const char* name)
    {
        openers.registerOpener(QLatin1String(name), [name] {
            auto* w = new QWidget;
            w->setObjectName(QLatin1String(name));
            return w;
        });
    }
    QList<QWidget*> opened(const char* name) const
    {
        QList<QWidget*> out;
        for (QWidget* w : openers.openWindows()) {
            if (w->objectName() == QLatin1String(name)) { out << w; }
        }
        return out;
    }

    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
    qint16 location = 0;
    WindowOpeners openers;
    QStringList modal;
    std::function<void(QWidget&)> onModal;
    QString preferencesAnswer = QStringLiteral("CANCEL");
    int preferencesShown = 0;
};

TEST_P(SetupCheckListTest, TicksAreReadAndOnlyTheChangedOnesWritten)
{
    EXPECT_EQ(stored(location), QStringLiteral("0,0,0,0,0,0,0,0,0,0"));
    Ticks ticks = Ticks::read(*gclsData->dbSystem(), location);
    ASSERT_TRUE(ticks.hasRow());
    ticks.setDone(EquipmentSetup, true);
    ticks.setDone(Organization, true);
    // Meanwhile another workstation ticks the users: a flag not changed here stays.
    store.execute(System, QStringLiteral("UPDATE SetupCheckList SET SetupUser = -1 WHERE RecordNum = %1").arg(location));
    ticks.write(*gclsData->dbSystem());
    EXPECT_EQ(stored(location), QStringLiteral("-1,0,-1,0,0,0,-1,0,0,0"));

    Ticks again = Ticks::read(*gclsData->dbSystem(), location);
    EXPECT_TRUE(again.isDone(Organization));
    EXPECT_TRUE(again.isDone(SetupUser));
    EXPECT_FALSE(again.changed());
    again.setDone(Organization, false);
    again.write(*gclsData->dbSystem());
    EXPECT_EQ(stored(location), QStringLiteral("0,0,-1,0,0,0,-1,0,0,0"));
}

TEST_P(SetupCheckListTest, ALocationWithoutARowGetsOneOnceSomethingIsTicked)
{
    const qint16 other = qint16(location + 1);
    Ticks ticks = Ticks::read(*gclsData->dbSystem(), other);
    EXPECT_FALSE(ticks.hasRow());
    for (int task = 0; task < TaskCount; ++task) { EXPECT_FALSE(ticks.isDone(Task(task))); }
    ticks.write(*gclsData->dbSystem());
    EXPECT_EQ(stored(other), QStringLiteral("none")) << "nothing ticked, nothing stored";

    ticks.setDone(SalesRep, true);
    ticks.write(*gclsData->dbSystem());
    EXPECT_EQ(stored(other), QStringLiteral("0,0,0,0,0,0,0,0,-1,0"));
    EXPECT_EQ(stored(location), QStringLiteral("0,0,0,0,0,0,0,0,0,0")) << "the other location is untouched";
}

TEST_P(SetupCheckListTest, ButtonsFollowTheRegisteredWindows)
{
    frmSetupCheckList window(openers);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Setup Check List"));
    for (int task = 0; task < TaskCount; ++task) {
        const TaskInfo& t = info(Task(task));
        SCOPED_TRACE(t.button);
        EXPECT_EQ(window.button(Task(task))->text(), QString::fromLatin1(t.buttonCaption));
        EXPECT_EQ(window.checkBox(Task(task))->text(), QString::fromLatin1(t.checkCaption));
        // Only the preferences dialog is there before anything registers.
        EXPECT_EQ(window.button(Task(task))->isEnabled(), task == SetupDirectory);
    }
    registerWindow("frmModelLst");
    EXPECT_TRUE(window.button(EquipmentSetup)->isEnabled());
    EXPECT_FALSE(window.button(Installer)->isEnabled());
    openers.unregisterOpener(QStringLiteral("frmModelLst"));
    EXPECT_FALSE(window.button(EquipmentSetup)->isEnabled());
}

TEST_P(SetupCheckListTest, TaskButtonsTickAndOpenNewWindowsAndClosingStoresTheTicks)
{
    const char* windows[] = {"OrgInfo", "frmUserLt", "frmProgrammingProviderLst", "frmPromotionLst", "frmModelLst",
                             "frmInstallerLst", "frmSalesmanLst", "frmAdTrackerLst"};
    for (const char* name : windows) { registerWindow(name); }
    frmSetupCheckList window(openers);
    window.show();
    store.execute(System, QStringLiteral("UPDATE SetupCheckList SET Advertising = -1 WHERE RecordNum = %1").arg(location));

    window.button(EquipmentSetup)->click();
    window.button(EquipmentSetup)->click();
    EXPECT_EQ(opened("frmModelLst").size(), 2) << "each press opens a new listing";
    EXPECT_TRUE(window.checkBox(EquipmentSetup)->isChecked());
    window.button(Organization)->click();
    EXPECT_EQ(opened("OrgInfo").size(), 1);
    window.checkBox(Installer)->setChecked(true);
    EXPECT_TRUE(modal.isEmpty()) << "the task windows are not modal";
    EXPECT_EQ(stored(location), QStringLiteral("0,0,0,0,0,0,0,0,0,-1")) << "nothing is stored while it is open";

    window.close();
    EXPECT_EQ(stored(location), QStringLiteral("-1,0,0,0,0,0,-1,-1,0,-1"));
    EXPECT_EQ(opened("frmModelLst").size(), 2) << "the opened windows live on";
    EXPECT_TRUE(messages.shown().isEmpty());

    // Unticking by hand stores the task as not done.
    frmSetupCheckList again(openers);
    again.show();
    EXPECT_TRUE(again.checkBox(Installer)->isChecked());
    again.checkBox(Installer)->setChecked(false);
    again.cmdClose_Click();
    EXPECT_EQ(stored(location), QStringLiteral("-1,0,0,0,0,0,-1,0,0,-1"));
}

// What was made through the menus, not the checklist's buttons, shows as done
// beside its task, and what is missing says so; coming back to the checklist
// shows what was made meanwhile. The ticks it shows are stored.
TEST_P(SetupCheckListTest, WhatTheFolderHoldsShowsBesideEachTaskAndTicksIt)
{
    auto data = gclsData->dbData();
    data->Execute(QStringLiteral("INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc) VALUES (1, 'DX-1', 'Receiver'), "
                                 "(2, 'DX-2', 'Receiver')"),
                  dao::dbFailOnError);
    data->Execute(QStringLiteral("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer) VALUES (%1, 1, 'Ivan'), "
                                 "(%2, 2, 'Elsewhere')")
                      .arg(location)
                      .arg(location + 1),
                  dao::dbFailOnError);
    store.execute(System, QStringLiteral("UPDATE Company_Info SET CompanyName = '' WHERE RecordNum = %1").arg(location));
    frmSetupCheckList window(openers);
    window.show();
    struct Expected {
        Task task;
        const char* made;
        bool ticked;
    };
    const auto check = [&window](std::initializer_list<Expected> expected) {
        for (const Expected& e : expected) {
            SCOPED_TRACE(info(e.task).field);
            EXPECT_EQ(window.madeLabel(e.task)->text(), QLatin1String(e.made));
            EXPECT_EQ(window.checkBox(e.task)->isChecked(), e.ticked);
        }
    };
    check({{Organization, "None yet", false},
           {SetupDirectory, "", false},
           {ProgrammingProvider, "None yet", false},
           {EquipmentSetup, "2 on file", true},
           {Installer, "1 on file", true},
           {SalesRep, "None yet", false},
           {Advertising, "None yet", false}});

    // A sales rep and the organisation's name are entered elsewhere meanwhile.
    data->Execute(QStringLiteral("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName) VALUES (%1, 'ANN', "
                                 "'Ann')")
                      .arg(location),
                  dao::dbFailOnError);
    store.execute(System, QStringLiteral("UPDATE Company_Info SET CompanyName = 'Orbit TV' WHERE RecordNum = %1").arg(location));
    window.showWhatIsMade();
    check({{Organization, "Done", true}, {SalesRep, "1 on file", true}});
    window.close();
    EXPECT_EQ(stored(location), QStringLiteral("-1,0,0,0,0,0,-1,-1,-1,0"));
}

TEST_P(SetupCheckListTest, SetDirectoriesForcesThePreferencesDialog)
{
    struct Case {
        const char* answer;
        bool restartMessage;
    };
    for (const Case& c : {Case{"CANCEL", false}, Case{"OK", true}}) {
        SCOPED_TRACE(c.answer);
        messages.clear();
        preferencesShown = 0;
        gbForceLocationDialog = false;
        preferencesAnswer = QLatin1String(c.answer);
        frmSetupCheckList window(openers);
        window.show();
        window.button(SetupDirectory)->click();
        EXPECT_EQ(preferencesShown, 1);
        EXPECT_TRUE(gbForceLocationDialog) << "stays set";
        EXPECT_TRUE(window.checkBox(SetupDirectory)->isChecked());
        ASSERT_EQ(messages.shown().size(), c.restartMessage ? 1 : 0);
        if (c.restartMessage) {
            EXPECT_EQ(messages.last().text, QStringLiteral("Please Re-Start System to make the new settings current"));
            EXPECT_EQ(messages.last().title, QStringLiteral("System Settings have Changes!:"));
            EXPECT_EQ(messages.last().buttons, MsgButtons::Information);
        }
    }
}

TEST_P(SetupCheckListTest, TheAccountingBoxIsTickedOnlyWhenTheWizardFinishes)
{
    openers.registerOpener(QStringLiteral("frmQBIntegrationWizard"), [] { return new FakeWizard; });
    struct Case {
        const char* what;
        bool tickedBefore;
        bool finishes;
        bool tickedAfter;
    };
    const Case cases[] = {
        {"unticked, closed without finishing", false, false, false},
        {"unticked, finished", false, true, true},
        {"ticked, closed without finishing", true, false, true},
        {"ticked, finished", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmSetupCheckList window(openers);
        window.show();
        window.checkBox(AccountingSystem)->setChecked(c.tickedBefore);
        bool doneWhenShown = !c.tickedBefore;
        bool heldWhileShown = false;
        onModal = [&](QWidget& wizard) {
            doneWhenShown = gbQBIntegrationDone;
            heldWhileShown = window.integrationWizard() == &wizard;
            if (c.finishes) { static_cast<FakeWizard&>(wizard).finish(); }
        };
        window.button(AccountingSystem)->click();
        EXPECT_EQ(modal.takeLast(), QStringLiteral("frmQBIntegrationWizard"));
        EXPECT_EQ(doneWhenShown, c.tickedBefore) << "all pages only for a store that finished it";
        EXPECT_TRUE(heldWhileShown);
        EXPECT_EQ(window.checkBox(AccountingSystem)->isChecked(), c.tickedAfter);
        EXPECT_EQ(window.integrationWizard(), nullptr);
        window.close();
        EXPECT_EQ(stored(location).split(u',').at(AccountingSystem), c.tickedAfter ? QStringLiteral("-1") : QStringLiteral("0"));
    }
}

TEST_P(SetupCheckListTest, ALoadFailureIsShownAndNothingIsStored)
{
    gclsData.reset();
    frmSetupCheckList window(openers);
    window.show();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  frmSetupCheckList.Form_Load\rError Number:  91")))
        << messages.last().text.toStdString();
    window.checkBox(Installer)->setChecked(true);
    store.open();
    window.close();
    EXPECT_EQ(stored(location), QStringLiteral("0,0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_P(SetupCheckListTest, HelpWithoutItsFileSaysSo)
{
    ScriptedShellService shell;
    frmSetupCheckList window(openers);
    window.cmdHelp_Click();
    // No help file lies beside the test program.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("The help file is not installed")));
    EXPECT_TRUE(shell.opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stores, SetupCheckListTest, everyStore(), storeName);

} // namespace

#include "SetupCheckListTest.moc"
