#include "platform/report/FormulaEval.h"

#include "platform/report/ReportError.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"

#include <QtCore/QSet>
#include <cmath>

namespace report {

namespace {

class Binder {
public:
    explicit Binder(const BindScope& scope) : m_scope(scope) {}

    void bindTop(const Formula& formula)
    {
        m_name = formula.name();
        m_text = formula.text();
        if (Node* root = formula.root()) { bind(*root); }
    }

private:
    [[noreturn]] void fail(const Node& node, const QString& what) const
    {
        QString description;
        if (!m_name.isEmpty()) { description = QStringLiteral("Formula %1: ").arg(m_name); }
        description += what + QStringLiteral(" (at character %1 of: %2)").arg(node.position + 1).arg(m_text);
        raiseFormulaError(description);
    }

    void bind(Node& node)
    {
        switch (node.kind) {
        case Node::Kind::Field: {
            node.column = m_scope.columnOf ? m_scope.columnOf(node.table, node.name) : -1;
            if (node.column < 0) {
                fail(node, QStringLiteral("the field {%1.%2} is not known in this report").arg(node.table, node.name));
            }
            break;
        }
        case Node::Kind::FormulaRef: {
            const Formula* target = m_scope.formulaOf ? m_scope.formulaOf(node.name) : nullptr;
            if (!target) { fail(node, QStringLiteral("the formula {@%1} is not known in this report").arg(node.name)); }
            node.formulaName = target->name();
            node.formula = target->root();
            if (m_stack.contains(target->name(), Qt::CaseInsensitive) ||
                target->name().compare(m_name, Qt::CaseInsensitive) == 0) {
                fail(node, QStringLiteral("the formula {@%1} names itself").arg(target->name()));
            }
            if (!m_done.contains(target)) {
                Binder inner(m_scope);
                inner.m_stack = m_stack;
                inner.m_stack.append(m_name);
                inner.m_done = m_done;
                inner.bindTop(*target);
                m_done = inner.m_done;
                m_done.insert(target);
            }
            break;
        }
        case Node::Kind::Call: {
            node.function = m_scope.functions ? m_scope.functions->find(node.name) : nullptr;
            if (!node.function) { fail(node, QStringLiteral("there is no function named %1").arg(node.name)); }
            const int count = static_cast<int>(node.children.size());
            if (count < node.function->minArgs || count > node.function->maxArgs) {
                const QString wanted = node.function->minArgs == node.function->maxArgs
                                           ? QString::number(node.function->minArgs)
                                           : QStringLiteral("%1 to %2").arg(node.function->minArgs).arg(node.function->maxArgs);
                fail(node, QStringLiteral("%1 takes %2 arguments, not %3").arg(node.function->name, wanted).arg(count));
            }
            break;
        }
        default: break;
        }
        for (auto& child : node.children) { bind(*child); }
    }

