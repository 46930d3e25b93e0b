#include "platform/report/ReportRender.h"

#include "platform/print/TextMetrics.h"
#include "platform/report/BarCode.h"
#include "platform/report/FormulaEval.h"
#include "platform/report/FormulaFunctions.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportXml.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QHash>
#include <algorithm>
#include <map>

namespace report {

namespace {

thread_local QString t_lastSql;

// A name for the formula of an item that has none, for messages.
QString itemName(const ReportItem& item)
{
    return itemKindName(item.kind) + QStringLiteral(" at ") + QString::number(item.x) + QLatin1Char(',') +
           QString::number(item.y);
}

// ---- one report (or subreport) made ready to print ---------------------------

struct Prepared {
    const ReportDefinition* def = nullptr;
    std::shared_ptr<FunctionRegistry> functions;
    std::vector<Formula> formulaFields;
    Formula selection;
    std::map<const ReportItem*, Formula> itemFormulas;
    std::vector<Formula> keyFormulas; // groups, then sorts
    std::vector<bool> keyDescending;
    std::vector<FieldRef> columns;
    RowSet rows;
    // The selected rows in printing order (indexes into `rows`) and their sort keys.
    std::vector<long> order;
    std::vector<std::vector<Value>> keys; // by position in `order`
    // Subreports of this report's items, with the link formulas on this side.
    struct Sub {
        std::unique_ptr<Prepared> prepared;
        std::vector<Formula> mainLinks;
        // Positions in the subreport's order by the key of their link fields.
        QHash<QString, std::vector<long>> byLink;
    };
    std::map<const ReportItem*, Sub> subreports;

