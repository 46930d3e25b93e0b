#include "platform/report/Formula.h"

#include "platform/report/ReportError.h"

#include <QtCore/QStringList>

namespace report {

namespace {

struct Token {
    enum class Kind { End, Number, String, Field, FormulaRef, Word, Symbol };
    Kind kind = Kind::End;
    QString text;   // the word, symbol, text literal's content or the field's table
    QString field;  // Field: the field
    double number = 0;
    int position = 0;
};

// Formulas are parsed and evaluated by recursion over their tree: one nested
// or chained past any formula a person writes is refused as unreadable
// instead of exhausting the stack.
constexpr int kMaxNesting = 300;
constexpr int kMaxOperators = 2000;

class Parser {
public:
    Parser(const QString& text, const QString& name) : m_text(text), m_name(name) { next(); }

    std::unique_ptr<Node> parseAll()
    {
        auto node = parseOr();
        if (m_token.kind != Token::Kind::End) { fail(QStringLiteral("the formula goes on where it should end")); }
        return node;
    }

private:
    [[noreturn]] void fail(const QString& what, int position = -1) const
    {
        const int at = position < 0 ? m_token.position : position;
        QString description;
        if (!m_name.isEmpty()) { description = QStringLiteral("Formula %1: ").arg(m_name); }
        description += what + QStringLiteral(" (at character %1 of: %2)").arg(at + 1).arg(m_text);
        raiseFormulaError(description);
    }

    bool isWord(const char* word) const
    {
        return m_token.kind == Token::Kind::Word && m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const
    {
        return m_token.kind == Token::Kind::Symbol && m_token.text == QLatin1String(symbol);
    }
    void expectSymbol(const char* symbol, const QString& what)
    {
        if (!isSymbol(symbol)) { fail(what); }
        next();
    }
    void expectWord(const char* word)
    {
        if (!isWord(word)) { fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(word))); }
        next();
    }

    void next()
    {
        const int n = m_text.size();
        while (m_pos < n && m_text.at(m_pos).isSpace()) { ++m_pos; }
        Token t;
        t.position = m_pos;
        if (m_pos >= n) {
            m_token = t;
            return;
        }
        const QChar c = m_text.at(m_pos);
        if (c.isDigit() || (c == u'.' && m_pos + 1 < n && m_text.at(m_pos + 1).isDigit())) {
            int end = m_pos;
            while (end < n && (m_text.at(end).isDigit() || m_text.at(end) == u'.')) { ++end; }
            bool ok = false;
            t.kind = Token::Kind::Number;
            t.text = m_text.mid(m_pos, end - m_pos);
            t.number = t.text.toDouble(&ok);
            if (!ok) { fail(QStringLiteral("%1 is not a number").arg(t.text), m_pos); }
            m_pos = end;
        } else if (c == u'"' || c == u'\'') {
            t.kind = Token::Kind::String;
            int i = m_pos + 1;
            for (;;) {
                if (i >= n) { fail(QStringLiteral("the text has no closing quote"), m_pos); }
                if (m_text.at(i) == c) {
                    if (i + 1 < n && m_text.at(i + 1) == c) {
                        t.text += c;
                        i += 2;
                        continue;
                    }
                    break;
                }
                t.text += m_text.at(i++);
            }
            m_pos = i + 1;
        } else if (c == u'{') {
            const int close = m_text.indexOf(u'}', m_pos);
            if (close < 0) { fail(QStringLiteral("the field has no closing brace"), m_pos); }
            const QString inside = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
            if (inside.startsWith(u'@')) {
                t.kind = Token::Kind::FormulaRef;
                t.text = inside.mid(1).trimmed();
                if (t.text.isEmpty()) { fail(QStringLiteral("the formula's name is missing"), m_pos); }
            } else {
                const int dot = inside.indexOf(u'.');
                if (dot <= 0 || dot == inside.size() - 1) {
                    fail(QStringLiteral("{%1} does not name a table and a field").arg(inside), m_pos);
                }
                t.kind = Token::Kind::Field;
                t.text = inside.left(dot).trimmed();
                t.field = inside.mid(dot + 1).trimmed();
            }
            m_pos = close + 1;
        } else if (c.isLetter() || c == u'_') {
            int end = m_pos;
            while (end < n && (m_text.at(end).isLetterOrNumber() || m_text.at(end) == u'_')) { ++end; }
            t.kind = Token::Kind::Word;
            t.text = m_text.mid(m_pos, end - m_pos);
            m_pos = end;
        } else {
            static const char* const twoChars[] = {"<>", "<=", ">="};
            t.kind = Token::Kind::Symbol;
            for (const char* two : twoChars) {
                if (QStringView(m_text).mid(m_pos, 2) == QLatin1String(two)) { t.text = QLatin1String(two); }
            }
            if (t.text.isEmpty()) {
                static const QString single = QStringLiteral("+-*/&=<>()[],");
                if (!single.contains(c)) { fail(QStringLiteral("\"%1\" has no meaning here").arg(c), m_pos); }
                t.text = c;
            }
            m_pos += t.text.size();
        }
        m_token = t;
    }

