// The phone-number normaliser: what it writes by itself for each digit count,
// the dialog's own formatting, and the dialog's answers written back.

#include "core/Globals.h"
#include "core/controls/frmPhoneDetails.h"
#include "core/controls/modPhoneCheck.h"
#include "platform/runtime/MessageService.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <optional>

using namespace modPhoneCheck;

namespace {

TEST(PhoneForm, KnownLengthsAreWrittenWithoutAsking)
{
    struct Case {
        const char* typed;
        const char* areaCode;
        const char* text;      // nullptr: no known form, the dialog decides
        const char* dialogArea;
        const char* dialogLocal;
    };
    const Case cases[] = {
        {"555 1234", "212", "(212) 555-1234", "212", "555-1234"},
        {"212/555/1234", "305", "(212) 555-1234", "212", "555-1234"},
        {"(212) 555-1234", "305", "(212) 555-1234", "212", "555-1234"},
        {"1-212-555-1234", "305", "(212) 555-1234", "212", "555-1234"},
        {"212 555 1234 ext 56", "305", "(212) 555-1234 x56", "212", "555-1234 x56"},
        {"(212) 555-1234 x56", "305", "(212) 555-1234 x56", "212", "555-1234 x56"},
        // 28 digits: 15 extension digits, the last three dropped.
        {"2125551234123456789012345678", "", "(212) 555-1234 x123456789012345", "212", "555-1234 x123456789012345"},
        // The default area code is used as it is, even empty.
        {"555-1234", "", "() 555-1234", "", "555-1234"},
        {"555-1234", " 21", "( 21) 555-1234", " 21", "555-1234"},
        {"555 12", "212", nullptr, "", "55512"},
        {"21255512", "212", nullptr, "", "21255512"},
        {"212555123", "212", nullptr, "", "212555123"},
        {"x", "212", nullptr, "", ""},
        {"", "212", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        const PhoneForm form = phoneForm(QString::fromUtf8(c.typed), QString::fromUtf8(c.areaCode));
        EXPECT_EQ(form.known, c.text != nullptr) << c.typed;
        if (c.text) { EXPECT_EQ(form.text, QString::fromUtf8(c.text)) << c.typed; }
        EXPECT_EQ(form.areaCode, QString::fromUtf8(c.dialogArea)) << c.typed;
        EXPECT_EQ(form.localNumber, QString::fromUtf8(c.dialogLocal)) << c.typed;
    }
}

TEST(PhoneForm, DialogFormatsItsBoxes)
{
    struct Case {
        const char* areaBox;
        const char* localBox;
        const char* previous;
        const char* area;
        const char* local;
    };
    const Case cases[] = {
        {"212", "5551234", "", "(212) ", "555-1234"},
        {"", "555", "", "305", "555"},
        {"  ", "5551", "", "305", "555-1"},
        {"21", "555-1234 x56", "", "(21) ", "555-1234 x56"},
        // The local number has no area code: the extension starts after the seventh digit.
        {"212", "2125551234", "", "(212) ", "212-5551 x234"},
        // A box without digits keeps the previous local number.
        {"212", "", "555-1234", "(212) ", "555-1234"},
        {"212", "x", "555-1234", "(212) ", "555-1234"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialogAreaCode(QString::fromUtf8(c.areaBox), QStringLiteral("305")), QString::fromUtf8(c.area));
        EXPECT_EQ(dialogLocalNumber(QString::fromUtf8(c.localBox), QString::fromUtf8(c.previous)),
                  QString::fromUtf8(c.local))
            << c.localBox;
    }
    EXPECT_EQ(confirmedNumber(QStringLiteral("(212) "), QStringLiteral("555-1234")), QStringLiteral("(212) 555-1234"));
    EXPECT_EQ(confirmedNumber(QStringLiteral("(21) "), QStringLiteral("555-1234")), QStringLiteral("555-1234"));
    EXPECT_EQ(confirmedNumber(QStringLiteral("212"), QStringLiteral("555-1234")), QStringLiteral("555-1234"));
    EXPECT_EQ(confirmedNumber(QString(), QString()), QString());
}

// A phone box run through checkPhoneNumber with the dialog driven as a user would.
class CheckPhoneNumber : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        gsDefaultAreaCode = QStringLiteral("212");
    }
    void TearDown() override
    {
        frmPhoneDetails::setRunner({});
        resetProgramState();
    }

    struct Seen {
        QString areaBox;
        QString localBox;
    };