    int groupCount() const { return static_cast<int>(def->groups.size()); }
};

bool mentionsPageCount(const Node* node)
{
    if (!node) { return false; }
    if (node->kind == Node::Kind::Call && node->name.compare(QLatin1String("TotalPageCount"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (node->kind == Node::Kind::FormulaRef && mentionsPageCount(node->formula)) { return true; }
    for (const auto& child : node->children) {
        if (mentionsPageCount(child.get())) { return true; }
    }
    return false;
}

QString linkKey(const std::vector<Value>& values)
{
    QStringList parts;
    for (const Value& v : values) {
        switch (v.type()) {
        case Value::Type::Null: parts.append(QStringLiteral("\x01")); break;
        case Value::Type::Number: case Value::Type::Currency:
            parts.append(QString::number(v.asCurrency().raw()));
            break;
        case Value::Type::String: parts.append(QLatin1Char('s') + v.asString().toLower()); break;
        case Value::Type::Date: case Value::Type::DateTime:
            parts.append(QLatin1Char('d') + DateText::toCanonical(v.asDateTime()));
            break;
        case Value::Type::Boolean: parts.append(v.asBool() ? QStringLiteral("T") : QStringLiteral("F")); break;
        }
    }
    return parts.join(QChar(0x1f));
}

// Orders keys as the report's groups and sorts want them; Null first.
int compareKeys(const std::vector<Value>& a, const std::vector<Value>& b, const std::vector<bool>& descending)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        int c;
        if (a[i].isNull() || b[i].isNull()) {
            c = a[i].isNull() == b[i].isNull() ? 0 : (a[i].isNull() ? -1 : 1);
        } else {
            c = compareValues(a[i], b[i]);
        }
        if (c != 0) { return descending[i] ? -c : c; }
    }
    return 0;
}

bool sameValue(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) { return a.isNull() == b.isNull(); }
    return compareValues(a, b) == 0;
}

std::unique_ptr<Prepared> prepare(const ReportDefinition& def, const RunInputs& inputs,
                                  std::shared_ptr<FunctionRegistry> functions,
                                  const std::vector<FieldRef>& extraColumns, bool main, bool verifyOnly = false)
{
    auto p = std::make_unique<Prepared>();
    p->def = &def;
    p->functions = std::move(functions);

    // Every formula of the report, read first, so that the fields they name
    // are known before the rows are read.
    for (const FormulaField& f : def.formulas) { p->formulaFields.push_back(Formula::parse(f.text, f.name)); }
    p->selection = Formula::parse(def.selection, QStringLiteral("selection"));
    for (const ReportSection& s : def.sections) {
        for (const ReportItem& item : s.items) {
            const bool hasSource = item.kind == ItemKind::Field || item.kind == ItemKind::BarCode ||
                                   (item.kind == ItemKind::Summary && !item.source.trimmed().isEmpty());
            if (hasSource) {
                const QString name = item.name.isEmpty() ? itemName(item) : item.name;
                p->itemFormulas.emplace(&item, Formula::parse(item.source, name));
            }
        }
    }
    for (const SortField& g : def.groups) {
        p->keyFormulas.push_back(Formula::parse(g.field, QStringLiteral("group")));
        p->keyDescending.push_back(g.descending);
    }
    for (const SortField& s : def.sorts) {
        p->keyFormulas.push_back(Formula::parse(s.field, QStringLiteral("sort")));
        p->keyDescending.push_back(s.descending);
    }

    std::vector<FieldRef> columns;
    const auto addFields = [&columns](const Formula& f) {
        for (const FieldRef& ref : f.fields()) {
            if (std::find(columns.begin(), columns.end(), ref) == columns.end()) { columns.push_back(ref); }
        }
    };
    for (const Formula& f : p->formulaFields) { addFields(f); }
    addFields(p->selection);
    for (const auto& [item, f] : p->itemFormulas) { addFields(f); }
    for (const Formula& f : p->keyFormulas) { addFields(f); }
    for (const ReportItem* item : def.subreportItems()) {
        Prepared::Sub& sub = p->subreports[item];
        for (const SubreportLink& link : item->links) {
            sub.mainLinks.push_back(Formula::parse(link.mainField, item->name));
            addFields(sub.mainLinks.back());
        }
    }
    for (const FieldRef& ref : extraColumns) {
        if (std::find(columns.begin(), columns.end(), ref) == columns.end()) { columns.push_back(ref); }
    }
    // Fields are matched without regard to case: one column per field.
    std::vector<FieldRef> unique;
    for (const FieldRef& ref : columns) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&ref](const FieldRef& u) {
            return u.table.compare(ref.table, Qt::CaseInsensitive) == 0 && u.field.compare(ref.field, Qt::CaseInsensitive) == 0;
        });
        if (!seen) { unique.push_back(ref); }
    }
    p->columns = unique;

    BindScope scope;
    scope.functions = p->functions.get();
    scope.columnOf = [&def, &unique](const QString& table, const QString& field) -> int {
        if (!def.table(table)) { return -1; }
        for (std::size_t i = 0; i < unique.size(); ++i) {
            if (unique[i].table.compare(table, Qt::CaseInsensitive) == 0 &&
                unique[i].field.compare(field, Qt::CaseInsensitive) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    Prepared* raw = p.get();
    scope.formulaOf = [raw](const QString& name) -> const Formula* {
        for (const Formula& f : raw->formulaFields) {
            if (f.name().compare(name, Qt::CaseInsensitive) == 0) { return &f; }
        }
        return nullptr;
    };
    for (const Formula& f : p->formulaFields) { bindFormula(f, scope); }
    bindFormula(p->selection, scope);
    for (const auto& [item, f] : p->itemFormulas) { bindFormula(f, scope); }
    for (const Formula& f : p->keyFormulas) { bindFormula(f, scope); }
    for (const auto& [item, sub] : p->subreports) {
        for (const Formula& f : sub.mainLinks) { bindFormula(f, scope); }
    }

    DataRequest request;
    request.report = &def;
    request.columns = p->columns;
    if (main) { request.callerRows = inputs.callerRows; }
    request.resolver = inputs.resolver;
    request.verifyOnly = verifyOnly;
    ReportData data(std::move(request));
    EvalContext constants;
    constants.printTime = inputs.printTime;
    if (verifyOnly) {
        data.verify();
        for (const ReportItem* item : def.subreportItems()) {
            if (const ReportDefinition* subDef = item->subreportDefinition()) {
                prepare(*subDef, inputs, p->functions, {}, false, true);
            }
        }
        return p;
    }
    SqlCondition condition;
    if (data.fedByCaller()) {
        if (!p->selection.isEmpty()) { condition.residual.push_back(p->selection.root()); }
    } else {
        condition = sqlCondition(
            p->selection,
            [&data, raw](const Node& node) { return data.sqlColumn(raw->columns[static_cast<std::size_t>(node.column)]); },
            constants);
    }
    p->rows = data.read(condition);
    if (main) { t_lastSql = data.lastSql(); }

    // The rows the selection keeps, then their order.
    EvalContext context = constants;
    const long count = p->rows.rowCount();
    std::vector<long> kept;
    kept.reserve(static_cast<std::size_t>(count));
    for (long r = 0; r < count; ++r) {
        context.row = p->rows.row(r);
        bool keep = true;
        for (const Node* part : condition.residual) {
            const Value v = evaluate(*part, context);
            if (!v.isNull() && v.type() != Value::Type::Boolean) {
                raiseFormulaError(QStringLiteral("The selection formula gives %1, not a Boolean: %2")
                                      .arg(Value::kindName(v.type()), p->selection.text()));
            }
            if (v.isNull() || !v.asBool()) {
                keep = false;
                break;
            }
        }
        if (keep) { kept.push_back(r); }
    }
    if (!p->keyFormulas.empty()) {
        std::vector<std::vector<Value>> keyOf(kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            context.row = p->rows.row(kept[i]);
            for (const Formula& f : p->keyFormulas) { keyOf[i].push_back(evaluate(f, context)); }
        }
        std::vector<std::size_t> index(kept.size());
        for (std::size_t i = 0; i < index.size(); ++i) { index[i] = i; }
        std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
            return compareKeys(keyOf[a], keyOf[b], p->keyDescending) < 0;
        });
        p->order.reserve(kept.size());
        p->keys.reserve(kept.size());
        for (std::size_t i : index) {
            p->order.push_back(kept[i]);
            p->keys.push_back(std::move(keyOf[i]));
        }
    } else {
        p->order = std::move(kept);
        p->keys.assign(p->order.size(), {});
    }

    // The subreports, their rows read once and found by their links.
    for (auto& [item, sub] : p->subreports) {
        const ReportDefinition* subDef = item->subreportDefinition();
        if (!subDef) { continue; }
        std::vector<FieldRef> linkFields;
        std::vector<Formula> subLinks;
        for (const SubreportLink& link : item->links) {
            const Formula f = Formula::parse(link.subField, item->name);
            const std::vector<FieldRef> refs = f.fields();
            if (!f.root() || f.root()->kind != Node::Kind::Field) {
                raiseFormulaError(QStringLiteral("Subreport %1: the link %2 is not a field of the subreport.")
                                      .arg(item->name, link.subField));
            }
            linkFields.push_back(refs.front());
        }
        sub.prepared = prepare(*subDef, inputs, p->functions, linkFields, false);
        Prepared& child = *sub.prepared;
        std::vector<int> linkColumns;
        for (const FieldRef& ref : linkFields) { linkColumns.push_back(child.rows.column(ref.table, ref.field)); }
        for (std::size_t pos = 0; pos < child.order.size(); ++pos) {
            const Value* row = child.rows.row(child.order[pos]);
            std::vector<Value> values;
            for (int c : linkColumns) { values.push_back(row[c]); }
            sub.byLink[linkKey(values)].push_back(static_cast<long>(pos));
        }
    }
    return p;
}

