// The tax item and tax group windows: a tax item belongs to the location that
// made it; a group's members are tax items of its location, and the total rate
// that order entry charges is stored anew, in the same transaction, by every
// change of the members or of a member's rate.

#include "codes/frmTaxGroup.h"
#include "codes/frmTaxGroupItemAdd.h"
#include "codes/frmTaxItem.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "tests/codes/CodesFixture.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class TaxWindows : public OnEveryStore<CodesFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<CodesFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        exec(QStringLiteral("INSERT INTO tlkpTaxItem (LocationNum, TaxItemCode, Description, TaxRate, TaxAgency) VALUES "
                            "(1, 'STATE', 'State tax', 6.25, 'State'), (1, 'COUNTY', 'County tax', 1.5, 'County'), "
                            "(1, 'CITY', 'City tax', 0.375, 'City'), (2, 'LOCAL', 'Local tax', 2, 'Town'), "
                            "(2, 'STATE', 'Other state', 4, 'State')"));
    }

    double storedTotal(int location, const char* group)
    {
        return scalar(QStringLiteral("SELECT TotalTaxRate FROM tlkpTaxGroup WHERE LocationNum = %1 AND TaxGroupCode = '%2'")
                          .arg(location)
                          .arg(QLatin1String(group)))
            .toDouble();
    }

    QString members(int location, const char* group)
    {
        return column(QStringLiteral("SELECT TaxItemCode FROM tlkpTaxGroupItems WHERE LocationNum = %1 AND "
                                     "TaxGroupCode = '%2' ORDER BY TaxItemCode")
                          .arg(location)
                          .arg(QLatin1String(group)));
    }

    // The member window's Saves, one per tax item chosen, while it is shown.
    void addMembers(QStringList items)
    {
        onModal = [this, items](QWidget& window) {
            auto* member = qobject_cast<frmTaxGroupItemAdd*>(&window);
            ASSERT_NE(member, nullptr);
            memberCaption = member->windowTitle();
            offered.clear();
            for (int row = 0; row < member->cboTaxItemCode->Rows(); ++row) {
                offered.append(member->cboTaxItemCode->itemText(row));
            }
            offered.sort();
            for (const QString& item : items) {
                member->cboTaxItemCode->setValue(item);
                member->cmdNew()->click();
            }
            member->close();
        };
    }

    // The member window shown for an existing member: the item chosen instead, then Save.
    void changeMemberTo(const QString& item)
    {
        onModal = [this, item](QWidget& window) {
            auto* member = qobject_cast<frmTaxGroupItemAdd*>(&window);
            ASSERT_NE(member, nullptr);
            memberCaption = member->windowTitle();
            member->cboTaxItemCode->setValue(item);
            member->cmdNew()->click();
        };
    }

    frmTaxGroupAdd* editGroup(frmTaxGroupLst& listing, int location, const char* code)
    {
        listing.refresh();
        chooseRow(listing, {{QStringLiteral("LocationNum"), location}, {QStringLiteral("TaxGroupCode"), QString::fromLatin1(code)}});
        listing.cmdEdit()->click();
        return lastOpened<frmTaxGroupAdd>();
    }

    // The tax items of the group window's member grid, in alphabetical order.
    static QStringList listedMembers(const frmTaxGroupAdd& group)
    {
        QStringList items;
        for (int r = 0; r < group.membersModel()->rowCount(); ++r) {
            items.append(group.membersModel()->index(r, 2).data().toString());
        }
        items.sort();
        return items;
    }

    static void chooseMember(frmTaxGroupAdd& group, const QString& item)
    {
        for (int r = 0; r < group.membersModel()->rowCount(); ++r) {
            if (group.membersModel()->index(r, 2).data().toString() == item) {
                group.gridTable->setCurrentIndex(group.membersModel()->index(r, 0));
                return;
            }
        }
        ADD_FAILURE() << "no member " << item.toStdString();
    }

    QString memberCaption;
    QStringList offered;
};

INSTANTIATE_TEST_SUITE_P(Stores, TaxWindows, everyStore(), storeName);