    // Runs the normaliser; `answer` drives the dialog, which is recorded.
    std::optional<Seen> check(const QString& typed, bool ask, const std::function<void(frmPhoneDetails&)>& answer)
    {
        std::optional<Seen> seen;
        frmPhoneDetails::setRunner([&](frmPhoneDetails& dialog) {
            seen = Seen{dialog.txtAreaCode()->text(), dialog.txtLocalNumber()->text()};
            answer(dialog);
        });
        box.setText(typed);
        checkPhoneNumber(&box, gsDefaultAreaCode, ask);
        return seen;
    }

    static void ok(frmPhoneDetails& d) { d.cmdOk()->click(); }
    static void cancel(frmPhoneDetails& d) { d.cmdCancel()->click(); }

    QWidget window;
    QLineEdit box{&window};
    ScopedScriptedMessages messages;
};

TEST_F(CheckPhoneNumber, LeavingAKnownNumberFormatsItWithoutTheDialog)
{
    EXPECT_FALSE(check(QStringLiteral("555 1234"), false, ok));
    EXPECT_EQ(box.text(), QStringLiteral("(212) 555-1234"));
    EXPECT_FALSE(check(QStringLiteral("(212) 555-1234"), false, ok));
    EXPECT_EQ(box.text(), QStringLiteral("(212) 555-1234"));
}

TEST_F(CheckPhoneNumber, AnUnknownLengthOpensTheDialogEvenOnLeaving)
{
    auto seen = check(QStringLiteral("555 12"), false, cancel);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->areaBox, QString());
    EXPECT_EQ(seen->localBox, QStringLiteral("55512"));
    EXPECT_EQ(box.text(), QStringLiteral("555 12"));

    seen = check(QStringLiteral("555 12"), false, ok);
    ASSERT_TRUE(seen);
    EXPECT_EQ(box.text(), QStringLiteral("555-12"));

    // Only letters: no digits, both boxes empty.
    seen = check(QStringLiteral("x"), false, cancel);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->areaBox, QString());
    EXPECT_EQ(seen->localBox, QString());
    EXPECT_EQ(box.text(), QStringLiteral("x"));
}

TEST_F(CheckPhoneNumber, AskingShowsTheNumberAndWritesBackWhatIsConfirmed)
{
    struct Case {
        const char* typed;
        const char* areaTyped;   // nullptr: left as shown
        const char* localTyped;  // nullptr: left as shown
        bool pressOk;
        const char* result;
    };
    const Case cases[] = {
        {"(212) 555-1234", nullptr, nullptr, true, "(212) 555-1234"},
        {"(212) 555-1234", "", nullptr, true, "555-1234"},
        {"(212) 555-1234", "30", nullptr, true, "555-1234"},
        {"(212) 555-1234", "305", "5550000", true, "(305) 555-0000"},
        // Emptying the local number keeps the previous one.
        {"(212) 555-1234", "305", "", true, "(305) 555-1234"},
        // Cancel keeps what the normaliser wrote by itself.
        {"2125551234", "305", nullptr, false, "(212) 555-1234"},
    };
    for (const Case& c : cases) {
        auto seen = check(QString::fromUtf8(c.typed), true, [&](frmPhoneDetails& d) {
            if (c.areaTyped) {
                d.txtAreaCode()->clear();
                QTest::keyClicks(d.txtAreaCode(), QString::fromUtf8(c.areaTyped));
            }
            if (c.localTyped) {
                d.txtLocalNumber()->clear();
                QTest::keyClicks(d.txtLocalNumber(), QString::fromUtf8(c.localTyped));
            }
            c.pressOk ? ok(d) : cancel(d);
        });
        ASSERT_TRUE(seen) << c.typed;
        EXPECT_EQ(seen->areaBox, QStringLiteral("212"));
        EXPECT_EQ(seen->localBox, QStringLiteral("555-1234"));
        EXPECT_EQ(box.text(), QString::fromUtf8(c.result)) << c.typed << " / " << (c.areaTyped ? c.areaTyped : "-");
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(CheckPhoneNumber, DialogKeysAndThePreview)
{
    check(QStringLiteral("(212) 555-1234"), true, [](frmPhoneDetails& d) {
        d.txtAreaCode()->clear();
        QTest::keyClicks(d.txtAreaCode(), QStringLiteral("3a0-5x9"));
        EXPECT_EQ(d.txtAreaCode()->text(), QStringLiteral("305"));
        d.txtLocalNumber()->clear();
        QTest::keyClicks(d.txtLocalNumber(), QStringLiteral("555+0000 X#12"));
        EXPECT_EQ(d.txtLocalNumber()->text(), QStringLiteral("5550000 X12"));
        EXPECT_EQ(d.txtPhoneDetails()->text(), QStringLiteral("(305) 555-0000 x12"));
        // The close box answers neither Ok nor Cancel.
        d.reject();
    });
    EXPECT_EQ(box.text(), QStringLiteral("(212) 555-1234"));
}

} // namespace