// ---- laying out ------------------------------------------------------------------

// The rows one report prints in one place (all of the main report, or the
// linked rows of a subreport), with their groups.
struct View {
    Prepared* p = nullptr;
    std::vector<long> positions; // into p->order
    // For each group level (from 1) the first and past-the-last index into
    // `positions` of the group each index lies in.
    std::vector<std::vector<std::pair<int, int>>> ranges;
    // The number of the outermost group each index lies in, from 1.
    std::vector<int> groupNumbers;
    std::map<std::pair<const ReportItem*, int>, Value> summaries;

    int size() const { return static_cast<int>(positions.size()); }
    const Value* row(int i) const { return i >= 0 && i < size() ? p->rows.row(p->order[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)])]) : nullptr; }
    const std::vector<Value>& keys(int i) const { return p->keys[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)])]; }
};

void computeRanges(View& view)
{
    const int groups = view.p->groupCount();
    view.ranges.assign(static_cast<std::size_t>(groups + 1), {});
    view.groupNumbers.assign(static_cast<std::size_t>(view.size()), 0);
    for (int level = 1; level <= groups; ++level) {
        auto& ranges = view.ranges[static_cast<std::size_t>(level)];
        ranges.resize(static_cast<std::size_t>(view.size()));
        int start = 0;
        for (int i = 1; i <= view.size(); ++i) {
            bool breaks = i == view.size();
            for (int k = 0; !breaks && k < level; ++k) {
                breaks = !sameValue(view.keys(i)[static_cast<std::size_t>(k)], view.keys(i - 1)[static_cast<std::size_t>(k)]);
            }
            if (breaks) {
                for (int j = start; j < i; ++j) { ranges[static_cast<std::size_t>(j)] = {start, i}; }
                start = i;
            }
        }
    }
    if (groups > 0) {
        int number = 0;
        for (int i = 0; i < view.size(); ++i) {
            if (view.ranges[1][static_cast<std::size_t>(i)].first == i) { ++number; }
            view.groupNumbers[static_cast<std::size_t>(i)] = number;
        }
    }
}

struct Deferred {
    std::size_t page;
    const ReportItem* item;
    const Formula* formula;
    QPointF at;
    EvalContext context;
    std::vector<Value> row; // a copy: the context's row pointer is set to it
};

class Layout {
public:
    Layout(const print::PageFormat& format, const print::TextMetrics& metrics, const QDateTime& printTime)
        : m_format(format), m_metrics(metrics), m_printTime(printTime)
    {
    }

