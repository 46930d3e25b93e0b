// The code table pairs as a person meets them: a listing opened from the menu,
// Add with a typed key (required, as typed, never rewriting another row),
// Edit of a stored row, and Delete set by the delete right, for everyone or
// never.

#include "codes/frmCounty.h"
#include "codes/frmInstallCode.h"
#include "codes/frmStateCode.h"
#include "codes/frmTaxCode.h"
#include "codes/frmTaxGroup.h"
#include "codes/frmTaxItem.h"
#include "codes/frmUniqueID.h"
#include "core/entry/EntryWindow.h"
#include "shell/MainMenu.h"
#include "tests/codes/CodesFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class CodeTableWindows : public OnEveryStore<CodesFixture> {};

INSTANTIATE_TEST_SUITE_P(Stores, CodeTableWindows, everyStore(), storeName);

struct CodePair {
    const char* listing;
    const char* table;
    const char* keyField;
    const char* keyBox;
    int keyLength;
    const char* otherField;
    const char* otherBox;
    const char* otherValue;
    const char* changedValue;
    const char* prompt;
    const char* promptTitle;
    const char* newCaption;
    const char* editCaption;  // before the key
};

const CodePair Pairs[] = {
    {"frmInstallCodeLst", "tlkpInstallCode", "InstallationCode", "txtInstallationCode", 4, "Description",
     "txtDescription", "Dish and mount", "Two dishes", "Please Enter Installation  Code:",
     "INSTALLATION CODE IS REQUIRED:", "Enter New Install Code Detail", "Edit InstallationCode: "},
    {"frmStateCodeListing", "tlkpState", "StateCode", "txtStateCode", 2, "NAME", "txtNAME", "New Hampshire",
     "Granite State", "Please Enter State Code:", "STATE CODE IS REQUIRED:", "Enter New State Code Detail",
     "Edit StateCode: "},
    {"frmTaxCodeLst", "tlkpTaxCodes", "TaxCode", "txtTaxCode", 20, "Description", "txtDescription", "Resale",
     "Resale certificate", "Please Enter Tax Code:", "Tax Code IS REQUIRED:", "Enter New Tax Code", "Edit TaxCode: "},
    {"frmUniqueIDLst", "tblUniqueID", "UniqueIDCode", "txtUniqueIDCode", 30, "LastID", "txtLastID", "41", "499",
     "Please Enter Unique ID  Code:", "Unique ID CODE IS REQUIRED:", "Enter New Unique ID Code Detail",
     "Edit UniqueIDCode: "},
};

QString text(const char* s) { return QString::fromUtf8(s); }

