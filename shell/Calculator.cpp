#include "shell/Calculator.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <array>
#include <cmath>

namespace {

struct Caption {
    const char16_t* text;
    Calculator::Key key;
};

using K = Calculator::Key;
const std::array<Caption, 26> Captions = {{
    {u"0", K::Digit0}, {u"1", K::Digit1}, {u"2", K::Digit2}, {u"3", K::Digit3}, {u"4", K::Digit4},
    {u"5", K::Digit5}, {u"6", K::Digit6}, {u"7", K::Digit7}, {u"8", K::Digit8}, {u"9", K::Digit9},
    {u".", K::Point}, {u"+", K::Plus}, {u"-", K::Minus}, {u"*", K::Times}, {u"/", K::Divide},
    {u"=", K::Equals}, {u"CE", K::ClearEntry}, {u"CA", K::ClearAll}, {u"+/-", K::PlusMinus},
    {u"1/X", K::Reciprocal}, {u"sqrt", K::SquareRoot}, {u"Sin", K::Sine}, {u"Cos", K::Cosine},
    {u"M+", K::MemoryStore}, {u"MR", K::MemoryRecall}, {u"MC", K::MemoryClear},
}};

// The leading number of the text; "" and text without a number read as 0.
double lenient(const QString& text)
{
    return vb::Val(text);
}

// The whole text as a number. Text that is no number ("", ".", "ERROR") reads
// as 0, as every other key reads it, instead of failing.
double strict(const QString& text)
{
    if (const auto value = vb::parseNumber(text)) { return *value; }
    return lenient(text);
}

} // namespace

Calculator::Key Calculator::keyOf(QStringView caption)
{
    for (const Caption& c : Captions) {
        if (caption == QStringView(c.text)) { return c.key; }
    }
    throw AppError(RuntimeError::InvalidProcedureCall, QStringLiteral("Quenzar"),
                   QStringLiteral("No calculator key ") + caption.toString());
}

Calculator::Key Calculator::digit(int value)
{
    if (value < 0 || value > 9) { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
    return static_cast<Key>(static_cast<int>(Key::Digit0) + value);
}

QString Calculator::negativeRootMessage()
{
    return QStringLiteral("Can't calculate the square root of a negative number");
}

QString Calculator::failureMessage(const QString& description)
{
    return QStringLiteral("The operation resulted in the following error\r\n") + description;
}

QString Calculator::press(Key key)
{
    try {
        return apply(key);
    } catch (const AppError& error) {
        m_display = QStringLiteral("ERROR");
        m_startNewEntry = true;
        return failureMessage(error.description());
    }
}

QString Calculator::apply(Key key)
{
    switch (key) {
    case Key::Digit0: case Key::Digit1: case Key::Digit2: case Key::Digit3: case Key::Digit4:
    case Key::Digit5: case Key::Digit6: case Key::Digit7: case Key::Digit8: case Key::Digit9:
        enterDigit(QChar(u'0' + (static_cast<int>(key) - static_cast<int>(Key::Digit0))));
        break;
    case Key::Point:
        if (!m_display.contains(u'.')) { m_display += u'.'; }
        break;
    case Key::Plus: takeOperator(QStringLiteral("+")); break;
    case Key::Minus: takeOperator(QStringLiteral("-")); break;
    case Key::Times: takeOperator(QStringLiteral("*")); break;
    case Key::Divide: takeOperator(QStringLiteral("/")); break;
    case Key::Equals: equals(); break;
    case Key::ClearEntry: m_display.clear(); break;
    case Key::ClearAll:
        m_first = 0;
        m_second = 0;
        m_display.clear();
        m_running.clear();
        break;
    case Key::PlusMinus: showNumber(-lenient(m_display)); break;
    case Key::Reciprocal:
        if (const double value = lenient(m_display); value != 0) { showNumber(1 / value); }
        break;
    case Key::SquareRoot: return squareRoot();
    case Key::Sine: showNumber(std::sin(lenient(m_display))); break;
    case Key::Cosine: showNumber(std::cos(lenient(m_display))); break;
    case Key::MemoryStore:
        m_memory = strict(m_display);
        m_memoryLabel = vb::CStr(QVariant(m_memory));
        break;
    case Key::MemoryRecall: showNumber(m_memory); break;
    case Key::MemoryClear:
        m_memory = 0;
        m_memoryLabel.clear();
        break;
    }
    return QString();
}

void Calculator::enterDigit(QChar digit)
{
    if (m_startNewEntry) {
        m_display.clear();
        m_startNewEntry = false;
    }
    if (m_display.size() < MaxEntryLength) { m_display += digit; }
}

void Calculator::takeOperator(const QString& sign)
{
    m_first = lenient(m_display);
    m_operator = sign;
    m_display.clear();
    // Only "+" shows its operand as the running total.
    if (sign == u'+') { m_running = vb::CStr(QVariant(m_first)); }
}

void Calculator::equals()
{
    m_second = lenient(m_display);
    double result = 0;
    if (m_operator == u'+') {
        result = m_first + m_second;
    } else if (m_operator == u'-') {
        result = m_first - m_second;
    } else if (m_operator == u'*') {
        result = m_first * m_second;
    } else if (m_operator == u'/' && m_second != 0) {
        result = m_first / m_second;
    }
    showNumber(result);
    m_running = m_display;
    m_first = result;
}

QString Calculator::squareRoot()
{
    if (strict(m_display) < 0) { return negativeRootMessage(); }
    showNumber(std::sqrt(lenient(m_display)));
    return QString();
}

void Calculator::showNumber(double value)
{
    if (!std::isfinite(value)) { raiseRuntimeError(RuntimeError::Overflow); }
    m_display = vb::CStr(QVariant(value == 0 ? 0.0 : value));
}