    print::PrintDocument run(Prepared& main)
    {
        const ReportDefinition& def = *main.def;
        m_main = &main;
        const QSizeF paper = m_format.paperSize();
        m_x0 = def.page.left - m_format.margins.left();
        m_top = def.page.top - m_format.margins.top();
        const double bottom = paper.height() - def.page.bottom - m_format.margins.top();
        const ReportSection* footer = def.section(SectionKind::PageFooter);
        m_bodyBottom = bottom - (footer && !footer->suppress ? footer->height : 0);
        m_pageHeader = def.section(SectionKind::PageHeader);
        if (m_pageHeader && m_pageHeader->suppress) { m_pageHeader = nullptr; }
        m_pageFooter = footer && !footer->suppress ? footer : nullptr;
        const double headerHeight = m_pageHeader ? m_pageHeader->height : 0;
        if (m_bodyBottom <= m_top + headerHeight) {
            raise(ReportError::InvalidValue, QStringLiteral("The report's margins and page sections leave no room on the page."));
        }

        View view;
        view.p = &main;
        view.positions.resize(main.order.size());
        for (std::size_t i = 0; i < view.positions.size(); ++i) { view.positions[i] = static_cast<long>(i); }
        computeRanges(view);
        m_recordCount = view.size();

        m_document.format = m_format;
        m_document.stock = def.page.stock;
        m_document.title = def.title;
        startPage(context(view, 0));
        emitReport(view, 0);
        closeColumns();
        endPage();
        placeDeferred();
        return std::move(m_document);
    }

private:
    EvalContext context(const View& view, int index) const
    {
        EvalContext c;
        c.row = view.row(index);
        c.pageNumber = static_cast<int>(m_document.pages.size());
        c.recordNumber = index + 1;
        c.recordCount = m_recordCount;
        c.printTime = m_printTime;
        if (index >= 0 && index < static_cast<int>(view.groupNumbers.size())) {
            c.groupNumber = view.groupNumbers[static_cast<std::size_t>(index)];
        }
        return c;
    }

    void emitReport(View& view, double xOffset)
    {
        const ReportDefinition& def = *view.p->def;
        const int last = view.size() - 1;
        // Every section of a kind prints, in the order of the file.
        const auto emitAll = [&](SectionKind kind, int group, int index) {
            for (const ReportSection& s : def.sections) {
                if (s.kind == kind && s.group == group) { emit(view, &s, index, xOffset); }
            }
        };
        emitAll(SectionKind::ReportHeader, 0, 0);
        for (int i = 0; i <= last; ++i) {
            for (int level = 1; level <= view.p->groupCount(); ++level) {
                if (view.ranges[static_cast<std::size_t>(level)][static_cast<std::size_t>(i)].first == i) {
                    emitAll(SectionKind::GroupHeader, level, i);
                }
            }
            emitAll(SectionKind::Details, 0, i);
            for (int level = view.p->groupCount(); level >= 1; --level) {
                if (view.ranges[static_cast<std::size_t>(level)][static_cast<std::size_t>(i)].second == i + 1) {
                    emitAll(SectionKind::GroupFooter, level, i);
                }
            }
        }
        emitAll(SectionKind::ReportFooter, 0, std::max(last, 0));
    }

    bool pageHasBody() const { return m_y > m_bodyTop + 0.001 || m_column > 0; }

    void emit(View& view, const ReportSection* section, int index, double xOffset)
    {
        if (!section || section->suppress || (section->height <= 0 && section->items.empty())) { return; }
        EvalContext ctx = context(view, index);
        // A page break asked for after the last group does not leave the
        // report footer on a page of its own.
        if (section->kind == SectionKind::ReportFooter && view.p == m_main) { m_breakPending = false; }
        if (m_breakPending || (section->newPageBefore && pageHasBody())) {
            m_breakPending = false;
            if (pageHasBody()) { newPage(ctx); }
            ctx.pageNumber = static_cast<int>(m_document.pages.size());
        }
        std::vector<QString> texts = itemTexts(view, *section, index, ctx);
        const double height = sectionHeight(*section, texts);
        const bool columns = section->kind == SectionKind::Details && section->columns > 1;
        double x = m_x0 + xOffset;
        double y;
        if (columns) {
            if (m_column == 0) {
                if (m_y + height > m_bodyBottom && pageHasBody()) {
                    newPage(ctx);
                    ctx.pageNumber = static_cast<int>(m_document.pages.size());
                }
                m_rowTop = m_y;
                m_rowHeight = height;
            }
            x += m_column * section->columnPitch;
            y = m_rowTop;
        } else {
            closeColumns();
            if (m_y + height > m_bodyBottom && pageHasBody()) {
                newPage(ctx);
                ctx.pageNumber = static_cast<int>(m_document.pages.size());
            }
            y = m_y;
        }
        drawItems(view, *section, index, ctx, texts, x, y);
        if (columns) {
            m_rowHeight = std::max(m_rowHeight, height);
            if (++m_column == section->columns) { closeColumns(); }
        } else {
            m_y = y + height;
        }
        for (const ReportItem& item : section->items) {
            if (item.kind == ItemKind::Subreport) { emitSubreport(view, item, ctx, xOffset + item.x); }
        }
        if (section->newPageAfter) { m_breakPending = true; }
    }

    void closeColumns()
    {
        if (m_column > 0) {
            m_y = m_rowTop + m_rowHeight;
            m_column = 0;
        }
    }

