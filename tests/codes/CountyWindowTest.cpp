// The county window: a new county's number typed as exactly five digits, its
// state chosen by name and stored by code.

#include "codes/frmCounty.h"
#include "core/controls/GridCombo.h"
#include "tests/codes/CodesFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class CountyWindow : public OnEveryStore<CodesFixture> {};

INSTANTIATE_TEST_SUITE_P(Stores, CountyWindow, everyStore(), storeName);

TEST_P(CountyWindow, ANewCountyNumberIsExactlyFiveDigits)
{
    exec(QStringLiteral("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('AL', 'Alabama')"));
    enum Outcome { Required, TypeMismatch, Saved };
    const struct {
        const char* typed;  // nullptr: the box as a new county shows it
        Outcome outcome;
        int stored;
    } cases[] = {
        {nullptr, Required, 0},
        {"", Required, 0},
        {" 1234", Required, 0},
        {"1234", Required, 0},
        {"ABCDE", TypeMismatch, 0},
        {"123.4", TypeMismatch, 0},
        {"-1234", TypeMismatch, 0},
        {"01234", Saved, 1234},
        {"36061", Saved, 36061},
    };
    auto* listing = showListing<frmCountyCodeLst>(QStringLiteral("frmCountyCodeLst"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "<untouched>");
        messages.clear();
        listing->cmdAdd()->click();
        auto* entry = lastOpened<frmCountyIDAdd>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter New County ID Detail"));
        EXPECT_EQ(entry->txtCountyID->text(), QStringLiteral("0"));
        if (c.typed) { entry->txtCountyID->setText(QString::fromUtf8(c.typed)); }
        entry->txtCountyDesc->setText(QStringLiteral("Somewhere"));
        entry->cmdNew()->click();
        switch (c.outcome) {
        case Required:
            ASSERT_EQ(messages.shown().size(), 1u) << shownTexts();
            EXPECT_EQ(messages.last().text, QStringLiteral("Please Enter County ID Code: (5 Digits)"));
            EXPECT_EQ(messages.last().title, QStringLiteral("County ID CODE IS REQUIRED:"));
            EXPECT_EQ(messages.last().buttons, 64);
            break;
        case TypeMismatch:
            ASSERT_EQ(messages.shown().size(), 1u) << shownTexts();
            EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral(
                "Error Occurred in Procedure:  frmCountyIDAdd.cmdNew_Click\rError Number:  13\r")))
                << shownTexts();
            break;
        case Saved:
            EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
            EXPECT_EQ(entry->txtCountyID->text(), QString::number(c.stored));
            EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit CountyID: ") + QString::number(c.stored));
            EXPECT_TRUE(entry->txtCountyID->isReadOnly());
            break;
        }
        if (c.outcome != Saved) {
            EXPECT_EQ(entry->PushedButton(), 0);
            EXPECT_EQ(entry->keyValue().toInt(), -1);
            EXPECT_FALSE(entry->txtCountyID->isReadOnly());
        }
        entry->close();
        settle();
    }
    EXPECT_EQ(column(QStringLiteral("SELECT CountyID FROM tlkpCounty ORDER BY CountyID")), QStringLiteral("1234|36061"));
}

TEST_P(CountyWindow, StatesListedByNameAndStoredByCode)
{
    exec(QStringLiteral("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('AL', 'Alabama'), "
                        "('WY', 'Wyoming'), ('NJ', 'New Jersey')"));
    exec(QStringLiteral("INSERT INTO tlkpCounty (CountyID, CountyDesc, StateCode) VALUES (36061, 'New York', 'NY')"));
    auto* listing = showListing<frmCountyCodeLst>(QStringLiteral("frmCountyCodeLst"));
    listing->cmdEdit()->click();
    auto* entry = lastOpened<frmCountyIDAdd>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit CountyID: 36061"));
    EXPECT_EQ(entry->txtCountyID->maxLength(), 5);
    EXPECT_EQ(entry->txtCountyDesc->maxLength(), 30);
    QStringList names;
    for (int row = 0; row < entry->cboState->Rows(); ++row) { names.append(entry->cboState->itemText(row)); }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alabama"), QStringLiteral("New Jersey"), QStringLiteral("New York"),
                                  QStringLiteral("Wyoming")}));
    EXPECT_EQ(entry->cboState->currentText(), QStringLiteral("New York"));

    entry->cboState->setCurrentIndex(1);
    entry->txtCountyDesc->setText(QStringLiteral("Kings"));
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(column(QStringLiteral("SELECT CountyID & ':' & CountyDesc & ':' & StateCode FROM tlkpCounty")),
              QStringLiteral("36061:Kings:NJ"));
}

} // namespace
