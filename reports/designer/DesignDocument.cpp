#include "reports/designer/DesignDocument.h"

#include "platform/report/ReportXml.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QUndoStack>
#include <algorithm>
#include <cmath>

namespace designer {

using report::ReportDefinition;
using report::ReportItem;
using report::ReportSection;
using report::SectionKind;

// A change as the definition before and after it.
class DefinitionStep : public QUndoCommand {
public:
    DefinitionStep(DesignDocument* doc, const QString& text, ReportDefinition before, ReportDefinition after, int merge,
                   QString key)
        : QUndoCommand(text), m_doc(doc), m_before(std::move(before)), m_after(std::move(after)), m_merge(merge),
          m_key(std::move(key))
    {
    }
    void redo() override { m_doc->assign(m_after); }
    void undo() override { m_doc->assign(m_before); }
    int id() const override { return m_merge; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* step = static_cast<const DefinitionStep*>(other);
        if (step->m_key != m_key) { return false; }
        m_after = step->m_after;
        return true;
    }

private:
    DesignDocument* m_doc;
    ReportDefinition m_before;
    ReportDefinition m_after;
    int m_merge;
    QString m_key;
};

namespace {

QString addressKey(ItemAddress at, const QString& what)
{
    return QStringLiteral("%1/%2/%3").arg(at.section).arg(at.item).arg(what);
}

// Where a section of a kind goes: report header, page header, group headers
// (outer first), details, group footers (inner first), page footer, report footer.
int sectionRank(const ReportSection& s, int groups)
{
    switch (s.kind) {
    case SectionKind::ReportHeader: return 0;
    case SectionKind::PageHeader: return 1;
    case SectionKind::GroupHeader: return 10 + s.group;
    case SectionKind::Details: return 100;
    case SectionKind::GroupFooter: return 200 + (groups - s.group);
    case SectionKind::PageFooter: return 300;
    case SectionKind::ReportFooter: return 400;
    }
    return 500;
}

void orderSections(ReportDefinition& def)
{
    const int groups = static_cast<int>(def.groups.size());
    std::stable_sort(def.sections.begin(), def.sections.end(), [groups](const ReportSection& a, const ReportSection& b) {
        return sectionRank(a, groups) < sectionRank(b, groups);
    });
}

} // namespace

DesignDocument::DesignDocument(QObject* parent) : QObject(parent), m_undo(new QUndoStack(this))
{
    m_def = blankReport();
}

DesignDocument::~DesignDocument() = default;

ReportDefinition DesignDocument::blankReport()
{
    ReportDefinition def;
    for (const auto& [kind, height] : {std::pair{SectionKind::PageHeader, 600.0}, std::pair{SectionKind::Details, 300.0},
                                       std::pair{SectionKind::PageFooter, 400.0}}) {
        ReportSection s;
        s.kind = kind;
        s.height = height;
        def.sections.push_back(s);
    }
    return def;
}

void DesignDocument::setDefinition(const ReportDefinition& def)
{
    m_undo->clear();
    assign(def);
}

void DesignDocument::assign(const ReportDefinition& def)
{
    m_def = def;
    Q_EMIT changed();
}

void DesignDocument::change(const QString& text, const std::function<void(ReportDefinition&)>& edit, int merge,
                            const QString& mergeKey)
{
    ReportDefinition after = m_def;
    edit(after);
    if (after == m_def) { return; }
    m_undo->push(new DefinitionStep(this, text, m_def, std::move(after), merge, mergeKey));
}

const ReportItem& DesignDocument::item(ItemAddress at) const
{
    return m_def.sections.at(static_cast<std::size_t>(at.section)).items.at(static_cast<std::size_t>(at.item));
}

ItemAddress DesignDocument::addItem(int section, const ReportItem& newItem)
{
    const int index = static_cast<int>(m_def.sections.at(static_cast<std::size_t>(section)).items.size());
    change(QStringLiteral("Insert %1").arg(report::itemKindName(newItem.kind)),
           [&](ReportDefinition& def) { def.sections[static_cast<std::size_t>(section)].items.push_back(newItem); });
    return {section, index};
}

void DesignDocument::setItem(ItemAddress at, const ReportItem& value, const QString& text, int merge, const QString& property)
{
    change(text, [&](ReportDefinition& def) {
        def.sections[static_cast<std::size_t>(at.section)].items[static_cast<std::size_t>(at.item)] = value;
    }, property.isEmpty() ? NoMerge : merge, addressKey(at, property));
}

ItemAddress DesignDocument::placeItem(ItemAddress at, int section, double x, double y)
{
    x = std::max(0.0, std::round(x));
    y = std::max(0.0, std::round(y));
    if (section == at.section) {
        ReportItem moved = item(at);
        moved.x = x;
        moved.y = y;
        setItem(at, moved, QStringLiteral("Move Item"), NoMerge);
        return at;
    }
    ItemAddress placed{section, static_cast<int>(m_def.sections.at(static_cast<std::size_t>(section)).items.size())};
    change(QStringLiteral("Move Item"), [&](ReportDefinition& def) {
        auto& from = def.sections[static_cast<std::size_t>(at.section)].items;
        ReportItem moved = from[static_cast<std::size_t>(at.item)];
        from.erase(from.begin() + at.item);
        moved.x = x;
        moved.y = y;
        def.sections[static_cast<std::size_t>(section)].items.push_back(moved);
    });
    return placed;
}

void DesignDocument::nudgeItem(ItemAddress at, double dx, double dy)
{
    ReportItem moved = item(at);
    moved.x = std::max(0.0, moved.x + dx);
    moved.y = std::max(0.0, moved.y + dy);
    setItem(at, moved, QStringLiteral("Move Item"), MoveByKeys, QStringLiteral("move"));
}

void DesignDocument::resizeItem(ItemAddress at, double width, double height, bool byKeys)
{
    ReportItem sized = item(at);
    const bool line = sized.kind == report::ItemKind::Line;
    sized.width = std::max(line ? 0.0 : 15.0, std::round(width));
    sized.height = std::max(line ? 0.0 : 15.0, std::round(height));
    setItem(at, sized, QStringLiteral("Resize Item"), byKeys ? MoveByKeys : NoMerge,
            byKeys ? QStringLiteral("size") : QString());
}

void DesignDocument::removeItem(ItemAddress at)
{
    change(QStringLiteral("Delete Item"), [&](ReportDefinition& def) {
        auto& items = def.sections[static_cast<std::size_t>(at.section)].items;
        items.erase(items.begin() + at.item);
    });
}

void DesignDocument::setSectionHeight(int section, double height)
{
    ReportSection s = m_def.sections.at(static_cast<std::size_t>(section));
    s.height = std::max(0.0, std::round(height));
    setSection(section, s);
}

void DesignDocument::setSection(int section, const ReportSection& value)
{
    change(QStringLiteral("Change Section"), [&](ReportDefinition& def) { def.sections[static_cast<std::size_t>(section)] = value; },
           SectionProperty, QString::number(section));
}

int DesignDocument::addSection(SectionKind kind)
{
    for (std::size_t i = 0; i < m_def.sections.size(); ++i) {
        if (m_def.sections[i].kind == kind) { return static_cast<int>(i); }
    }
    change(QStringLiteral("Insert Section"), [&](ReportDefinition& def) {
        ReportSection s;
        s.kind = kind;
        s.height = 400;
        def.sections.push_back(s);
        orderSections(def);
    });
    for (std::size_t i = 0; i < m_def.sections.size(); ++i) {
        if (m_def.sections[i].kind == kind) { return static_cast<int>(i); }
    }
    return -1;
}

void DesignDocument::setFormula(const QString& name, const QString& text)
{
    change(QStringLiteral("Formula %1").arg(name), [&](ReportDefinition& def) {
        for (report::FormulaField& f : def.formulas) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
                f.text = text;
                return;
            }
        }
        def.formulas.push_back({name, text});
    });
}