    void emitSubreport(View& parent, const ReportItem& item, const EvalContext& ctx, double xOffset)
    {
        const auto it = parent.p->subreports.find(&item);
        if (it == parent.p->subreports.end() || !it->second.prepared) { return; }
        Prepared::Sub& sub = it->second;
        View view;
        view.p = sub.prepared.get();
        if (sub.mainLinks.empty()) {
            for (std::size_t i = 0; i < view.p->order.size(); ++i) { view.positions.push_back(static_cast<long>(i)); }
        } else {
            std::vector<Value> values;
            for (const Formula& f : sub.mainLinks) { values.push_back(evaluate(f, ctx)); }
            const auto found = sub.byLink.constFind(linkKey(values));
            if (found != sub.byLink.cend()) { view.positions = *found; }
        }
        // A subreport without rows for the link prints nothing.
        if (view.positions.empty()) { return; }
        computeRanges(view);
        closeColumns();
        emitReport(view, xOffset);
        closeColumns();
    }

    // ---- pages ----

    void startPage(const EvalContext& ctx)
    {
        m_document.pages.emplace_back();
        m_y = m_top;
        if (m_pageHeader) {
            EvalContext c = ctx;
            c.pageNumber = static_cast<int>(m_document.pages.size());
            std::vector<QString> texts = itemTextsForContext(*m_pageHeader, c);
            drawItemsForContext(*m_pageHeader, c, texts, m_x0, m_y);
            m_y += m_pageHeader->height;
        }
        m_bodyTop = m_y;
    }

    void endPage()
    {
        if (!m_pageFooter) { return; }
        EvalContext c = m_lastContext;
        c.pageNumber = static_cast<int>(m_document.pages.size());
        std::vector<QString> texts = itemTextsForContext(*m_pageFooter, c);
        drawItemsForContext(*m_pageFooter, c, texts, m_x0, m_bodyBottom);
    }

    void newPage(const EvalContext& ctx)
    {
        closeColumns();
        endPage();
        startPage(ctx);
    }

    // ---- items ----

    // The texts of a section's items for one row (empty for items that print none).
    std::vector<QString> itemTexts(View& view, const ReportSection& section, int index, const EvalContext& ctx)
    {
        if (view.p == m_main) { m_lastContext = ctx; }
        std::vector<QString> texts;
        texts.reserve(section.items.size());
        for (const ReportItem& item : section.items) {
            QString text;
            switch (item.kind) {
            case ItemKind::Summary: text = formatted(summary(view, item, index), item.format); break;
            default: text = itemText(*view.p, item, ctx); break;
            }
            texts.push_back(text);
        }
        return texts;
    }

    std::vector<QString> itemTextsForContext(const ReportSection& section, const EvalContext& ctx)
    {
        std::vector<QString> texts;
        for (const ReportItem& item : section.items) {
            // Page sections print summaries of the whole report.
            if (item.kind == ItemKind::Summary) {
                if (m_wholeReport.p == nullptr) {
                    m_wholeReport.p = m_main;
                    m_wholeReport.positions.resize(m_main->order.size());
                    for (std::size_t i = 0; i < m_wholeReport.positions.size(); ++i) { m_wholeReport.positions[i] = static_cast<long>(i); }
                    computeRanges(m_wholeReport);
                }
                const long at = std::max<long>(0, ctx.recordNumber - 1);
                texts.push_back(formatted(summary(m_wholeReport, item, static_cast<int>(at)), item.format));
            } else {
                texts.push_back(itemText(*m_main, item, ctx));
            }
        }
        return texts;
    }

    static QString formatted(const Value& value, const QString& format)
    {
        if (value.isNull()) { return {}; }
        if (format.isEmpty()) { return value.text(); }
        return vb::Format(value.toVariant(), format);
    }

    QString itemText(Prepared& p, const ReportItem& item, const EvalContext& ctx)
    {
        switch (item.kind) {
        case ItemKind::Text: return item.text;
        case ItemKind::Field:
        case ItemKind::BarCode: {
            const Formula& f = p.itemFormulas.at(&item);
            if (item.kind == ItemKind::Field && mentionsPageCount(f.root())) { return {}; }
            return formatted(evaluate(f, ctx), item.kind == ItemKind::Field ? item.format : QString());
        }
        case ItemKind::Special:
            switch (item.special) {
            case SpecialField::PageNumber: return formatted(Value::number(ctx.pageNumber), item.format);
            case SpecialField::TotalPages: case SpecialField::PageNofM: return {};
            case SpecialField::PrintDate:
                return item.format.isEmpty() ? m_printTime.date().toString(QStringLiteral("MM/dd/yyyy"))
                                             : formatted(Value::date(m_printTime.date()), item.format);
            case SpecialField::PrintTime:
                return formatted(Value::dateTime(m_printTime), item.format.isEmpty() ? QStringLiteral("h:nn AM/PM") : item.format);
            case SpecialField::RecordNumber: return formatted(Value::number(static_cast<double>(ctx.recordNumber)), item.format);
            case SpecialField::RecordCount: return formatted(Value::number(static_cast<double>(ctx.recordCount)), item.format);
            case SpecialField::GroupNumber: return formatted(Value::number(ctx.groupNumber), item.format);
            case SpecialField::ReportTitle: return p.def->title;
            }
            return {};
        default: return {};
        }
    }

