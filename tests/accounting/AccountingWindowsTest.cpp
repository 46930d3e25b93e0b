// The windows that reach the shop's GnuCash book: Organization Information
// fills its bank, expense-account and class lists from it, the installer and
// sales-rep windows list the vendors of their vendor type in "QB Link", and
// "Request Access to QuickBooks" opens and closes a session on it. Each runs
// on a real store (a data folder, and a shop on its server) and a real book,
// and only where the location posts to the accounting package.

#include "accounting/AccountingWindows.h"
#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "payouts/PayoutsWindows.h"
#include "payouts/VendorLink.h"
#include "payouts/frmInstallerAdd.h"
#include "payouts/frmSalesmanAdd.h"
#include "platform/accounting/BridgeProcess.h"
#include "platform/runtime/MessageService.h"
#include "shell/OrgInfo.h"
#include "shell/frmDatabaseLocation.h"
#include "tests/platform/accounting/GnuCashBooks.h"
#include "tests/shell/StoreFolder.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <gtest/gtest.h>

namespace {

const QString System = QStringLiteral("System.MDB");

class AccountingWindows : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        resetProgramState();
        accounting::registerWindows();
        payouts::registerWindows();
        setFilterStatusHandler([this](bool show, const QString& caption) {
            statusTexts.append(show ? caption : QStringLiteral("<cleared>"));
        });
    }

    void TearDown() override
    {
        const QList<QWidget*> open = windowOpeners().openWindows();
        for (QWidget* w : open) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        setFilterStatusHandler({});
        payouts::setVendorFiller({});
        OrgInfo::setAccountingLoader({});
        frmDatabaseLocation::setQuickBooksAccess({});
        gclsData.reset();
        resetProgramState();
    }

    // The store's location posting to the book, or to no accounting package.
    void openStore(int accountingSystem, const QString& bookPath)
    {
        store.execute(System, QStringLiteral("UPDATE Company_Info SET CompanyName = 'SKYVIEW' WHERE RecordNum = 1"));
        store.execute(System, QStringLiteral("UPDATE DEFAULTS SET AccountingSystem = %1, BankAccount = '%2', "
                                             "InstallerExpenseAccount = '%3' WHERE DefaultModule = 1")
                                  .arg(accountingSystem)
                                  .arg(shop().account(QStringLiteral("Assets:Savings")),
                                       shop().account(QStringLiteral("Expenses:Installer Payouts"))));
        store.open();
        gsQuickBooksFile = bookPath;
    }

    static const GnuCashBook& shop()
    {
        static TempFolder books;
        static const GnuCashBook book(books.file(QStringLiteral("shop.gnucash")), BookFormat::Sqlite, shopBook());
        return book;
    }

    static GridCombo* list(OrgInfo& w, const char* field)
    {
        return qobject_cast<GridCombo*>(w.control(QLatin1String(field)));
    }

    // The rows of a chooser, each as its shown column.
    static QStringList shown(GridCombo& combo, int column)
    {
        QStringList out;
        for (int row = 0; row < combo.Rows(); ++row) {
            out.append(combo.model()->index(row, column).data().toString());
        }
        return out;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : messages.shown()) { out.append(m.text); }
        return out;
    }

    StoreFolder store{GetParam()};
    ScopedScriptedMessages messages;
    QStringList statusTexts;
};

INSTANTIATE_TEST_SUITE_P(, AccountingWindows, everyStore(), storeName);