void DesignDocument::removeFormula(const QString& name)
{
    change(QStringLiteral("Delete Formula %1").arg(name), [&](ReportDefinition& def) {
        std::erase_if(def.formulas, [&](const report::FormulaField& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
    });
}

void DesignDocument::addGroup(const QString& field, bool descending)
{
    change(QStringLiteral("Insert Group"), [&](ReportDefinition& def) {
        def.groups.push_back({field, descending});
        const int group = static_cast<int>(def.groups.size());
        ReportSection header;
        header.kind = SectionKind::GroupHeader;
        header.group = group;
        header.height = 360;
        ReportItem caption;
        caption.kind = report::ItemKind::Field;
        caption.source = field;
        caption.width = 4000;
        caption.height = 280;
        caption.y = 40;
        caption.font.bold = true;
        header.items.push_back(caption);
        ReportSection footer;
        footer.kind = SectionKind::GroupFooter;
        footer.group = group;
        footer.height = 300;
        def.sections.push_back(header);
        def.sections.push_back(footer);
        orderSections(def);
    });
}

void DesignDocument::removeLastGroup()
{
    if (m_def.groups.empty()) { return; }
    change(QStringLiteral("Delete Group"), [&](ReportDefinition& def) {
        const int group = static_cast<int>(def.groups.size());
        def.groups.pop_back();
        std::erase_if(def.sections, [group](const ReportSection& s) {
            return (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) && s.group == group;
        });
    });
}

void DesignDocument::addSort(const QString& field, bool descending)
{
    change(QStringLiteral("Insert Sort"), [&](ReportDefinition& def) { def.sorts.push_back({field, descending}); });
}

void DesignDocument::removeSort(int index)
{
    if (index < 0 || index >= static_cast<int>(m_def.sorts.size())) { return; }
    change(QStringLiteral("Delete Sort"), [&](ReportDefinition& def) { def.sorts.erase(def.sorts.begin() + index); });
}

void DesignDocument::setSelection(const QString& formula)
{
    change(QStringLiteral("Selection Formula"), [&](ReportDefinition& def) { def.selection = formula; });
}

bool DesignDocument::ensureTable(const QString& database, const QString& source)
{
    if (source.isEmpty() || m_def.table(source)) { return false; }
    change(QStringLiteral("Insert Table %1").arg(source), [&](ReportDefinition& def) {
        report::DataTable table;
        table.alias = source;
        table.database = database;
        table.source = source;
        def.tables.push_back(table);
    });
    return true;
}

void DesignDocument::setPage(const report::PageSetup& page)
{
    change(QStringLiteral("Page Setup"), [&](ReportDefinition& def) { def.page = page; });
}

QString DesignDocument::fieldReference(const QString& table, const QString& field)
{
    return QLatin1Char('{') + table + QLatin1Char('.') + field + QLatin1Char('}');
}

QString DesignDocument::tableOf(const QString& reference)
{
    static const QRegularExpression field(QStringLiteral("^\\{([^.{}@]+)\\.([^{}]+)\\}$"));
    const QRegularExpressionMatch m = field.match(reference.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

QString DesignDocument::sectionCaption(int section) const
{
    const ReportSection& s = m_def.sections.at(static_cast<std::size_t>(section));
    switch (s.kind) {
    case SectionKind::ReportHeader: return QStringLiteral("Report Header");
    case SectionKind::PageHeader: return QStringLiteral("Page Header");
    case SectionKind::Details: return QStringLiteral("Details");
    case SectionKind::PageFooter: return QStringLiteral("Page Footer");
    case SectionKind::ReportFooter: return QStringLiteral("Report Footer");
    case SectionKind::GroupHeader:
    case SectionKind::GroupFooter: {
        const QString field = s.group >= 1 && s.group <= static_cast<int>(m_def.groups.size())
                                  ? m_def.groups[static_cast<std::size_t>(s.group - 1)].field
                                  : QString();
        return QStringLiteral("%1 #%2: %3")
            .arg(s.kind == SectionKind::GroupHeader ? QStringLiteral("Group Header") : QStringLiteral("Group Footer"))
            .arg(s.group)
            .arg(field);
    }
    }
    return {};
}

} // namespace designer
