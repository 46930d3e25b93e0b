// The distance calculator: opening on the location's defaults, cities of two
// states, type-ahead (also over spaces and apostrophes), the messages of
// missing choices, a city that is not found, and the radius list.

#include "core/WindowOpeners.h"
#include "reference/CityPicker.h"
#include "reference/ReferenceWindows.h"
#include "reference/frmDistance.h"
#include "tests/reference/ZipCodeFixture.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <functional>

namespace {

using reference::CityPicker;
using reference::frmDistance;

class DistanceWindow : public OnEveryStore<ZipCodeFixture> {
protected:
    void SetUp() override
    {
        ZipCodeFixture::SetUp();
        if (HasFatalFailure()) { return; }
        gsDefaultStateCode = QStringLiteral("MO");
        gsDefaultZipCode = QStringLiteral("63368");
    }

    std::unique_ptr<frmDistance> open()
    {
        auto window = std::make_unique<frmDistance>();
        window->setDataDatabase(db);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // Chooses a row of the picker's list as a click in its drop-down does.
    static void pick(CityPicker* picker, const QString& zipCode)
    {
        for (int row = 0; row < picker->count(); ++row) {
            if (picker->model()->index(row, 2).data().toString() == zipCode) {
                picker->setCurrentIndex(row);
                Q_EMIT picker->activated(row);
                return;
            }
        }
        ADD_FAILURE() << "no row " << zipCode.toStdString();
    }

    static void chooseState(frmDistance& w, const QString& name)
    {
        w.cboState->setCurrentIndex(w.cboState->findText(name));
        w.cboState_Click();
    }

    static QStringList gridColumn(frmDistance& w, int column)
    {
        QStringList values;
        QAbstractItemModel* model = w.gridRadius->model();
        while (model->canFetchMore({})) { model->fetchMore({}); }
        for (int row = 0; row < model->rowCount(); ++row) { values << model->index(row, column).data().toString(); }
        return values;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, DistanceWindow, everyStore(), storeName);

TEST_P(DistanceWindow, OpensOnTheLocationsStateAndStartCity)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Distance Calculator"));
    EXPECT_EQ(w->txtUnitOfMeasure->text(), QStringLiteral("M"));
    EXPECT_EQ(w->cboState->currentText(), QStringLiteral("Missouri"));
    QStringList states;
    for (int i = 0; i < w->cboState->count(); ++i) { states << w->cboState->itemText(i); }
    EXPECT_EQ(states, QStringList({"Illinois", "Missouri", "New York"}));
    // The default zip code's own row, not the first row of its city.
    EXPECT_EQ(w->cboStartCity->currentText(), QStringLiteral("O'Fallon"));
    EXPECT_EQ(w->txtZipCodeStartCity->text(), QStringLiteral("63368"));
    EXPECT_EQ(w->txtFromLatitude->text(), QStringLiteral("38.75443"));
    EXPECT_EQ(w->txtFromLongitude->text(), QStringLiteral("-90.6908"));
    EXPECT_EQ(w->cboDestinationCity->currentText(), QString());
    EXPECT_EQ(w->cboDestinationCity->placeCount(), 7);
    EXPECT_EQ(w->txtZipCodeDestinationCity->text(), QString());
    EXPECT_EQ(w->txtToLatitude->text(), QString());
    EXPECT_TRUE(w->txtResults->text().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(DistanceWindow, MenuCommandShowsTheOneCalculator)
{
    reference::registerWindows();
    QWidget* first = windowOpeners().show(QStringLiteral("frmDistance"));
    EXPECT_NE(qobject_cast<frmDistance*>(first), nullptr);
    EXPECT_EQ(windowOpeners().show(QStringLiteral("frmDistance")), first);
    first->setAttribute(Qt::WA_DeleteOnClose, false);
    delete first;
    windowOpeners().unregisterOpener(QStringLiteral("frmDistance"));
}

TEST_P(DistanceWindow, OpensWithoutAStartCityWhenTheDefaultsNameNone)
{
    const struct {
        const char* state;
        const char* zip;
    } cases[] = {{"", ""}, {"MO", "99999"}, {"MO", "62701"}, {"ZZ", "63366"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.zip);
        gsDefaultStateCode = QLatin1String(c.state);
        gsDefaultZipCode = QLatin1String(c.zip);
        auto w = open();
        EXPECT_EQ(w->cboStartCity->currentText(), QString());
        EXPECT_EQ(w->txtZipCodeStartCity->text(), QString());
        EXPECT_EQ(w->txtFromLatitude->text(), QString());
        EXPECT_EQ(w->txtUnitOfMeasure->text(), QStringLiteral("M"));
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(DistanceWindow, MeasuresBetweenCitiesOfTwoStates)
{
    auto w = open();
    chooseState(*w, QStringLiteral("Illinois"));
    // The start city of Missouri stays with its boxes.
    EXPECT_EQ(w->cboStartCity->currentText(), QStringLiteral("O'Fallon"));
    EXPECT_EQ(w->txtFromLatitude->text(), QStringLiteral("38.75443"));
    EXPECT_EQ(w->cboDestinationCity->placeCount(), 2);

    pick(w->cboDestinationCity, QStringLiteral("62701"));
    EXPECT_EQ(w->cboDestinationCity->currentText(), QStringLiteral("Springfield"));
    EXPECT_EQ(w->txtZipCodeDestinationCity->text(), QStringLiteral("62701"));
    w->cmdCalculateDistance->click();
    EXPECT_EQ(w->txtResults->text(), QStringLiteral("91"));

    // The same city at both ends.
    pick(w->cboStartCity, QStringLiteral("62701"));
    EXPECT_TRUE(w->txtResults->text().isEmpty());
    w->cmdCalculateDistance->click();
    EXPECT_EQ(w->txtResults->text(), QStringLiteral("0"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(DistanceWindow, TypeAheadCompletesWithTheFirstCityOfTheList)
{
    const struct {
        const char* typed;
        const char* text;
        int selectionStart;
        const char* zip;
    } cases[] = {
        {"S", "Saint Louis", 1, "63101"},
        {"SP", "Springfield", 2, "65806"},
        {"SPR", "Springfield", 3, "65806"},
        {"o'f", "O'Fallon", 3, "63366"},
        {"saint p", "Saint Peters", 7, "63376"},
        {"kansas c", "Kansas City", 8, "64106"},
        // A letter that matches nothing selects the whole text; the boxes
        // keep the last city found.
        {"SPRX", "SprX", 0, "65806"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto w = open();
        QTest::keyClicks(w->cboDestinationCity, QLatin1String(c.typed));
        const QLineEdit* edit = w->cboDestinationCity->lineEdit();
        EXPECT_EQ(edit->text(), QLatin1String(c.text));
        EXPECT_EQ(edit->selectionStart(), c.selectionStart);
        EXPECT_EQ(edit->selectedText(), edit->text().mid(c.selectionStart));
        EXPECT_EQ(w->txtZipCodeDestinationCity->text(), QLatin1String(c.zip));
    }
}

TEST_P(DistanceWindow, MissingChoicesAreAskedFor)
{
    const struct {
        const char* what;
        std::function<void(frmDistance&)> action;
        const char* text;
        const char* title;
    } cases[] = {
        {"distance without a start city",
         [](frmDistance& w) {
             w.cboStartCity->setEditText(QString());
             w.cmdCalculateDistance->click();
         },
         "Please Select Start City.", "Selection Required:"},
        {"distance without a destination", [](frmDistance& w) { w.cmdCalculateDistance->click(); },
         "Please Select Destination City.", "Selection Required:"},
        {"radius without a start city",
         [](frmDistance& w) {
             w.cboStartCity->setEditText(QStringLiteral("  "));
             w.txtNumberofMiles->setText(QStringLiteral("10"));
             w.Command2->click();
         },
         "Start City is Required.", "Selection Required:"},
        {"radius without miles", [](frmDistance& w) { w.Command2->click(); }, "Number of Miles Required.",
         "Input Required:"},
        {"radius of words",
         [](frmDistance& w) {
             w.txtNumberofMiles->setText(QStringLiteral("ten"));
             w.Command2->click();
         },
         "Number of Miles Required.", "Input Required:"},
        {"radius beyond the whole numbers it takes",
         [](frmDistance& w) {
             w.txtNumberofMiles->setText(QStringLiteral("40000"));
             w.Command2->click();
         },
         "Number of Miles Required.", "Input Required:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        auto w = open();
        c.action(*w);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, QLatin1String(c.text));
        EXPECT_EQ(messages.last().buttons, MsgButtons::Information);
        EXPECT_EQ(messages.last().title, QLatin1String(c.title));
        EXPECT_TRUE(w->txtResults->text().isEmpty());
    }
}

TEST_P(DistanceWindow, ACityNotFoundClearsTheOldResultAndSaysSo)
{
    exec("INSERT INTO tblZipCode (ZipCode, City, StateCode) VALUES ('65000', 'Nowhere', 'MO')");
    const struct {
        const char* what;
        std::function<void(frmDistance&)> change;
        const char* message;
    } cases[] = {
        {"a typed name that is no city of the list",
         [](frmDistance& w) {
             w.cboDestinationCity->setEditText(QString());
             QTest::keyClicks(w.cboDestinationCity, QStringLiteral("zz"));
         },
         "City Not Found: z"},
        {"a start city emptied and typed anew",
         [](frmDistance& w) { w.cboStartCity->setEditText(QStringLiteral("Saint Lewis")); },
         "City Not Found: Saint Lewis"},
        {"a row without coordinates",
         [](frmDistance& w) { pick(w.cboDestinationCity, QStringLiteral("65000")); },
         "No Latitude and Longitude for Nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = open();
        pick(w->cboDestinationCity, QStringLiteral("65806"));
        w->cmdCalculateDistance->click();
        ASSERT_EQ(w->txtResults->text(), QStringLiteral("178"));
        messages.clear();

        c.change(*w);
        w->cmdCalculateDistance->click();
        EXPECT_TRUE(w->txtResults->text().isEmpty());
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, QLatin1String(c.message));
        EXPECT_EQ(messages.last().title, QStringLiteral("Selection Required:"));
    }
}

TEST_P(DistanceWindow, LeavingAPickerChecksItsText)
{
    auto w = open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    w->cboDestinationCity->setFocus();
    w->cboDestinationCity->setEditText(QStringLiteral("Atlantis"));
    w->cmdCalculateDistance->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(), QStringList({"Item not in List"}));
    EXPECT_EQ(messages.last().buttons, MsgButtons::OKOnly);
    EXPECT_TRUE(w->cboDestinationCity->hasFocus());

    // A city of the list typed in full is chosen on leaving.
    messages.clear();
    w->cboDestinationCity->setEditText(QStringLiteral("saint peters"));
    w->cmdCalculateDistance->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(w->txtZipCodeDestinationCity->text(), QStringLiteral("63376"));

    // Emptied and left: no coordinates, the zip code stays.
    w->cboStartCity->setFocus();
    w->cboStartCity->setEditText(QString());
    w->cmdCalculateDistance->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(w->txtFromLatitude->text(), QString());
    EXPECT_EQ(w->txtFromLongitude->text(), QString());
    EXPECT_EQ(w->txtZipCodeStartCity->text(), QStringLiteral("63368"));
}

TEST_P(DistanceWindow, RadiusListsTheZipCodesInTheBoxAroundTheStartCity)
{
    auto w = open();
    pick(w->cboStartCity, QStringLiteral("63366"));
    w->txtNumberofMiles->setText(QStringLiteral("25"));
    w->Command2->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(gridColumn(*w, 0), QStringList({"O'Fallon", "O'Fallon", "Saint Peters"}));
    EXPECT_EQ(gridColumn(*w, 2), QStringList({"63366", "63368", "63376"}));

    // Cities of every state, not only the one chosen.
    chooseState(*w, QStringLiteral("Illinois"));
    pick(w->cboStartCity, QStringLiteral("62701"));
    w->txtNumberofMiles->setText(QStringLiteral("150"));
    w->Command2->click();
    EXPECT_EQ(gridColumn(*w, 2), QStringList({"60601", "63366", "63368", "63101", "63376", "62701"}));

    // A start city that is not found empties the list.
    w->cboStartCity->setEditText(QStringLiteral("Atlantis"));
    w->Command2->click();
    EXPECT_EQ(texts(), QStringList({"City Not Found: Atlantis"}));
    EXPECT_EQ(w->gridRadius->model()->rowCount(), 0);
}

} // namespace
