#pragma once
// The report formula language, read into a tree. A formula is one expression:
//
//   {table.field}  {@formula}  123  12.5  "text"  'text'  true  false
//   Date(2004, 3, 6)  name(arguments)  name          (a function)
//   - x    x * y   x / y   x mod y   x + y   x - y   x & y   (text joined)
//   x = y  x <> y  x < y  x <= y  x > y  x >= y
//   x in a to b    x in [a, b, c]
//   not x   x and y   x or y   ( x )   if c then a else b
//
// from the tightest binding to the loosest; keywords and function names are
// read without regard to letter case. Text literals double their quote
// character to hold it. Callers build selection formulas by joining clauses
// with " and " (no parentheses), so `and` binds tighter than `or` and looser
// than every comparison.

#include "platform/report/FormulaValue.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

namespace report {

struct FunctionDef;

struct Node {
    enum class Kind { Literal, Field, FormulaRef, Call, Negate, Not, Binary, InRange, InList, If };
    enum class Op { Add, Subtract, Multiply, Divide, Mod, Concat, Equal, NotEqual, Less, LessEqual, Greater,
                    GreaterEqual, And, Or };

    Kind kind = Kind::Literal;
    Op op = Op::Add;
    Value value;          // Literal
    QString table;        // Field
    QString name;         // Field (the field), FormulaRef, Call
    std::vector<std::unique_ptr<Node>> children;
    int position = 0;     // where the node begins in the formula's text, from 0

    // Set when a formula is bound to the report's columns and functions.
    int column = -1;
    const FunctionDef* function = nullptr;
    const Node* formula = nullptr;
    QString formulaName;
};

// A field the formula names, as {table.field}.
struct FieldRef {
    QString table;
    QString field;
    bool operator==(const FieldRef&) const = default;
};

class Formula {
public:
    Formula() = default;
    // Reads `text`; raises a formula error (20515) naming `name` (when given)
    // and the place where the text stops making sense. A blank text is an
    // empty formula.
    static Formula parse(const QString& text, const QString& name = QString());

    const QString& text() const { return m_text; }
    const QString& name() const { return m_name; }
    bool isEmpty() const { return !m_root; }
    Node* root() const { return m_root.get(); }

    // The fields and formulas the formula names, each once, in order.
    std::vector<FieldRef> fields() const;
    QStringList formulas() const;

private:
    QString m_text;
    QString m_name;
    std::shared_ptr<Node> m_root;
};

// The text of a value as a literal of the formula language: numbers as
// written, text quoted, dates as Date(yyyy, mm, dd).
QString formulaLiteral(const Value& value);

} // namespace report