    bool deferred(const Prepared& p, const ReportItem& item) const
    {
        if (item.kind == ItemKind::Special) {
            return item.special == SpecialField::TotalPages || item.special == SpecialField::PageNofM;
        }
        if (item.kind == ItemKind::Field) {
            const auto it = p.itemFormulas.find(&item);
            return it != p.itemFormulas.end() && mentionsPageCount(it->second.root());
        }
        return false;
    }

    Value summary(View& view, const ReportItem& item, int index)
    {
        int first = 0;
        int end = view.size();
        if (item.summaryGroup > 0 && item.summaryGroup <= view.p->groupCount() && index < view.size()) {
            const auto range = view.ranges[static_cast<std::size_t>(item.summaryGroup)][static_cast<std::size_t>(index)];
            first = range.first;
            end = range.second;
        }
        const auto key = std::make_pair(&item, first);
        const auto cached = view.summaries.find(key);
        if (cached != view.summaries.end()) { return cached->second; }

        const auto formula = view.p->itemFormulas.find(&item);
        EvalContext ctx;
        ctx.printTime = m_printTime;
        long count = 0;
        bool money = false;
        bool any = false;
        double numberSum = 0;
        Currency moneySum;
        Value best;
        for (int i = first; i < end; ++i) {
            if (formula == view.p->itemFormulas.end()) {
                ++count;
                continue;
            }
            ctx.row = view.row(i);
            ctx.recordNumber = i + 1;
            const Value v = evaluate(formula->second, ctx);
            if (v.isNull()) { continue; }
            ++count;
            switch (item.operation) {
            case SummaryOperation::Sum: case SummaryOperation::Average:
                if (!v.isNumeric()) {
                    raiseFormulaError(QStringLiteral("%1: a sum needs numbers, not %2.")
                                          .arg(formula->second.name(), Value::kindName(v.type())));
                }
                if (v.type() == Value::Type::Currency && !money) {
                    money = true;
                    moneySum = Currency::fromDouble(numberSum);
                }
                if (money) {
                    moneySum += v.asCurrency();
                } else {
                    numberSum += v.asNumber();
                }
                any = true;
                break;
            case SummaryOperation::Minimum: case SummaryOperation::Maximum: {
                if (best.isNull()) {
                    best = v;
                } else {
                    const int c = compareValues(v, best);
                    if ((item.operation == SummaryOperation::Minimum && c < 0) ||
                        (item.operation == SummaryOperation::Maximum && c > 0)) {
                        best = v;
                    }
                }
                break;
            }
            case SummaryOperation::Count: break;
            }
        }
        Value result;
        switch (item.operation) {
        case SummaryOperation::Count: result = Value::number(static_cast<double>(count)); break;
        case SummaryOperation::Sum:
            result = money ? Value::money(moneySum) : (any || count == 0 ? Value::number(numberSum) : Value());
            break;
        case SummaryOperation::Average:
            if (count > 0) { result = money ? Value::money(moneySum / count) : Value::number(numberSum / static_cast<double>(count)); }
            break;
        case SummaryOperation::Minimum: case SummaryOperation::Maximum: result = best; break;
        }
        view.summaries.emplace(key, result);
        return result;
    }