TEST_P(TaxWindows, ATaxItemKeepsItsLocationAndItsRateReachesTheGroupsTotals)
{
    exec(QStringLiteral("INSERT INTO tlkpTaxGroup (LocationNum, TaxGroupCode, TotalTaxRate) VALUES (1, 'METRO', 7.75)"));
    exec(QStringLiteral("INSERT INTO tlkpTaxGroupItems (LocationNum, TaxGroupCode, TaxItemCode) VALUES "
                        "(1, 'METRO', 'STATE'), (1, 'METRO', 'COUNTY')"));
    auto* listing = showListing<frmTaxItemLst>(QStringLiteral("frmTaxItemLst"));

    // A new tax item belongs to this workstation's location (2), whatever row the listing is on.
    chooseRow(*listing, {{QStringLiteral("LocationNum"), 1}, {QStringLiteral("TaxItemCode"), QStringLiteral("CITY")}});
    listing->cmdAdd()->click();
    auto* added = lastOpened<frmTaxItemAdd>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->windowTitle(), QStringLiteral("Enter New Tax Item Code"));
    added->txtTaxItemCode->setText(QStringLiteral("COUNTY"));
    added->dbTaxRate->setText(QStringLiteral("6.25"));
    added->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(added->windowTitle(), QStringLiteral("Edit TaxItemCode: COUNTY"));
    EXPECT_EQ(added->dbTaxRate->text(), QStringLiteral("6.250"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TaxRate FROM tlkpTaxItem WHERE LocationNum = 2 AND TaxItemCode = 'COUNTY'")),
              QVariant(6.25));

    // The same code at location 1, edited from this workstation: that row, and its group's stored total.
    listing->refresh();
    chooseRow(*listing, {{QStringLiteral("LocationNum"), 1}, {QStringLiteral("TaxItemCode"), QStringLiteral("COUNTY")}});
    listing->cmdEdit()->click();
    auto* edited = lastOpened<frmTaxItemAdd>();
    ASSERT_NE(edited, added);
    EXPECT_EQ(edited->dbTaxRate->text(), QStringLiteral("1.500"));
    EXPECT_TRUE(edited->txtTaxItemCode->isReadOnly());
    edited->dbTaxRate->setText(QStringLiteral("2.125"));
    edited->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(column(QStringLiteral("SELECT LocationNum & ':' & TaxRate FROM tlkpTaxItem WHERE TaxItemCode = 'COUNTY' "
                                    "ORDER BY LocationNum")),
              QStringLiteral("1:2.125|2:6.25"));
    EXPECT_EQ(storedTotal(1, "METRO"), 8.375);

    // Deleting the tax item: its membership stays, and the total no longer counts it.
    listing->refresh();
    chooseRow(*listing, {{QStringLiteral("LocationNum"), 1}, {QStringLiteral("TaxItemCode"), QStringLiteral("COUNTY")}});
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Tax Item Code?"));
    EXPECT_EQ(members(1, "METRO"), QStringLiteral("COUNTY|STATE"));
    EXPECT_EQ(storedTotal(1, "METRO"), 6.25);
}

