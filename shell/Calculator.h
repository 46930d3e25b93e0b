#pragma once
// The pocket calculator behind "Easy Calculator", key by key: a display, a
// running-total line, a one-value memory, the four operations with an equals
// key that repeats its operation, and the functions of one value.
//
// The display is read leniently (its leading number, so "", "." and "ERROR"
// read as 0) by every key; "M+" and the sign test of "sqrt" read it strictly
// (the whole text a number) and also take a display that holds no number as 0.
// Numbers are written back as the runtime writes a double (15 significant
// digits, exponent form at the extremes).
//
// A key that fails (a result beyond the range of a double) shows the failure
// message, puts "ERROR" in the display and makes the next digit start a new
// entry; the operands, the operator and the running total keep what they held.

#include <QtCore/QString>

class Calculator {
public:
    enum class Key {
        Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
        Point, Plus, Minus, Times, Divide, Equals,
        ClearEntry, ClearAll, PlusMinus, Reciprocal, SquareRoot, Sine, Cosine,
        MemoryStore, MemoryRecall, MemoryClear,
    };

    // The key of a caption: "0".."9", ".", "+", "-", "*", "/", "=", "CE", "CA",
    // "+/-", "1/X", "sqrt", "Sin", "Cos", "M+", "MR", "MC".
    static Key keyOf(QStringView caption);
    static Key digit(int value);

    // Presses a key. Answers the message the key shows (OK only), or "".
    QString press(Key key);

    const QString& display() const { return m_display; }
    const QString& runningTotal() const { return m_running; }
    const QString& memoryLabel() const { return m_memoryLabel; }
    const QString& pendingOperator() const { return m_operator; }
    bool startsNewEntry() const { return m_startNewEntry; }

    static constexpr int MaxEntryLength = 10;
    static QString negativeRootMessage();
    // The text shown when a key fails with this description.
    static QString failureMessage(const QString& description);

private:
    QString apply(Key key);
    void enterDigit(QChar digit);
    void takeOperator(const QString& sign);
    void equals();
    QString squareRoot();
    void showNumber(double value);

    QString m_display;
    QString m_running;
    QString m_memoryLabel;
    double m_first = 0;
    double m_second = 0;
    QString m_operator;
    bool m_startNewEntry = false;
    double m_memory = 0;
};