TEST_P(AccountingWindows, OrganizationInformationListsTheBooksAccountsAndHidesTheClassesItDoesNotKeep)
{
    openStore(1, shop().path());
    OrgInfo w;
    w.Form_Load();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Please Wait, Loading QuickBooks Chart of Account Info ..."),
                                        QStringLiteral("<cleared>")}));

    // The bank list holds each bank account once, both expense lists every
    // expense account; each shows the account's full name and keeps its
    // list identifier.
    GridCombo* bank = list(w, "BankAccount");
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->isEnabled());
    EXPECT_EQ(shown(*bank, 1), (QStringList{QStringLiteral("Assets:Checking"), QStringLiteral("Assets:Savings")}));
    EXPECT_EQ(bank->currentText(), QStringLiteral("Assets:Savings"));
    const QStringList expenses{QStringLiteral("Expenses:Commissions"), QStringLiteral("Expenses:Euro Costs"),
                               QStringLiteral("Expenses:Installer Payouts")};
    for (const char* field : {"InstallerExpenseAccount", "SalesRepExpenseAccount"}) {
        GridCombo* expense = list(w, field);
        EXPECT_TRUE(expense->isEnabled()) << field;
        EXPECT_EQ(shown(*expense, 1), expenses) << field;
    }
    EXPECT_EQ(list(w, "InstallerExpenseAccount")->currentText(), QStringLiteral("Expenses:Installer Payouts"));

    // GnuCash keeps no classes: the class list and its caption are hidden.
    GridCombo* classes = list(w, "AccountingSystemClass");
    EXPECT_TRUE(classes->isHidden());
    EXPECT_FALSE(classes->isEnabled());
    EXPECT_EQ(classes->Rows(), 0);
    auto* form = qobject_cast<QFormLayout*>(classes->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->labelForField(classes)->isHidden());

    // A sales-rep account chosen from the book is written with Apply.
    list(w, "SalesRepExpenseAccount")->setValue(shop().account(QStringLiteral("Expenses:Commissions")));
    w.cmdApply_Click();
    EXPECT_EQ(store.scalar(System, QStringLiteral("SELECT SalesRepExpenseAccount FROM DEFAULTS WHERE DefaultModule = 1")),
              QVariant(shop().account(QStringLiteral("Expenses:Commissions"))));
    // The session was closed: the book is free for the next.
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    OrgInfo again;
    again.Form_Load();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(list(again, "BankAccount")->Rows(), 2);
}