TEST_P(TaxWindows, MemberAddsChangesAndDeletesStoreTheGroupsTotalAtOnce)
{
    // A stored total that disagrees with the members (left by an older program).
    exec(QStringLiteral("INSERT INTO tlkpTaxGroup (LocationNum, TaxGroupCode, Description, TotalTaxRate, Status) "
                        "VALUES (1, 'METRO', 'Metro area', 9.99, -1), (2, 'METRO', 'Other store', 4, -1)"));
    exec(QStringLiteral("INSERT INTO tlkpTaxGroupItems (LocationNum, TaxGroupCode, TaxItemCode) VALUES (2, 'METRO', 'STATE')"));
    auto* listing = showListing<frmTaxGroupLst>(QStringLiteral("frmTaxGroupLst"));
    auto* group = editGroup(*listing, 1, "METRO");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->windowTitle(), QStringLiteral("Edit TaxGroupCode: METRO"));
    EXPECT_EQ(group->dbTotalTaxRate->text(), QStringLiteral("9.990")) << "what order entry charges now";
    EXPECT_TRUE(group->txtTaxGroupCode->isReadOnly());
    EXPECT_TRUE(group->dbTotalTaxRate->isReadOnly());
    EXPECT_TRUE(listedMembers(*group).isEmpty());

    // Two Saves in one member window add two members; only this location's items are offered.
    addMembers({QStringLiteral("STATE"), QStringLiteral("COUNTY")});
    group->cmdAdd->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(memberCaption, QStringLiteral("Select Tax Group Code"));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("CITY"), QStringLiteral("COUNTY"), QStringLiteral("STATE")}));
    EXPECT_EQ(listedMembers(*group), (QStringList{QStringLiteral("COUNTY"), QStringLiteral("STATE")}));
    EXPECT_EQ(group->dbTotalTaxRate->text(), QStringLiteral("7.750"));
    EXPECT_EQ(storedTotal(1, "METRO"), 7.75) << "stored with the members, before any save of the group";
    EXPECT_EQ(storedTotal(2, "METRO"), 4.0);

    // A tax item that is a member already: the insert error, and nothing changes.
    addMembers({QStringLiteral("STATE")});
    group->cmdAdd->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  SQLInsertRow")))
        << shownTexts();
    EXPECT_EQ(members(1, "METRO"), QStringLiteral("COUNTY|STATE"));
    EXPECT_EQ(storedTotal(1, "METRO"), 7.75);

    // An existing member chosen to be another tax item becomes it.
    messages.clear();
    chooseMember(*group, QStringLiteral("COUNTY"));
    changeMemberTo(QStringLiteral("CITY"));
    group->cmdEdit->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(memberCaption, QStringLiteral("Edit TaxGroupCode: METRO"));
    EXPECT_EQ(members(1, "METRO"), QStringLiteral("CITY|STATE"));
    EXPECT_EQ(group->dbTotalTaxRate->text(), QStringLiteral("6.625"));
    EXPECT_EQ(storedTotal(1, "METRO"), 6.625);

    // ... but not into one that is a member already.
    chooseMember(*group, QStringLiteral("CITY"));
    changeMemberTo(QStringLiteral("STATE"));
    group->cmdEdit->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  frmTaxGroupItemAdd.cmdNew_Click\rError Number:  3022")))
        << shownTexts();
    EXPECT_EQ(members(1, "METRO"), QStringLiteral("CITY|STATE"));
    EXPECT_EQ(storedTotal(1, "METRO"), 6.625);

    // Delete asks; No keeps the member, Yes removes it and stores the total.
    messages.clear();
    messages.queueAnswers({MsgAnswer::No, MsgAnswer::Yes, MsgAnswer::Yes});
    group->cmdDelete->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Tax Item?"));
    EXPECT_EQ(messages.last().buttons, 276);
    EXPECT_EQ(listedMembers(*group).size(), 2);
    group->cmdDelete->click();
    EXPECT_EQ(listedMembers(*group).size(), 1);
    group->cmdDelete->click();
    EXPECT_TRUE(listedMembers(*group).isEmpty());
    EXPECT_EQ(group->dbTotalTaxRate->text(), QStringLiteral("0.000"));
    EXPECT_EQ(storedTotal(1, "METRO"), 0.0);
    EXPECT_EQ(members(2, "METRO"), QStringLiteral("STATE"));

    // The total is stored already: closing asks nothing.
    messages.clear();
    group->cmdClose()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
}

TEST_P(TaxWindows, MembersOfAGroupThatIsNeverSavedDoNotStayBehind)
{
    auto* listing = showListing<frmTaxGroupLst>(QStringLiteral("frmTaxGroupLst"));
    listing->cmdAdd()->click();
    auto* group = lastOpened<frmTaxGroupAdd>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->windowTitle(), QStringLiteral("Enter New Tax Group Code"));
    EXPECT_EQ(group->property("LocationNum").toInt(), 2);

    // No member without a group code.
    addMembers({QStringLiteral("LOCAL")});
    group->cmdAdd->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Enter Tax Group Code:"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Tax Group Code IS REQUIRED:"));
    EXPECT_EQ(modalRuns, 0);

    // Members of the code typed are listed and counted before the first save.
    messages.clear();
    group->txtTaxGroupCode->setText(QStringLiteral("TOWN"));
    group->cmdAdd->click();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("LOCAL"), QStringLiteral("STATE")}));
    EXPECT_EQ(listedMembers(*group), QStringList{QStringLiteral("LOCAL")});
    EXPECT_EQ(group->dbTotalTaxRate->text(), QStringLiteral("2.000"));
    EXPECT_EQ(members(2, "TOWN"), QStringLiteral("LOCAL"));

    // Closed without a save: no question, and the members go.
    group->cmdClose()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tlkpTaxGroupItems")).toInt(), 0);
    settle();

    // Members added under a code typed over before the first save go too; the saved code keeps its own.
    listing->cmdAdd()->click();
    group = lastOpened<frmTaxGroupAdd>();
    group->txtTaxGroupCode->setText(QStringLiteral("TYPO"));
    addMembers({QStringLiteral("STATE")});
    group->cmdAdd->click();
    group->txtTaxGroupCode->setText(QStringLiteral("TOWN"));
    addMembers({QStringLiteral("LOCAL"), QStringLiteral("STATE")});
    group->cmdAdd->click();
    group->txtDescription->setText(QStringLiteral("In town"));
    group->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(group->windowTitle(), QStringLiteral("Edit TaxGroupCode: TOWN"));
    EXPECT_EQ(column(QStringLiteral("SELECT TaxGroupCode & '/' & TaxItemCode FROM tlkpTaxGroupItems ORDER BY 1")),
              QStringLiteral("TOWN/LOCAL|TOWN/STATE"));
    EXPECT_EQ(column(QStringLiteral("SELECT LocationNum & ':' & Description & ':' & TotalTaxRate FROM tlkpTaxGroup")),
              QStringLiteral("2:In town:6"));
    EXPECT_EQ(group->dbTotalTaxRate->text(), QStringLiteral("6.000"));
    group->cmdClose()->click();
    EXPECT_EQ(members(2, "TOWN"), QStringLiteral("LOCAL|STATE"));
}