    static std::unique_ptr<Node> make(Node::Kind kind, int position)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->position = position;
        return node;
    }
    // One level deeper for the life of the guard.
    struct Nested {
        explicit Nested(Parser& parser) : m_parser(parser)
        {
            if (++m_parser.m_depth > kMaxNesting) {
                m_parser.fail(QStringLiteral("the formula is nested more than %1 deep").arg(kMaxNesting));
            }
        }
        ~Nested() { --m_parser.m_depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        Parser& m_parser;
    };

    std::unique_ptr<Node> binary(Node::Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        if (++m_operators > kMaxOperators) {
            fail(QStringLiteral("the formula has more than %1 operators").arg(kMaxOperators));
        }
        auto node = make(Node::Kind::Binary, left->position);
        node->op = op;
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return node;
    }

    std::unique_ptr<Node> parseOr()
    {
        const Nested level(*this);
        auto left = parseAnd();
        while (isWord("or")) {
            next();
            left = binary(Node::Op::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isWord("and")) {
            next();
            left = binary(Node::Op::And, std::move(left), parseNot());
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        const Nested level(*this);
        if (isWord("not")) {
            auto node = make(Node::Kind::Not, m_token.position);
            next();
            node->children.push_back(parseNot());
            return node;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseConcat();
        static const struct {
            const char* symbol;
            Node::Op op;
        } comparisons[] = {{"=", Node::Op::Equal},    {"<>", Node::Op::NotEqual},    {"<", Node::Op::Less},
                           {"<=", Node::Op::LessEqual}, {">", Node::Op::Greater}, {">=", Node::Op::GreaterEqual}};
        for (const auto& c : comparisons) {
            if (isSymbol(c.symbol)) {
                next();
                return binary(c.op, std::move(left), parseConcat());
            }
        }
        if (isWord("in")) {
            next();
            if (isSymbol("[")) {
                next();
                auto node = make(Node::Kind::InList, left->position);
                node->children.push_back(std::move(left));
                if (!isSymbol("]")) {
                    for (;;) {
                        node->children.push_back(parseConcat());
                        if (!isSymbol(",")) { break; }
                        next();
                    }
                }
                expectSymbol("]", QStringLiteral("the list has no closing bracket"));
                return node;
            }
            auto node = make(Node::Kind::InRange, left->position);
            node->children.push_back(std::move(left));
            node->children.push_back(parseConcat());
            expectWord("to");
            node->children.push_back(parseConcat());
            return node;
        }
        return left;
    }

    std::unique_ptr<Node> parseConcat()
    {
        auto left = parseAdditive();
        while (isSymbol("&")) {
            next();
            left = binary(Node::Op::Concat, std::move(left), parseAdditive());
        }
        return left;
    }

    std::unique_ptr<Node> parseAdditive()
    {
        auto left = parseMultiplicative();
        for (;;) {
            if (isSymbol("+")) {
                next();
                left = binary(Node::Op::Add, std::move(left), parseMultiplicative());
            } else if (isSymbol("-")) {
                next();
                left = binary(Node::Op::Subtract, std::move(left), parseMultiplicative());
            } else {
                return left;
            }
        }
    }

    std::unique_ptr<Node> parseMultiplicative()
    {
        auto left = parseUnary();
        for (;;) {
            Node::Op op;
            if (isSymbol("*")) {
                op = Node::Op::Multiply;
            } else if (isSymbol("/")) {
                op = Node::Op::Divide;
            } else if (isWord("mod")) {
                op = Node::Op::Mod;
            } else {
                return left;
            }
            next();
            left = binary(op, std::move(left), parseUnary());
        }
    }

    std::unique_ptr<Node> parseUnary()
    {
        const Nested level(*this);
        if (isSymbol("-")) {
            auto node = make(Node::Kind::Negate, m_token.position);
            next();
            node->children.push_back(parseUnary());
            return node;
        }
        if (isSymbol("+")) {
            next();
            return parseUnary();
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary()
    {
        const Token t = m_token;
        switch (t.kind) {
        case Token::Kind::End: fail(QStringLiteral("the formula ends where a value is expected"));
        case Token::Kind::Number: {
            next();
            auto node = make(Node::Kind::Literal, t.position);
            node->value = Value::number(t.number);
            return node;
        }
        case Token::Kind::String: {
            next();
            auto node = make(Node::Kind::Literal, t.position);
            node->value = Value::string(t.text);
            return node;
        }
        case Token::Kind::Field: {
            next();
            auto node = make(Node::Kind::Field, t.position);
            node->table = t.text;
            node->name = t.field;
            return node;
        }
        case Token::Kind::FormulaRef: {
            next();
            auto node = make(Node::Kind::FormulaRef, t.position);
            node->name = t.text;
            return node;
        }
        case Token::Kind::Symbol:
            if (isSymbol("(")) {
                next();
                auto inner = parseOr();
                expectSymbol(")", QStringLiteral("a closing parenthesis is missing"));
                return inner;
            }
            fail(QStringLiteral("\"%1\" stands where a value is expected").arg(t.text));
        case Token::Kind::Word: break;
        }
        if (isWord("true") || isWord("false")) {
            auto node = make(Node::Kind::Literal, t.position);
            node->value = Value::boolean(isWord("true"));
            next();
            return node;
        }
        if (isWord("if")) {
            next();
            auto node = make(Node::Kind::If, t.position);
            node->children.push_back(parseOr());
            expectWord("then");
            node->children.push_back(parseOr());
            expectWord("else");
            node->children.push_back(parseOr());
            return node;
        }
        static const char* const reserved[] = {"and", "or", "not", "in", "to", "mod", "then", "else"};
        for (const char* word : reserved) {
            if (isWord(word)) { fail(QStringLiteral("\"%1\" stands where a value is expected").arg(t.text)); }
        }
        next();
        auto node = make(Node::Kind::Call, t.position);
        node->name = t.text;
        if (isSymbol("(")) {
            next();
            if (!isSymbol(")")) {
                for (;;) {
                    node->children.push_back(parseOr());
                    if (!isSymbol(",")) { break; }
                    next();
                }
            }
            expectSymbol(")", QStringLiteral("a closing parenthesis is missing"));
        }
        return node;
    }

    const QString& m_text;
    const QString& m_name;
    int m_pos = 0;
    Token m_token;
    int m_depth = 0;
    int m_operators = 0;
};

void collect(const Node* node, std::vector<FieldRef>& fields, QStringList& formulas)
{
    if (!node) { return; }
    if (node->kind == Node::Kind::Field) {
        FieldRef ref{node->table, node->name};
        bool known = false;
        for (const FieldRef& f : fields) {
            if (f.table.compare(ref.table, Qt::CaseInsensitive) == 0 &&
                f.field.compare(ref.field, Qt::CaseInsensitive) == 0) {
                known = true;
            }
        }
        if (!known) { fields.push_back(ref); }
    } else if (node->kind == Node::Kind::FormulaRef && !formulas.contains(node->name, Qt::CaseInsensitive)) {
        formulas.append(node->name);
    }
    for (const auto& child : node->children) { collect(child.get(), fields, formulas); }
}

} // namespace

Formula Formula::parse(const QString& text, const QString& name)
{
    Formula formula;
    formula.m_text = text;
    formula.m_name = name;
    if (!text.trimmed().isEmpty()) {
        Parser parser(text, name);
        formula.m_root = parser.parseAll();
    }
    return formula;
}

std::vector<FieldRef> Formula::fields() const
{
    std::vector<FieldRef> fields;
    QStringList formulas;
    collect(m_root.get(), fields, formulas);
    return fields;
}

QStringList Formula::formulas() const
{
    std::vector<FieldRef> fields;
    QStringList formulas;
    collect(m_root.get(), fields, formulas);
    return formulas;
}

QString formulaLiteral(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null: return QStringLiteral("\"\"");
    case Value::Type::Boolean: return value.asBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Number:
    case Value::Type::Currency: return value.type() == Value::Type::Currency ? value.asCurrency().toString()
                                                                              : value.text();
    case Value::Type::String: {
        QString text = value.asString();
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    case Value::Type::Date:
    case Value::Type::DateTime: {
        const QDate d = value.asDate();
        return QStringLiteral("Date(%1, %2, %3)")
            .arg(d.year(), 4, 10, QLatin1Char('0'))
            .arg(d.month(), 2, 10, QLatin1Char('0'))
            .arg(d.day(), 2, 10, QLatin1Char('0'));
    }
    }
    return {};
}

} // namespace report