TEST_P(AccountingWindows, OrganizationInformationWithoutTheBookOrWithoutTheLink)
{
    struct Case {
        const char* what;
        int accountingSystem;
        const char* book;
        QStringList boxes;
        QStringList status;
    };
    const Case cases[] = {
        {"no accounting package", 0, "", {}, {}},
        {"the book is missing", 1, "/nowhere/shop.gnucash",
         {QStringLiteral("Error Occurred in Procedure:  clsQuickBooks.OpenQuickBooks")},
         {QStringLiteral("Please Wait, Loading QuickBooks Chart of Account Info ..."), QStringLiteral("<cleared>")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        statusTexts.clear();
        openStore(c.accountingSystem, QString::fromLatin1(c.book));
        OrgInfo w;
        w.Form_Load();
        QStringList boxes;
        for (const QString& text : texts()) { boxes.append(text.section(u'\r', 0, 0)); }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(statusTexts, c.status);
        // The lists stay empty and keep what the row holds; the class list stays.
        for (const char* field : {"BankAccount", "InstallerExpenseAccount", "SalesRepExpenseAccount"}) {
            EXPECT_FALSE(list(w, field)->isEnabled()) << field;
            EXPECT_EQ(list(w, field)->Rows(), 0) << field;
        }
        EXPECT_EQ(list(w, "BankAccount")->Value().toString(), shop().account(QStringLiteral("Assets:Savings")));
        EXPECT_FALSE(list(w, "AccountingSystemClass")->isHidden());
        gclsData.reset();
    }
}

TEST_P(AccountingWindows, QBLinkListsTheVendorsOfThePayeesTypeFromTheBook)
{
    openStore(1, shop().path());
    auto* installer = qobject_cast<frmInstallerAdd*>(windowOpeners().openNew(
        QStringLiteral("frmInstallerAdd"),
        {{QStringLiteral("LocationNum"), 1}, {QStringLiteral("InstallerID"), -1}, {QStringLiteral("PushedButton"), 0}},
        [](QWidget& w) { static_cast<frmInstallerAdd&>(w).Display(); }));
    ASSERT_NE(installer, nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    GridCombo& installerLink = *installer->payee.cboQBListID;
    EXPECT_TRUE(installerLink.isEnabled());
    // Active vendors whose type is "INSTALLER" in any case; the retired one is not offered.
    EXPECT_EQ(shown(installerLink, 1),
              (QStringList{QStringLiteral("Ace Dish Installs"), QStringLiteral("Bolt Satellite")}));
    EXPECT_EQ(shown(installerLink, 0), (QStringList{shop().vendor(QStringLiteral("Ace Dish Installs")),
                                                    shop().vendor(QStringLiteral("Bolt Satellite"))}));

    auto* rep = qobject_cast<frmSalesmanAdd*>(windowOpeners().openNew(
        QStringLiteral("frmSalesmanAdd"),
        {{QStringLiteral("LocationNum"), 1}, {QStringLiteral("SalesmanCode"), QString()},
         {QStringLiteral("PushedButton"), 0}},
        [](QWidget& w) { static_cast<frmSalesmanAdd&>(w).Display(); }));
    ASSERT_NE(rep, nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(shown(*rep->payee.cboQBListID, 1), QStringList{QStringLiteral("Carla Reps LLC")});
}

TEST_P(AccountingWindows, QBLinkKeepsTheStoredLinkWhereTheLocationPostsToNoPackage)
{
    openStore(0, shop().path());
    GridCombo chooser;
    chooser.setListColumn(1);
    chooser.AddItem(QStringLiteral("80000001-1111\tIvan (vendor)"));
    EXPECT_FALSE(payouts::fillVendors(chooser, QStringLiteral("INSTALLER")));
    EXPECT_EQ(chooser.Rows(), 1);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(AccountingWindows, RequestAccessOpensAndClosesASessionOnTheBookTheDialogShows)
{
    // The program has no book yet: Set Preferences is where it is chosen.
    openStore(1, QString());
    frmDatabaseLocation dialog;
    dialog.CheckAccountingSystemIntegration();
    ASSERT_FALSE(dialog.vseQuickBooks()->isHidden());
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtQuickBooksLocation"));
    auto* request = dialog.findChild<QPushButton*>(QStringLiteral("cmdRequestAccessQB"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(request, nullptr);
    // The path can be typed into the box, and access is asked for that book
    // before OK keeps it.
    EXPECT_FALSE(box->isReadOnly());
    box->setFocus();
    QTest::keyClicks(box, shop().path());
    EXPECT_EQ(dialog.QuickBooksLocation(), shop().path());
    request->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Please Wait, Requesting Access to QuickBooks ..."),
                                        QStringLiteral("<cleared>")}));
    EXPECT_EQ(gsQuickBooksFile, QString());
    // The lock went with the session: another session opens the book.
    gsQuickBooksFile = shop().path();
    GridCombo installerExpense, salesRepExpense, bank, classes;
    EXPECT_TRUE(accounting::loadAccountingLists(installerExpense, salesRepExpense, bank, classes).has_value());
    EXPECT_EQ(bank.Rows(), 2);

    // A book that is not there says so in the session's error box.
    dialog.setQuickBooksLocation(store.file(QStringLiteral("missing.gnucash")));
    request->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(
        QLatin1String("Error Occurred in Procedure:  clsQuickBooks.OpenQuickBooks\r")));
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("missing.gnucash was not found")))
        << messages.last().text.toStdString();
}

// Pictures of the windows filled from a book, for a person to look at,
// written as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run by
// hand (under xvfb-run -a for the desktop's own look):
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/accounting/test_accounting
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST_P(AccountingWindows, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    openStore(1, shop().path());
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    windowOpeners().setMdiArea(&area);
    auto save = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w.parentWidget() ? w.parentWidget() : &w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };
    // An open drop-down is a window of its own: the screen shows it with its combo.
    auto saveDropDown = [&out](GridCombo& combo, const char* name) {
        combo.showPopup();
        QTest::qWait(300);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(out + u'/' + QLatin1String(name)));
        combo.hidePopup();
    };
    // Brings the tab page holding the control to the front.
    auto showTabOf = [](QWidget* control) {
        for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) {
                tabs->setCurrentWidget(w);
                return;
            }
        }
    };

    OrgInfo org;
    org.move(0, 0);
    org.show();
    org.vseTab()->setCurrentIndex(2);
    save(org, "OrgInfo-accounting.png");
    saveDropDown(*list(org, "InstallerExpenseAccount"), "OrgInfo-expense-list.png");
    org.hide();

    auto* installer = qobject_cast<frmInstallerAdd*>(windowOpeners().openNew(
        QStringLiteral("frmInstallerAdd"),
        {{QStringLiteral("LocationNum"), 1}, {QStringLiteral("InstallerID"), -1}, {QStringLiteral("PushedButton"), 0}},
        [](QWidget& w) { static_cast<frmInstallerAdd&>(w).Display(); }));
    ASSERT_NE(installer, nullptr);
    showTabOf(installer->payee.cboQBListID);
    save(*installer, "frmInstallerAdd-qblink.png");
    saveDropDown(*installer->payee.cboQBListID, "frmInstallerAdd-qblink-open.png");
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

} // namespace