    const QFont& fontOf(const FontStyle& style)
    {
        const QString key = style.family + QLatin1Char('|') + QString::number(style.points) + QLatin1Char('|') +
                            QLatin1Char(style.bold ? 'b' : '-') + QLatin1Char(style.italic ? 'i' : '-') +
                            QLatin1Char(style.underline ? 'u' : '-');
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            QFont font = print::printFont(style.family, style.points, style.bold);
            font.setItalic(style.italic);
            font.setUnderline(style.underline);
            it = m_fonts.insert(key, font);
        }
        return *it;
    }

    // The lines a text prints in: wrapped at blanks within the width when it
    // can grow (a word wider than the width broken between its characters,
    // so that nothing of it is cut away), else its lines cut at the width.
    QStringList linesOf(const ReportItem& item, const QString& text)
    {
        const QFont& font = fontOf(item.font);
        QStringList lines;
        for (const QString& paragraph : print::splitLines(text)) {
            if (!item.canGrow || item.width <= 0 || m_metrics.width(font, paragraph) <= item.width) {
                lines.append(paragraph);
                continue;
            }
            QString line;
            for (const QString& word : paragraph.split(QLatin1Char(' '))) {
                const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                if (m_metrics.width(font, candidate) <= item.width) {
                    line = candidate;
                    continue;
                }
                if (!line.isEmpty()) { lines.append(line); }
                line = word;
                while (line.size() > 1 && m_metrics.width(font, line) > item.width) {
                    const QString piece = cut(font, line, item.width);
                    const qsizetype taken = std::max<qsizetype>(1, piece.size());
                    lines.append(line.left(taken));
                    line = line.mid(taken);
                }
            }
            lines.append(line);
        }
        return lines;
    }

    QString cut(const QFont& font, const QString& text, double width) const
    {
        if (width <= 0 || m_metrics.width(font, text) <= width) { return text; }
        int low = 0;
        int high = static_cast<int>(text.size());
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (m_metrics.width(font, text.left(mid)) <= width) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        return text.left(low);
    }

    double sectionHeight(const ReportSection& section, const std::vector<QString>& texts)
    {
        double height = section.height;
        for (std::size_t i = 0; i < section.items.size(); ++i) {
            const ReportItem& item = section.items[i];
            if (!item.canGrow || texts[i].isEmpty()) { continue; }
            const double lineHeight = m_metrics.height(fontOf(item.font), QString());
            const double grown = static_cast<double>(linesOf(item, texts[i]).size()) * lineHeight;
            height = std::max(height, item.y + std::max(item.height, grown));
        }
        return height;
    }

    void drawText(print::Page& page, const ReportItem& item, const QString& text, double x, double y)
    {
        if (text.isEmpty()) { return; }
        const QFont& font = fontOf(item.font);
        const double lineHeight = m_metrics.height(font, QString());
        const double ascent = m_metrics.ascent(font);
        const QStringList lines = linesOf(item, text);
        const int fits = item.canGrow ? static_cast<int>(lines.size())
                                      : std::max(1, static_cast<int>(item.height / std::max(lineHeight, 1.0)));
        for (int i = 0; i < lines.size() && i < fits; ++i) {
            const QString line = cut(font, lines[i], item.width);
            const double width = m_metrics.width(font, line);
            double left = x;
            if (item.align == Align::Center) { left = x + (item.width - width) / 2; }
            if (item.align == Align::Right) { left = x + item.width - width; }
            print::TextOp op;
            op.topLeft = QPointF(left, y + i * lineHeight);
            op.text = line;
            op.font = font;
            op.color = item.color;
            op.ascent = ascent;
            op.extent = QSizeF(width, lineHeight);
            page.ops.emplace_back(std::move(op));
        }
    }

    void drawItems(View& view, const ReportSection& section, int index, const EvalContext& ctx,
                   const std::vector<QString>& texts, double x, double y)
    {
        Q_UNUSED(index);
        drawItemsOf(*view.p, section, ctx, texts, x, y);
    }

    void drawItemsForContext(const ReportSection& section, const EvalContext& ctx, const std::vector<QString>& texts,
                             double x, double y)
    {
        drawItemsOf(*m_main, section, ctx, texts, x, y);
    }

    void drawItemsOf(Prepared& p, const ReportSection& section, const EvalContext& ctx, const std::vector<QString>& texts,
                     double x, double y)
    {
        print::Page& page = m_document.pages.back();
        for (std::size_t i = 0; i < section.items.size(); ++i) {
            const ReportItem& item = section.items[i];
            const double ix = x + item.x;
            const double iy = y + item.y;
            switch (item.kind) {
            case ItemKind::Text: case ItemKind::Field: case ItemKind::Special: case ItemKind::Summary:
                if (deferred(p, item)) {
                    Deferred d{m_document.pages.size() - 1, &item,
                               item.kind == ItemKind::Field ? &p.itemFormulas.at(&item) : nullptr, QPointF(ix, iy), ctx, {}};
                    if (ctx.row) { d.row.assign(ctx.row, ctx.row + p.rows.columnCount()); }
                    m_deferred.push_back(std::move(d));
                } else {
                    drawText(page, item, texts[i], ix, iy);
                }
                break;
            case ItemKind::Line: {
                print::LineOp op;
                op.from = QPointF(ix, iy);
                op.to = QPointF(ix + item.width, iy + item.height);
                op.color = item.color;
                op.penWidth = item.penWidth;
                page.ops.emplace_back(op);
                break;
            }
            case ItemKind::Box: {
                print::RectOp op;
                op.rect = QRectF(ix, iy, item.width, item.height);
                op.color = item.color;
                op.penWidth = item.penWidth;
                op.filled = item.filled;
                page.ops.emplace_back(op);
                break;
            }
            case ItemKind::BarCode: drawBarCode(item, texts[i], ix, iy); break;
            case ItemKind::Subreport: break;
            }
        }
    }

    void drawBarCode(const ReportItem& item, const QString& data, double x, double y)
    {
        if (data.isEmpty()) { return; }
        double barHeight = item.height;
        if (item.showText) { barHeight -= m_metrics.height(fontOf(item.font), QString()); }
        for (const QRectF& bar : barCodeBars(item.symbology, data, QRectF(x, y, item.width, std::max(barHeight, 0.0)))) {
            print::RectOp op;
            op.rect = bar;
            op.color = item.color;
            op.filled = true;
            m_document.pages.back().ops.emplace_back(op);
        }
        if (item.showText) {
            ReportItem caption = item;
            caption.align = Align::Center;
            caption.canGrow = false;
            drawText(m_document.pages.back(), caption, data, x, y + barHeight);
        }
    }

    void placeDeferred()
    {
        const int total = static_cast<int>(m_document.pages.size());
        for (Deferred& d : m_deferred) {
            d.context.totalPages = total;
            if (!d.row.empty()) { d.context.row = d.row.data(); }
            QString text;
            const ReportItem& item = *d.item;
            if (item.kind == ItemKind::Special) {
                text = item.special == SpecialField::TotalPages
                           ? formatted(Value::number(total), item.format)
                           : QStringLiteral("Page %1 of %2").arg(d.context.pageNumber).arg(total);
            } else if (d.formula) {
                text = formatted(evaluate(*d.formula, d.context), item.format);
            }
            drawText(m_document.pages[d.page], item, text, d.at.x(), d.at.y());
        }
    }

    const print::PageFormat& m_format;
    const print::TextMetrics& m_metrics;
    QDateTime m_printTime;
    Prepared* m_main = nullptr;
    print::PrintDocument m_document;
    const ReportSection* m_pageHeader = nullptr;
    const ReportSection* m_pageFooter = nullptr;
    double m_x0 = 0;
    double m_top = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_y = 0;
    bool m_breakPending = false;
    int m_column = 0;
    double m_rowTop = 0;
    double m_rowHeight = 0;
    long m_recordCount = 0;
    EvalContext m_lastContext;
    View m_wholeReport;
    QHash<QString, QFont> m_fonts;
    std::vector<Deferred> m_deferred;
};

} // namespace