TEST_P(CodeTableWindows, EachPairAddsATypedKeyEditsTheRowAndNeverRewritesAnother)
{
    for (const CodePair& p : Pairs) {
        SCOPED_TRACE(p.listing);
        messages.clear();
        const QString table = text(p.table);
        const QString key = text(p.keyField);
        exec(QStringLiteral("INSERT INTO [%1] ([%2], [%3]) VALUES ('ZZ', %4)")
                 .arg(table, key, text(p.otherField),
                      text(p.otherField) == QLatin1String("LastID") ? QStringLiteral("7") : QStringLiteral("'Other row'")));
        auto* listing = showListing<ListingWindow>(text(p.listing));
        ASSERT_NE(listing, nullptr);

        // A new row: the key is required, then stored as typed (blanks and all).
        listing->cmdAdd()->click();
        auto* entry = lastOpened<EntryWindow>();
        ASSERT_NE(entry, nullptr);
        auto* keyBox = entry->findChild<QLineEdit*>(text(p.keyBox));
        auto* otherBox = entry->findChild<QLineEdit*>(text(p.otherBox));
        ASSERT_TRUE(keyBox && otherBox);
        EXPECT_EQ(entry->windowTitle(), text(p.newCaption));
        EXPECT_EQ(entry->cmdNew()->text(), QStringLiteral("&Save "));
        EXPECT_EQ(entry->cmdClose()->text(), QStringLiteral("C&lose"));
        EXPECT_EQ(keyBox->maxLength(), p.keyLength);
        EXPECT_FALSE(keyBox->isReadOnly());
        QTest::keyClicks(keyBox, QStringLiteral("  "));
        QTest::keyClicks(otherBox, text(p.otherValue));
        entry->cmdNew()->click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.last().text, text(p.prompt));
        EXPECT_EQ(messages.last().title, text(p.promptTitle));
        EXPECT_EQ(messages.last().buttons, 64);
        EXPECT_EQ(entry->PushedButton(), 0);

        // The key of another row: the insert error, and the window is still a new row with what was typed.
        keyBox->setText(QStringLiteral("zz"));
        messages.clear();
        entry->cmdNew()->click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  SQLInsertRow")))
            << shownTexts();
        EXPECT_EQ(entry->PushedButton(), 0);
        EXPECT_EQ(entry->keyValue(), QVariant(QString()));
        EXPECT_EQ(keyBox->text(), QStringLiteral("zz"));
        EXPECT_FALSE(keyBox->isReadOnly());
        EXPECT_EQ(entry->windowTitle(), text(p.newCaption));

        // Another key saves the row; the window then edits it.
        const QString typed = p.keyLength > 2 ? QStringLiteral(" A'1") : QStringLiteral("A'");
        keyBox->setText(typed);
        messages.clear();
        entry->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
        EXPECT_EQ(entry->PushedButton(), 1);
        EXPECT_EQ(entry->windowTitle(), text(p.editCaption) + typed);
        EXPECT_EQ(scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = '%4'")
                             .arg(text(p.otherField), table, key, QString(typed).replace(u'\'', QStringLiteral("''"))))
                      .toString(),
                  text(p.otherValue));
        EXPECT_TRUE(keyBox->isReadOnly());

        // Whatever reaches the key box of a stored row, the save changes that row only.
        keyBox->setText(QStringLiteral("ZZ"));
        otherBox->setText(text(p.changedValue));
        entry->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
        EXPECT_EQ(keyBox->text(), typed);
        EXPECT_EQ(column(QStringLiteral("SELECT [%1] & '=' & [%2] FROM [%3] ORDER BY [%1]").arg(key, text(p.otherField), table)),
                  typed + u'=' + text(p.changedValue) + QStringLiteral("|ZZ=")
                      + (text(p.otherField) == QLatin1String("LastID") ? QStringLiteral("7") : QStringLiteral("Other row")));

        // The listing shows it; Edit brings forward the window that saved it,
        // the row's one window, and with that one closed opens the row again by its key.
        listing->refresh();
        chooseRow(*listing, {{key, typed}});
        listing->cmdEdit()->click();
        EXPECT_EQ(lastOpened<EntryWindow>(), entry);
        const QPointer<EntryWindow> saved(entry);
        entry->cmdClose()->click();
        settle();
        EXPECT_TRUE(saved.isNull());
        listing->cmdEdit()->click();
        auto* edit = lastOpened<EntryWindow>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->windowTitle(), text(p.editCaption) + typed);
        EXPECT_EQ(edit->findChild<QLineEdit*>(text(p.otherBox))->text(), text(p.changedValue));
        EXPECT_TRUE(edit->findChild<QLineEdit*>(text(p.keyBox))->isReadOnly());
        // The code windows close without asking, changes or not.
        edit->findChild<QLineEdit*>(text(p.otherBox))->setText(QStringLiteral("9"));
        edit->cmdClose()->click();
        settle();
        EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
        EXPECT_EQ(lastOpened<EntryWindow>(), nullptr);
    }
}

