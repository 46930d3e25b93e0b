// The calculator key by key, and its window: keys, typed keys, messages and
// the window's place outside the main window's area.

#include "core/WindowOpeners.h"
#include "platform/runtime/MessageService.h"
#include "shell/Calculator.h"
#include "shell/ShellWindows.h"
#include "shell/frmCalculator.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString Overflow = QStringLiteral("The operation resulted in the following error\r\nOverflow");

// Presses the keys of a text of captions separated by blanks; a run of digits
// and points ("12.5") is pressed character by character. Answers the messages.
QStringList pressAll(Calculator& calculator, const QString& keys)
{
    QStringList messages;
    const QStringList words = keys.split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const bool entry = word.size() > 1 && std::all_of(word.cbegin(), word.cend(), [](QChar c) {
            return c.isDigit() || c == u'.';
        });
        const QStringList presses = entry ? word.split(QString(), Qt::SkipEmptyParts) : QStringList{word};
        for (const QString& press : presses) {
            const QString message = calculator.press(Calculator::keyOf(press));
            if (!message.isEmpty()) { messages << message; }
        }
    }
    return messages;
}

TEST(Calculator, KeySequences)
{
    struct Case {
        const char* keys;
        const char* display;
        const char* running;
        const char* memory;
        QStringList messages;
    };
    const QString negativeRoot = Calculator::negativeRootMessage();
    const Case cases[] = {
        // Operations; "=" repeats the pending one with the shown result.
        {"12 + 3 =", "15", "15", "", {}},
        {"12 + 3 = =", "30", "30", "", {}},
        {"9 - 4", "4", "", "", {}},
        {"5 + 9 - 4", "4", "5", "", {}},   // "-" leaves the running total
        {"9 - 4 =", "5", "5", "", {}},
        {"9 - 4 = =", "0", "0", "", {}},   // the result is both operands
        {"6 * 7 =", "42", "42", "", {}},
        {"1.5 * 2 =", "3", "3", "", {}},
        {"1 / 3 =", "0.333333333333333", "0.333333333333333", "", {}},
        {"7 / 0 =", "0", "0", "", {}},     // no message
        {"=", "0", "0", "", {}},           // no operator
        {"9999999999 * 9999999999 =", "9.999999998E+19", "9.999999998E+19", "", {}},
        {"1 + 2 = 4", "34", "3", "", {}},  // a digit is appended to a result
        // Entry.
        {"12345678901", "1234567890", "", "", {}},
        {"123456789.1", "123456789.", "", "", {}},
        {"1234567890 .", "1234567890.", "", "", {}},
        {". 5 .", ".5", "", "", {}},
        {"12 CE 3", "3", "", "", {}},
        {"+ 5", "5", "0", "", {}},
        {"1 + 2 = CA", "", "", "", {}},
        {"1 + 2 = CA 5 =", "5", "5", "", {}},  // the operator survives CA
        // Functions of one value.
        {"5 +/-", "-5", "", "", {}},
        {"5 +/- +/-", "5", "", "", {}},
        {"+/-", "0", "", "", {}},
        {"4 1/X", "0.25", "", "", {}},
        {"1/X", "", "", "", {}},
        {"0 1/X", "0", "", "", {}},
        {"9 sqrt", "3", "", "", {}},
        {"2 +/- sqrt", "-2", "", "", {negativeRoot}},
        {"0 Sin", "0", "", "", {}},
        {"0 Cos", "1", "", "", {}},
        // Memory: M+ replaces, MR recalls, MC empties.
        {"5 M+ CE 7 M+", "7", "", "7", {}},
        {"5 M+ CE 7 M+ CE MR", "7", "", "7", {}},
        {"5 M+ MC MR", "0", "", "", {}},
        // A display without a number reads as 0, "M+" and "sqrt" included.
        {"M+", "", "", "0", {}},
        {". M+", ".", "", "0", {}},
        {"sqrt", "0", "", "", {}},
        {". sqrt", "0", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Calculator calculator;
        const QStringList messages = pressAll(calculator, QString::fromLatin1(c.keys));
        EXPECT_EQ(calculator.display(), QString::fromLatin1(c.display));
        EXPECT_EQ(calculator.runningTotal(), QString::fromLatin1(c.running));
        EXPECT_EQ(calculator.memoryLabel(), QString::fromLatin1(c.memory));
        EXPECT_EQ(messages, c.messages);
    }
}

TEST(Calculator, AnOverflowShowsErrorAndTheNextDigitStartsAfresh)
{
    Calculator calculator;
    // Each "=" squares the result: 1E20, 1E40, 1E80, 1E160, then beyond a double.
    EXPECT_TRUE(pressAll(calculator, QStringLiteral("9999999999 * 9999999999 = = = =")).isEmpty());
    const QString running = calculator.runningTotal();
    EXPECT_TRUE(running.contains(QStringLiteral("E+159"))) << running.toStdString();

    EXPECT_EQ(pressAll(calculator, QStringLiteral("=")), QStringList{Overflow});
    EXPECT_EQ(calculator.display(), QStringLiteral("ERROR"));
    EXPECT_TRUE(calculator.startsNewEntry());
    EXPECT_EQ(calculator.runningTotal(), running) << "the running total keeps what it held";
    EXPECT_EQ(calculator.pendingOperator(), QStringLiteral("*"));

    // The next digit starts a new number; the flag is cleared by it alone.
    pressAll(calculator, QStringLiteral("5"));
    EXPECT_EQ(calculator.display(), QStringLiteral("5"));
    EXPECT_FALSE(calculator.startsNewEntry());

    // "+" and "=" read "ERROR" as 0; "M+" and "sqrt" do not end anything.
    for (const char* keys : {"+", "=", "M+", "sqrt", "1/X", "Sin"}) {
        SCOPED_TRACE(keys);
        Calculator failed;
        pressAll(failed, QStringLiteral("9999999999 * 9999999999 = = = = ="));
        ASSERT_EQ(failed.display(), QStringLiteral("ERROR"));
        EXPECT_TRUE(pressAll(failed, QString::fromLatin1(keys)).isEmpty());
    }
    Calculator plus;
    pressAll(plus, QStringLiteral("9999999999 * 9999999999 = = = = = + 2 ="));
    EXPECT_EQ(plus.display(), QStringLiteral("2"));
    EXPECT_EQ(plus.runningTotal(), QStringLiteral("2"));
}

class CalculatorWindow : public ::testing::Test {
protected:
    QPushButton* key(const frmCalculator& window, const char* name)
    {
        auto* button = window.findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    QString label(const frmCalculator& window, const char* name)
    {
        return window.findChild<QLabel*>(QLatin1String(name))->text();
    }

    ScopedScriptedMessages messages;
};

TEST_F(CalculatorWindow, ButtonsAndTypedKeysDriveTheLabels)
{
    frmCalculator window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Easy Calculator"));
    for (const char* name : {"cmdDigits(1)", "cmdDigits(2)", "cmdPlus", "cmdDigits(3)", "cmdEquals"}) {
        key(window, name)->click();
    }
    EXPECT_EQ(label(window, "lblDisplay"), QStringLiteral("15"));
    EXPECT_EQ(label(window, "lblRunning"), QStringLiteral("15"));
    key(window, "cmdMemory1")->click();
    EXPECT_EQ(label(window, "lblMemory1"), QStringLiteral("15"));
    EXPECT_EQ(key(window, "cmdMemory1")->text(), QStringLiteral("M+"));

    key(window, "cmdClear")->click();
    QTest::keyClicks(&window, QStringLiteral("2*4"));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(label(window, "lblDisplay"), QStringLiteral("8"));

    key(window, "cmdPlusMinus")->click();
    key(window, "cmdSquareRoot")->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, Calculator::negativeRootMessage());
    EXPECT_EQ(messages.last().buttons, MsgButtons::OKOnly);
    EXPECT_EQ(label(window, "lblDisplay"), QStringLiteral("-8"));
}

TEST_F(CalculatorWindow, OpensOutsideTheAreaAndKeepsItsStateWhileOpen)
{
    QMdiArea area;
    WindowOpeners& openers = windowOpeners();
    openers.setMdiArea(&area);
    shellWindows::registerWindows();

    auto* first = qobject_cast<frmCalculator*>(openers.show(QStringLiteral("frmCalculator")));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isWindow());
    EXPECT_TRUE(area.subWindowList().isEmpty()) << "the calculator is a window of its own";
    first->press(Calculator::Key::Digit7);
    EXPECT_EQ(openers.show(QStringLiteral("frmCalculator")), first);
    EXPECT_EQ(first->calculator().display(), QStringLiteral("7"));

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* fresh = qobject_cast<frmCalculator*>(openers.show(QStringLiteral("frmCalculator")));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->calculator().display(), QString());
    fresh->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    for (const char* name : {"frmSetupCheckList", "frmCalculator", "frmSystemInfo"}) {
        openers.unregisterOpener(QLatin1String(name));
    }
    openers.setMdiArea(nullptr);
}

} // namespace