    const BindScope& m_scope;
    QString m_name;
    QString m_text;
    QStringList m_stack;
    QSet<const Formula*> m_done;
};

[[noreturn]] void kindError(const char* operation, const Value& a, const Value& b)
{
    raiseFormulaError(QStringLiteral("%1 cannot be %2 %3.")
                          .arg(Value::kindName(a.type()), QLatin1String(operation), Value::kindName(b.type())));
}

bool isWhole(double n)
{
    return std::fabs(n) < 9.0e15 && std::floor(n) == n;
}

Currency timesNumber(Currency amount, double n)
{
    if (isWhole(n)) { return amount * static_cast<std::int64_t>(n); }
    return amount * Currency::fromDouble(n);
}

void checkDivisor(const Value& b)
{
    if ((b.type() == Value::Type::Currency && b.asCurrency().isZero()) ||
        (b.type() == Value::Type::Number && b.asNumber() == 0)) {
        raiseFormulaError(QStringLiteral("Division by zero."));
    }
}

Value addDays(const Value& date, double days)
{
    if (date.type() == Value::Type::Date && isWhole(days)) {
        return Value::date(date.asDate().addDays(static_cast<qint64>(days)));
    }
    return Value::dateTime(date.asDateTime().addMSecs(static_cast<qint64>(std::llround(days * 86400000.0))));
}

Value arithmetic(Node::Op op, const Value& a, const Value& b)
{
    using T = Value::Type;
    if (op == Node::Op::Concat) { return Value::string(a.text() + b.text()); }
    if (a.isNull() || b.isNull()) { return {}; }
    switch (op) {
    case Node::Op::Add:
        if (a.type() == T::String && b.type() == T::String) { return Value::string(a.asString() + b.asString()); }
        if (a.isNumeric() && b.isNumeric()) {
            if (a.type() == T::Number && b.type() == T::Number) { return Value::number(a.asNumber() + b.asNumber()); }
            return Value::money(a.asCurrency() + b.asCurrency());
        }
        if (a.isDateLike() && b.isNumeric()) { return addDays(a, b.asNumber()); }
        if (a.isNumeric() && b.isDateLike()) { return addDays(b, a.asNumber()); }
        kindError("added to", b, a);
    case Node::Op::Subtract:
        if (a.isNumeric() && b.isNumeric()) {
            if (a.type() == T::Number && b.type() == T::Number) { return Value::number(a.asNumber() - b.asNumber()); }
            return Value::money(a.asCurrency() - b.asCurrency());
        }
        if (a.isDateLike() && b.isNumeric()) { return addDays(a, -b.asNumber()); }
        if (a.type() == T::Date && b.type() == T::Date) { return Value::number(b.asDate().daysTo(a.asDate())); }
        if (a.isDateLike() && b.isDateLike()) {
            return Value::number(b.asDateTime().msecsTo(a.asDateTime()) / 86400000.0);
        }
        kindError("taken from", b, a);
    case Node::Op::Multiply:
        if (a.isNumeric() && b.isNumeric()) {
            if (a.type() == T::Number && b.type() == T::Number) { return Value::number(a.asNumber() * b.asNumber()); }
            if (a.type() == T::Currency && b.type() == T::Currency) { return Value::money(a.asCurrency() * b.asCurrency()); }
            return a.type() == T::Currency ? Value::money(timesNumber(a.asCurrency(), b.asNumber()))
                                           : Value::money(timesNumber(b.asCurrency(), a.asNumber()));
        }
        kindError("multiplied by", a, b);
    case Node::Op::Divide:
        if (a.isNumeric() && b.isNumeric()) {
            checkDivisor(b);
            if (a.type() == T::Currency && b.type() == T::Currency) { return Value::number(a.asCurrency() / b.asCurrency()); }
            if (a.type() == T::Currency) {
                const double n = b.asNumber();
                if (isWhole(n)) { return Value::money(a.asCurrency() / static_cast<std::int64_t>(n)); }
                return Value::money(Currency::fromDouble(a.asNumber() / n));
            }
            return Value::number(a.asNumber() / b.asNumber());
        }
        kindError("divided by", a, b);
    case Node::Op::Mod:
        if (a.isNumeric() && b.isNumeric()) {
            checkDivisor(b);
            return Value::number(std::fmod(a.asNumber(), b.asNumber()));
        }
        kindError("divided by", a, b);
    default: break;
    }
    return {};
}

Value truth(const Value& v, const char* where)
{
    if (v.isNull() || v.type() == Value::Type::Boolean) { return v; }
    raiseFormulaError(QStringLiteral("%1 needs a Boolean, not %2.").arg(QLatin1String(where), Value::kindName(v.type())));
}

} // namespace

void bindFormula(const Formula& formula, const BindScope& scope)
{
    Binder(scope).bindTop(formula);
}

Value evaluate(const Node& node, const EvalContext& context)
{
    switch (node.kind) {
    case Node::Kind::Literal: return node.value;
    case Node::Kind::Field: return context.row ? context.row[node.column] : Value();
    case Node::Kind::FormulaRef: return node.formula ? evaluate(*node.formula, context) : Value();
    case Node::Kind::Call: {
        std::vector<Value> args;
        args.reserve(node.children.size());
        for (const auto& child : node.children) {
            args.push_back(evaluate(*child, context));
            if (node.function->nullGivesNull && args.back().isNull()) { return {}; }
        }
        return node.function->call(args, context);
    }
    case Node::Kind::Negate: {
        const Value v = evaluate(*node.children[0], context);
        if (v.isNull()) { return v; }
        if (v.type() == Value::Type::Currency) { return Value::money(-v.asCurrency()); }
        if (v.type() == Value::Type::Number) { return Value::number(-v.asNumber()); }
        raiseFormulaError(QStringLiteral("A minus sign needs a number, not %1.").arg(Value::kindName(v.type())));
    }
    case Node::Kind::Not: {
        const Value v = truth(evaluate(*node.children[0], context), "not");
        return v.isNull() ? v : Value::boolean(!v.asBool());
    }
    case Node::Kind::Binary: {
        if (node.op == Node::Op::And || node.op == Node::Op::Or) {
            const bool isAnd = node.op == Node::Op::And;
            const char* word = isAnd ? "and" : "or";
            const Value a = truth(evaluate(*node.children[0], context), word);
            if (!a.isNull() && a.asBool() != isAnd) { return a; }
            const Value b = truth(evaluate(*node.children[1], context), word);
            if (!b.isNull() && b.asBool() != isAnd) { return b; }
            if (a.isNull() || b.isNull()) { return {}; }
            return Value::boolean(isAnd);
        }
        const Value a = evaluate(*node.children[0], context);
        const Value b = evaluate(*node.children[1], context);
        switch (node.op) {
        case Node::Op::Equal: case Node::Op::NotEqual: case Node::Op::Less: case Node::Op::LessEqual:
        case Node::Op::Greater: case Node::Op::GreaterEqual: {
            if (a.isNull() || b.isNull()) { return {}; }
            const int c = compareValues(a, b);
            switch (node.op) {
            case Node::Op::Equal: return Value::boolean(c == 0);
            case Node::Op::NotEqual: return Value::boolean(c != 0);
            case Node::Op::Less: return Value::boolean(c < 0);
            case Node::Op::LessEqual: return Value::boolean(c <= 0);
            case Node::Op::Greater: return Value::boolean(c > 0);
            default: return Value::boolean(c >= 0);
            }
        }
        default: return arithmetic(node.op, a, b);
        }
    }
    case Node::Kind::InRange: {
        const Value x = evaluate(*node.children[0], context);
        const Value low = evaluate(*node.children[1], context);
        const Value high = evaluate(*node.children[2], context);
        if (x.isNull() || low.isNull() || high.isNull()) { return {}; }
        return Value::boolean(compareValues(x, low) >= 0 && compareValues(x, high) <= 0);
    }
    case Node::Kind::InList: {
        const Value x = evaluate(*node.children[0], context);
        if (x.isNull()) { return x; }
        bool sawNull = false;
        for (std::size_t i = 1; i < node.children.size(); ++i) {
            const Value item = evaluate(*node.children[i], context);
            if (item.isNull()) {
                sawNull = true;
            } else if (compareValues(x, item) == 0) {
                return Value::boolean(true);
            }
        }
        return sawNull ? Value() : Value::boolean(false);
    }
    case Node::Kind::If: {
        const Value c = truth(evaluate(*node.children[0], context), "if");
        return evaluate(*node.children[!c.isNull() && c.asBool() ? 1 : 2], context);
    }
    }
    return {};
}

Value evaluate(const Formula& formula, const EvalContext& context)
{
    const Node* root = formula.root();
    if (!root) { return {}; }
    try {
        return evaluate(*root, context);
    } catch (const AppError& error) {
        if (formula.name().isEmpty() || error.description().startsWith(QLatin1String("Formula "))) { throw; }
        throw AppError(error.number(), error.source(),
                       QStringLiteral("Formula %1: %2").arg(formula.name(), error.description()));
    }
}

bool selects(const Formula& formula, const EvalContext& context)
{
    if (formula.isEmpty()) { return true; }
    const Value v = evaluate(formula, context);
    if (v.isNull()) { return false; }
    if (v.type() != Value::Type::Boolean) {
        raiseFormulaError(QStringLiteral("The selection formula gives %1, not a Boolean: %2")
                              .arg(Value::kindName(v.type()), formula.text()));
    }
    return v.asBool();
}

bool isConstant(const Node& node)
{
    switch (node.kind) {
    case Node::Kind::Literal: return true;
    case Node::Kind::Field: case Node::Kind::FormulaRef: return false;
    case Node::Kind::Call:
        if (!node.function || !node.function->pure) { return false; }
        break;
    default: break;
    }
    for (const auto& child : node.children) {
        if (!isConstant(*child)) { return false; }
    }
    return true;
}

} // namespace report