TEST_P(CodeTableWindows, DeleteFollowsTheRightIsOpenToEveryoneOrIsNeverOffered)
{
    enum Rule { ByRight, Everyone, Never };
    const struct {
        const char* listing;
        Rule rule;
    } listings[] = {
        {"frmInstallCodeLst", ByRight}, {"frmUniqueIDLst", Never}, {"frmStateCodeListing", Never},
        {"frmCountyCodeLst", Never},    {"frmTaxCodeLst", Everyone}, {"frmTaxItemLst", Everyone},
        {"frmTaxGroupLst", Everyone},
    };
    for (const bool right : {false, true}) {
        gbDeleteAuthority = right;
        for (const auto& l : listings) {
            auto* listing = showListing<ListingWindow>(text(l.listing));
            ASSERT_NE(listing, nullptr) << l.listing;
            const bool enabled = l.rule == Everyone || (l.rule == ByRight && right);
            EXPECT_EQ(listing->cmdDelete()->isEnabled(), enabled) << l.listing << " right " << right;
            EXPECT_FALSE(listing->cmdPrint()->isVisibleTo(listing)) << l.listing;
            listing->close();
            settle();
        }
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();

    // A clerk without the right deletes a tax code, after saying Yes.
    gbDeleteAuthority = false;
    exec(QStringLiteral("INSERT INTO tlkpTaxCodes (TaxCode, Description, Taxable, Status) VALUES "
                        "('Tax', 'Taxable Sales', -1, -1), ('Non', 'Non-Taxable Sales', 0, -1)"));
    auto* taxCodes = showListing<frmTaxCodeLst>(QStringLiteral("frmTaxCodeLst"));
    chooseRow(*taxCodes, {{QStringLiteral("TaxCode"), QStringLiteral("Non")}});
    messages.queueAnswer(MsgAnswer::No);
    taxCodes->cmdDelete()->click();
    messages.queueAnswer(MsgAnswer::Yes);
    taxCodes->cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Tax Code?"));
    EXPECT_EQ(messages.last().buttons, 276);
    EXPECT_EQ(messages.last().title, QStringLiteral("Delete Option"));
    EXPECT_EQ(column(QStringLiteral("SELECT TaxCode FROM tlkpTaxCodes")), QStringLiteral("Tax"));
    EXPECT_EQ(taxCodes->model()->rowCount(), 1);
}

TEST_P(CodeTableWindows, TaxCodeFlagsAreStoredAsTicked)
{
    auto* listing = showListing<frmTaxCodeLst>(QStringLiteral("frmTaxCodeLst"));
    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmTaxCodeAdd>();
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->chkTaxable->isChecked());
    EXPECT_FALSE(entry->chkStatus->isChecked());
    entry->txtTaxCode->setText(QStringLiteral("Exempt"));
    entry->cmdNew()->click();
    entry->chkTaxable->click();
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(column(QStringLiteral("SELECT TaxCode & ':' & Taxable & ':' & Status FROM tlkpTaxCodes")),
              QStringLiteral("Exempt:-1:0"));
}

TEST_P(CodeTableWindows, EachMenuCommandOpensItsListingOnce)
{
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    windowOpeners().setMdiArea(area);
    MainMenu menu(main, windowOpeners(), area);
    const struct {
        const char* item;
        const char* window;
    } commands[] = {
        {"mnuUtilTableMainSalesInstallCodes", "frmInstallCodeLst"},
        {"mnuUtilSystemUniqueID", "frmUniqueIDLst"},
        {"mnuUtilSystemStateCodes", "frmStateCodeListing"},
        {"mnuUtilSystemCountyCodes", "frmCountyCodeLst"},
        {"mnuSalesTaxCodes", "frmTaxCodeLst"},
        {"mnuSalesTaxItems", "frmTaxItemLst"},
        {"mnuSalesTaxGroups", "frmTaxGroupLst"},
    };
    for (const auto& c : commands) {
        ASSERT_TRUE(menu.isAvailable(text(c.item))) << c.item;
        menu.run(text(c.item));
        QWidget* opened = windowOpeners().instance(text(c.window));
        ASSERT_NE(opened, nullptr) << c.item;
        EXPECT_TRUE(qobject_cast<ListingWindow*>(opened)) << c.item;
        menu.run(text(c.item));
        EXPECT_EQ(windowOpeners().instance(text(c.window)), opened) << c.item;
    }
    EXPECT_EQ(area->subWindowList().size(), int(std::size(commands)));
    area->closeAllSubWindows();
    settle();
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
