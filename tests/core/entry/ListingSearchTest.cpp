#include "core/controls/GridCombo.h"
#include "core/search/SearchCriterion.h"
#include "core/search/frmSearch.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "tests/core/entry/EntryTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class Listing : public OnEveryStore<EntryFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<EntryFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        insert(1, QStringLiteral("O'Brien"));
        insert(2, QStringLiteral("ContactName"));
        insert(3, QStringLiteral("100%_off"));
        insert(4, QStringLiteral("100 percent"));
        insert(5, QStringLiteral("x_y"));
        db->Execute(QStringLiteral("UPDATE tblRefContact SET StartDate = '2004-01-31' WHERE ContactID = 4"));
        db->Execute(QStringLiteral("UPDATE tblUniqueID SET LastID = 100"));
    }

    std::unique_ptr<frmRefContactLst> openListing()
    {
        auto w = std::make_unique<frmRefContactLst>();
        w->setDataDatabase(db);
        w->Load();
        return w;
    }

    QList<qint32> listedIds(ListingWindow& w)
    {
        QList<qint32> ids;
        auto* model = w.model();
        while (model->canFetchMore(QModelIndex())) { model->fetchMore(QModelIndex()); }
        for (int r = 0; r < model->rowCount(); ++r) { ids.append(model->index(r, 0).data().toInt()); }
        return ids;
    }

    // Drives the dialog as a user would: choose the field, type the value, press a button.
    void runSearch(ListingWindow& w, const QString& field, const QString& typed, const char* button)
    {
        ListingWindow::setSearchRunner([=](frmSearch& dialog) {
            dialog.cboSearchBy()->setValue(field);
            QTest::keyClicks(dialog.txtSearchValue(), typed);
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
        });
        w.cmdSearch_Click();
    }

    frmRefContactAdd* openEntryWindow()
    {
        const QList<QWidget*> open = windowOpeners().openWindows();
        return open.isEmpty() ? nullptr : qobject_cast<frmRefContactAdd*>(open.last());
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, Listing, everyStore(), storeName);