TEST_P(TaxWindows, AGroupsCodeIsTypedOnceAndItsEditsAreAskedForOnClosing)
{
    exec(QStringLiteral("INSERT INTO tlkpTaxGroup (LocationNum, TaxGroupCode, Description, TotalTaxRate) VALUES "
                        "(2, 'TOWN', 'In town', 2)"));
    auto* listing = showListing<frmTaxGroupLst>(QStringLiteral("frmTaxGroupLst"));

    // The code of a group of this location exists: the insert error, and the window stays a new group.
    listing->cmdAdd()->click();
    auto* group = lastOpened<frmTaxGroupAdd>();
    group->txtTaxGroupCode->setText(QStringLiteral("town"));
    group->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  SQLInsertRow")));
    EXPECT_EQ(group->PushedButton(), 0);
    EXPECT_EQ(group->property("TaxGroupCode"), QVariant(QString()));
    EXPECT_FALSE(group->txtTaxGroupCode->isReadOnly());
    group->cmdClose()->click();
    settle();

    // An edited group with a change asks on closing; No keeps the stored row.
    messages.clear();
    group = editGroup(*listing, 2, "TOWN");
    ASSERT_NE(group, nullptr);
    group->txtDescription->setText(QStringLiteral("Downtown"));
    group->chkStatus->click();
    messages.queueAnswer(MsgAnswer::Cancel);
    group->cmdClose()->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to Save this Record First?"));
    EXPECT_TRUE(group->isVisible());
    messages.queueAnswer(MsgAnswer::Yes);
    group->cmdClose()->click();
    EXPECT_EQ(column(QStringLiteral("SELECT Description & ':' & Status & ':' & TotalTaxRate FROM tlkpTaxGroup")),
              QStringLiteral("Downtown:-1:0")) << "the save stores the total of the members, none here";
}

TEST_P(TaxWindows, DeletingAGroupTakesItsMembersWithIt)
{
    exec(QStringLiteral("INSERT INTO tlkpTaxGroup (LocationNum, TaxGroupCode, TotalTaxRate) VALUES "
                        "(1, 'METRO', 7.75), (2, 'METRO', 4)"));
    exec(QStringLiteral("INSERT INTO tlkpTaxGroupItems (LocationNum, TaxGroupCode, TaxItemCode) VALUES "
                        "(1, 'METRO', 'STATE'), (1, 'METRO', 'COUNTY'), (2, 'METRO', 'STATE')"));
    auto* listing = showListing<frmTaxGroupLst>(QStringLiteral("frmTaxGroupLst"));
    ASSERT_TRUE(listing->cmdDelete()->isEnabled());
    chooseRow(*listing, {{QStringLiteral("LocationNum"), 1}, {QStringLiteral("TaxGroupCode"), QStringLiteral("METRO")}});
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Tax Group?"));
    EXPECT_EQ(column(QStringLiteral("SELECT LocationNum & '/' & TaxGroupCode FROM tlkpTaxGroup")), QStringLiteral("2/METRO"));
    EXPECT_EQ(column(QStringLiteral("SELECT LocationNum & '/' & TaxItemCode FROM tlkpTaxGroupItems")),
              QStringLiteral("2/STATE"));
    EXPECT_EQ(listing->model()->rowCount(), 1);
}

} // namespace