print::PrintDocument renderReport(const ReportDefinition& report, const RunInputs& inputs,
                                  const print::PageFormat& format, const print::TextMetrics& metrics)
{
    RunInputs run = inputs;
    if (!run.printTime.isValid()) { run.printTime = DateText::now(); }
    std::shared_ptr<FunctionRegistry> functions =
        run.functions ? run.functions : std::make_shared<FunctionRegistry>(FunctionRegistry::forRun());
    std::unique_ptr<Prepared> main = prepare(report, run, functions, {}, true);
    Layout layout(format, metrics, run.printTime);
    return layout.run(*main);
}

ReportRows reportRows(const ReportDefinition& report, const RunInputs& inputs)
{
    RunInputs run = inputs;
    if (!run.printTime.isValid()) { run.printTime = DateText::now(); }
    std::shared_ptr<FunctionRegistry> functions =
        run.functions ? run.functions : std::make_shared<FunctionRegistry>(FunctionRegistry::forRun());
    std::unique_ptr<Prepared> main = prepare(report, run, functions, {}, true);

    std::vector<const ReportItem*> columns;
    for (const ReportSection& s : report.sections) {
        if (s.kind != SectionKind::Details || s.suppress) { continue; }
        for (const ReportItem& item : s.items) {
            if (item.kind == ItemKind::Field) { columns.push_back(&item); }
        }
    }
    std::stable_sort(columns.begin(), columns.end(), [](const ReportItem* a, const ReportItem* b) { return a->x < b->x; });

    ReportRows out;
    const ReportSection* header = report.section(SectionKind::PageHeader);
    for (const ReportItem* column : columns) {
        // The heading is the header's text that stands over the column most
        // nearly: the most of the two widths shared, for the least width in all
        // (the report's title across the page shares every column but stands
        // over none of them).
        QString heading;
        double best = 0;
        for (const ReportItem& caption : header ? header->items : std::vector<ReportItem>{}) {
            if (caption.kind != ItemKind::Text) { continue; }
            const double shared = std::min(caption.x + caption.width, column->x + column->width) - std::max(caption.x, column->x);
            const double spanned = std::max(caption.x + caption.width, column->x + column->width) - std::min(caption.x, column->x);
            const double fit = spanned > 0 ? shared / spanned : 0;
            if (fit > best) {
                best = fit;
                heading = caption.text;
            }
        }
        if (heading.isEmpty()) { heading = column->name.isEmpty() ? column->source : column->name; }
        out.headings.append(heading);
    }

    EvalContext context;
    context.printTime = run.printTime;
    context.recordCount = static_cast<long>(main->order.size());
    for (std::size_t i = 0; i < main->order.size(); ++i) {
        context.row = main->rows.row(main->order[i]);
        context.recordNumber = static_cast<long>(i) + 1;
        std::vector<Value> values;
        values.reserve(columns.size());
        for (const ReportItem* column : columns) { values.push_back(evaluate(main->itemFormulas.at(column), context)); }
        out.rows.push_back(std::move(values));
    }
    return out;
}

void verifyReport(const ReportDefinition& report, const DatabaseResolver& resolver)
{
    RunInputs inputs;
    inputs.resolver = resolver;
    inputs.printTime = DateText::now();
    prepare(report, inputs, std::make_shared<FunctionRegistry>(FunctionRegistry::forRun()), {}, true, true);
}

QString lastReportSql()
{
    return t_lastSql;
}

} // namespace report