TEST_P(Listing, ListsEveryRowAndReportsTheCount)
{
    auto w = openListing();
    EXPECT_EQ(listedIds(*w), (QList<qint32>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 5"));
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    EXPECT_FALSE(w->cmdPrint()->isVisibleTo(w.get()));
    w->close();
    EXPECT_EQ(rowCount, QString());
}

TEST_P(Listing, DeleteAsksAndFollowsTheDeleteRight)
{
    gbDeleteAuthority = true;
    auto w = openListing();
    ASSERT_TRUE(w->cmdDelete()->isEnabled());
    w->gridTable()->setCurrentIndex(w->model()->index(1, 0));

    messages.queueAnswer(MsgAnswer::No);
    w->cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Contact?"));
    EXPECT_EQ(messages.last().buttons, 276);
    EXPECT_EQ(messages.last().title, QStringLiteral("Delete Option"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblRefContact")), 5);

    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete()->click();
    EXPECT_EQ(value(2, QStringLiteral("ContactName")), QVariant(QStringLiteral("<no row>")));
    EXPECT_EQ(listedIds(*w), (QList<qint32>{1, 3, 4, 5}));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 4"));
}

TEST_P(Listing, AddAndEditOpenTheEntryWindow)
{
    auto w = openListing();
    w->gridTable()->setCurrentIndex(w->model()->index(2, 0));
    w->cmdEdit()->click();
    frmRefContactAdd* edit = openEntryWindow();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit ContactID: 3"));
    EXPECT_EQ(edit->txtContactName->text(), QStringLiteral("100%_off"));
    EXPECT_EQ(w->LastPushedButton(), 1);

    w->cmdAdd()->click();
    frmRefContactAdd* add = openEntryWindow();
    ASSERT_NE(add, nullptr);
    ASSERT_NE(add, edit);
    EXPECT_EQ(add->windowTitle(), QStringLiteral("Enter New Contact"));
    EXPECT_EQ(w->LastPushedButton(), 0);
    add->txtContactName->setText(QStringLiteral("Newcomer"));
    add->Save();
    EXPECT_EQ(value(101, QStringLiteral("ContactName")), QVariant(QStringLiteral("Newcomer")));
    EXPECT_EQ(add->windowTitle(), QStringLiteral("Edit ContactID: 101"));

    // The listing reads its rows again when it is next used after an Add.
    w->refresh();
    EXPECT_EQ(listedIds(*w).size(), 6);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// What the user types is matched literally: quotes, a column's name and
// pattern characters are only text.
TEST_P(Listing, FilterMatchesTheTypedValueLiterally)
{
    struct Case {
        const char* typed;
        QList<qint32> ids;
    };
    const Case cases[] = {
        {"o'brien", {1}},
        {"ContactName", {2}},
        {"%_", {3}},
        {"_", {3, 5}},
        {"100", {3, 4}},
        {" ", {4}},
    };
    for (const Case& c : cases) {
        auto w = openListing();
        runSearch(*w, QStringLiteral("ContactName"), QString::fromUtf8(c.typed), "cmdFilter");
        EXPECT_EQ(listedIds(*w), c.ids) << c.typed;
        EXPECT_TRUE(gbFilterActive);
        EXPECT_EQ(gsFilteredForm, QStringLiteral("frmRefContactLst"));
        EXPECT_TRUE(bannerShown);
        EXPECT_EQ(banner, QStringLiteral("Contact Filter On - Click Here to Clear"));
        EXPECT_EQ(rowCount, QStringLiteral("Row Count: ") + QString::number(c.ids.size()));
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Listing, ClearAndTheBannerRestoreEveryRow)
{
    auto w = openListing();
    runSearch(*w, QStringLiteral("ContactName"), QStringLiteral("100"), "cmdFilter");
    ASSERT_EQ(listedIds(*w).size(), 2);

    runSearch(*w, QString(), QString(), "cmdClear");
    EXPECT_EQ(listedIds(*w).size(), 5);
    EXPECT_FALSE(gbFilterActive);
    EXPECT_FALSE(bannerShown);

    runSearch(*w, QStringLiteral("ContactName"), QStringLiteral("100"), "cmdFilter");
    EXPECT_TRUE(listingWindows().clearFilter(QStringLiteral("frmRefContactLst")));
    EXPECT_EQ(listedIds(*w).size(), 5);

    runSearch(*w, QStringLiteral("ContactName"), QStringLiteral("100"), "cmdFilter");
    w->close();
    EXPECT_FALSE(gbFilterActive);
    EXPECT_FALSE(bannerShown);
}

TEST_P(Listing, SearchMovesToTheFirstMatchOrSaysNotFound)
{
    auto w = openListing();
    runSearch(*w, QStringLiteral("ContactName"), QStringLiteral("x_"), "cmdSearch");
    EXPECT_EQ(w->model()->currentRow(), 4);
    EXPECT_EQ(w->gridTable()->currentIndex().row(), 4);
    EXPECT_TRUE(w->gridTable()->selectionModel()->isRowSelected(4, QModelIndex()));

    // No match: the dialog says so and stays open, the listing keeps its row.
    ListingWindow::setSearchRunner([](frmSearch& dialog) {
        dialog.cboSearchBy()->setValue(QStringLiteral("ContactName"));
        QTest::keyClicks(dialog.txtSearchValue(), QStringLiteral("zz%"));
        dialog.cmdSearch()->click();
        EXPECT_EQ(dialog.ReturnedValue(), QString());
        dialog.cmdCancel()->click();
        EXPECT_FALSE(dialog.Found());
    });
    w->cmdSearch_Click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Record Not Found!\n\nContactName  -  ZZ%"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Record Not Found:"));
    EXPECT_EQ(messages.last().buttons, 64);
    EXPECT_EQ(w->model()->currentRow(), 4);
}

// The listing keeps its search dialog between searches: each search finds it
// as a new one would stand (nothing chosen, typed or handed back), and its
// field list follows tlkpSearchBy when that changes in between.
TEST_P(Listing, EachSearchStartsFromAnEmptyDialogWithTheCurrentFields)
{
    auto w = openListing();
    runSearch(*w, QStringLiteral("ContactName"), QStringLiteral("x_"), "cmdSearch");
    ASSERT_EQ(w->model()->currentRow(), 4);
    runSearch(*w, QStringLiteral("ContactName"), QStringLiteral("100"), "cmdFilter");
    ASSERT_EQ(listedIds(*w).size(), 2);

    struct Seen {
        QString chosen;
        QString typed;
        QString returned;
        bool found = true;
        bool handsBackRows = true;
        QStringList fields;
    };
    auto look = [&] {
        Seen seen;
        ListingWindow::setSearchRunner([&seen](frmSearch& dialog) {
            seen.chosen = dialog.cboSearchBy()->currentText();
            seen.typed = dialog.txtSearchValue()->text() + dialog.txtAreaCode()->text() + dialog.txtPrefix()->text()
                + dialog.txtNumber()->text();
            seen.returned = dialog.ReturnedValue();
            seen.found = dialog.Found();
            seen.handsBackRows = dialog.RecordSetOut() != nullptr;
            for (int i = 0; i < dialog.cboSearchBy()->count(); ++i) { seen.fields << dialog.cboSearchBy()->itemText(i); }
            dialog.cmdCancel()->click();
        });
        w->cmdSearch_Click();
        return seen;
    };
    const Seen again = look();
    EXPECT_EQ(again.chosen, QString());
    EXPECT_EQ(again.typed, QString());
    EXPECT_EQ(again.returned, QString());
    EXPECT_FALSE(again.found);
    EXPECT_FALSE(again.handsBackRows);
    ASSERT_EQ(again.fields.size(), 3);
    EXPECT_TRUE(again.fields.first().startsWith(QLatin1String("ContactName")));
    // Cancel leaves the filtered rows as they were.
    EXPECT_EQ(listedIds(*w).size(), 2);

    db->Execute(QStringLiteral("INSERT INTO tlkpSearchBy VALUES ('Contact', 'Phone', 2, 0)"), dao::dbFailOnError);
    const Seen changed = look();
    ASSERT_EQ(changed.fields.size(), 4);
    EXPECT_TRUE(changed.fields.first().startsWith(QLatin1String("Phone")));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// The kept dialog through its modal run, as a person meets it: the second
// search opens it again, empty, with the keyboard at the field list.
TEST_P(Listing, TheKeptDialogOpensAgainAsAModalWindowEachTime)
{
    auto w = openListing();
    ListingWindow::setSearchRunner({});
    QStringList seen;
    auto answer = [&seen](bool search) {
        QTimer::singleShot(0, [&seen, search] {
            auto* dialog = qobject_cast<frmSearch*>(QApplication::activeModalWidget());
            if (!dialog) {
                seen << QStringLiteral("no dialog");
                return;
            }
            QWidget* focus = dialog->focusWidget();
            const bool atFields = focus == dialog->cboSearchBy() || dialog->cboSearchBy()->isAncestorOf(focus);
            seen << dialog->cboSearchBy()->currentText() + u'|' + dialog->txtSearchValue()->text()
                    + (atFields ? QStringLiteral("|keys at the field list") : QStringLiteral("|keys elsewhere"));
            if (search) {
                dialog->cboSearchBy()->setValue(QStringLiteral("ContactName"));
                // As a person types the value: the keyboard moves to its box.
                dialog->txtSearchValue()->setFocus();
                QTest::keyClicks(dialog->txtSearchValue(), QStringLiteral("x_"));
                dialog->cmdSearch()->click();
            } else {
                dialog->cmdCancel()->click();
            }
        });
    };
    answer(true);
    w->cmdSearch_Click();
    EXPECT_EQ(w->model()->currentRow(), 4);
    answer(false);
    w->cmdSearch_Click();
    const QString empty = QStringLiteral("||keys at the field list");
    EXPECT_EQ(seen, (QStringList{empty, empty}));
    EXPECT_EQ(w->model()->currentRow(), 4);
}

// Names with letters outside A-Z, typed in either case (the value box makes
// them capitals): Search lands on the first such row, Filter keeps them all.
TEST_P(Listing, SearchAndFilterFindAccentedNamesWhateverTheirCase)
{
    insert(6, QStringLiteral("Peña"));
    insert(7, QStringLiteral("José"));
    insert(8, QStringLiteral("JOSÉ LUIS"));
    insert(9, QStringLiteral("Σοφία"));
    struct Case {
        const char* typed;
        int row;   // of the first match, the rows in the order listed
        QList<qint32> ids;
    };
    const Case cases[] = {
        {"josé", 6, {7, 8}},
        {"PEÑA", 5, {6}},
        {"ñ", 5, {6}},
        {"σοφ", 8, {9}},
    };
    // Typed key by key (the keyboard of QTest knows ASCII only).
    auto typeAndPress = [](const QString& typed, const char* button) {
        ListingWindow::setSearchRunner([=](frmSearch& dialog) {
            dialog.cboSearchBy()->setValue(QStringLiteral("ContactName"));
            for (const QChar c : typed) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(dialog.txtSearchValue(), &press);
            }
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto w = openListing();
        typeAndPress(QString::fromUtf8(c.typed), "cmdSearch");
        w->cmdSearch_Click();
        EXPECT_EQ(w->model()->currentRow(), c.row);
        auto filtered = openListing();
        typeAndPress(QString::fromUtf8(c.typed), "cmdFilter");
        filtered->cmdSearch_Click();
        EXPECT_EQ(listedIds(*filtered), c.ids);
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// A search value the message cannot show whole is shortened there; one with a
// NUL character is refused with the framework's error box, and the listing
// keeps its row.
TEST_P(Listing, LongAndNulSearchValuesAreShortenedOrRefused)
{
    auto w = openListing();
    runSearch(*w, QStringLiteral("ContactName"), QStringLiteral("x_"), "cmdSearch");
    struct Case {
        QString value;
        QString shownStart;
    };
    const Case cases[] = {
        // As long as the box takes.
        {QString(32000, QLatin1Char('q')),
         QStringLiteral("Record Not Found!\n\nContactName  -  ") + QString(80, QLatin1Char('q')) + QStringLiteral("...")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("Error Occurred in Procedure:  ")},
    };
    for (const Case& c : cases) {
        messages.clear();
        ListingWindow::setSearchRunner([&c](frmSearch& dialog) {
            dialog.cboSearchBy()->setValue(QStringLiteral("ContactName"));
            dialog.txtSearchValue()->setText(c.value);
            dialog.cmdSearch()->click();
            dialog.cmdCancel()->click();
        });
        w->cmdSearch_Click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.startsWith(c.shownStart)) << messages.last().text.left(200).toStdString();
        EXPECT_LT(messages.last().text.size(), 400);
        if (c.value.contains(QChar(0))) { EXPECT_TRUE(messages.last().text.contains(QStringLiteral("NUL character"))); }
        EXPECT_EQ(w->model()->currentRow(), 4);
    }
}

TEST_P(Listing, DateSearchIsCheckedBeforeUse)
{
    auto w = openListing();
    runSearch(*w, QStringLiteral("StartDate"), QStringLiteral("1/31/04"), "cmdFilter");
    EXPECT_EQ(listedIds(*w), QList<qint32>{4});

    auto again = openListing();
    runSearch(*again, QStringLiteral("StartDate"), QStringLiteral("'1' OR 1=1"), "cmdFilter");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  fldStatusFilterCloseUpErr\rError Number:  3075\r")));
    EXPECT_EQ(listedIds(*again).size(), 5);
}

TEST(SearchDialog, KeyFiltersAndPanelsFollowTheSearchType)
{
    ScopedScriptedMessages messages;
    frmSearch dialog;
    dialog.cboSearchBy()->AddItem(QStringLiteral("Comments\t1"));
    dialog.cboSearchBy()->AddItem(QStringLiteral("Phone\t2"));
    dialog.cboSearchBy()->AddItem(QStringLiteral("Nothing\t3"));

    QTest::keyClicks(dialog.txtSearchValue(), QStringLiteral("ab\"c%"));
    EXPECT_EQ(dialog.txtSearchValue()->text(), QStringLiteral("ABC%"));
    QTest::keyClicks(dialog.txtAreaCode(), QStringLiteral("5a5(5"));
    EXPECT_EQ(dialog.txtAreaCode()->text(), QStringLiteral("55("));

    dialog.cboSearchBy()->setValue(QStringLiteral("Phone"));
    EXPECT_TRUE(dialog.vsePhone()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.vseText()->isVisibleTo(&dialog));
    dialog.cboSearchBy()->setValue(QStringLiteral("Nothing"));
    EXPECT_FALSE(dialog.vsePhone()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.vseText()->isVisibleTo(&dialog));
    dialog.cboSearchBy()->setValue(QStringLiteral("Comments"));
    EXPECT_TRUE(dialog.vseText()->isVisibleTo(&dialog));

    // A phone area code of two digits: Search says so and stays open.
    dialog.cboSearchBy()->setValue(QStringLiteral("Phone"));
    dialog.txtAreaCode()->setText(QStringLiteral("55"));
    dialog.cmdSearch()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Invalid Area Code Length!"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Invalid Area Code:"));
    EXPECT_EQ(dialog.ReturnedValue(), QString());

    // A field name typed into the list is not a listed field: nothing happens.
    dialog.cboSearchBy()->setValue(QStringLiteral("1=1 OR Comments"));
    dialog.txtSearchValue()->setText(QStringLiteral("X"));
    dialog.cmdFilter()->click();
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(dialog.ReturnedValue(), QString());
}

TEST(SearchCriterion, PhoneValueForms)
{
    struct Case {
        const char* area;
        const char* prefix;
        const char* number;
        const char* expected;
    };
    const Case cases[] = {
        {"555", "123", "4567", "(555) 123-4567"},
        {"", "123", "4567", "123-4567"},
        {"555", "123", "", "(555) 123"},
        {"555", "", "", "(555) "},
        {"555", "", "4567", "4567"},
        {"", "", "4567", "4567"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchCriterion::BuildPhoneSearchValue(QLatin1String(c.area), QLatin1String(c.prefix),
                                                         QLatin1String(c.number)),
                  QLatin1String(c.expected))
            << c.area << "|" << c.prefix << "|" << c.number;
    }
    expectAppError([] { SearchCriterion::BuildPhoneSearchValue(QStringLiteral("55"), QString(), QString()); },
                   -2147121504L, QStringLiteral("Phone.AreaCode"), QStringLiteral("Invalid AreaCode"));
    expectAppError([] { SearchCriterion::BuildPhoneSearchValue(QString(), QStringLiteral("12"), QString()); },
                   -2147121504L, QStringLiteral("Phone.Prefix"), QStringLiteral("Invalid Prefix"));
}

TEST(SearchCriterion, ValuesAreLiterals)
{
    EXPECT_EQ(SearchCriterion::build(QStringLiteral("Comments"), 1, QStringLiteral("PAID")),
              QStringLiteral("Comments LIKE '*PAID*'"));
    EXPECT_EQ(SearchCriterion::build(QStringLiteral("Comments"), 7, QStringLiteral("it's 5%_*?#[x]")),
              QStringLiteral("Comments LIKE '*it''s 5%_[*][?][#][[]x]*'"));
    EXPECT_EQ(SearchCriterion::build(QStringLiteral("ActivationDate"), 4, QStringLiteral("1/31/04")),
              QStringLiteral("ActivationDate = #2004-01-31#"));
}

// Set QUENZAR_SCREENSHOTS to a folder to look at the reference windows.
TEST_P(Listing, ScreenshotsOfTheReferenceWindows)
{
    const QString folderPath = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    if (folderPath.isEmpty()) { GTEST_SKIP() << "QUENZAR_SCREENSHOTS not set"; }
    auto list = openListing();
    list->show();
    auto entry = open(1, 1);
    entry->show();
    frmSearch dialog;
    dialog.setSql(list->settings().searchSql);
    dialog.setDatabase(db);
    dialog.Load();
    dialog.cboSearchBy()->setValue(QStringLiteral("ContactName"));
    dialog.txtSearchValue()->setText(QStringLiteral("O'BRIEN"));
    dialog.show();
    QTest::qWait(50);
    QDir().mkpath(folderPath);
    EXPECT_TRUE(list->grab().save(folderPath + QStringLiteral("/frmRefContactLst.png")));
    EXPECT_TRUE(entry->grab().save(folderPath + QStringLiteral("/frmRefContactAdd.png")));
    EXPECT_TRUE(dialog.grab().save(folderPath + QStringLiteral("/frmSearch.png")));
}

} // namespace
