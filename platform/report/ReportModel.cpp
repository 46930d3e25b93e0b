#include "platform/report/ReportModel.h"

namespace report {

bool ReportItem::operator==(const ReportItem& o) const
{
    return kind == o.kind && name == o.name && x == o.x && y == o.y && width == o.width && height == o.height &&
           font == o.font && align == o.align && color == o.color && canGrow == o.canGrow && text == o.text &&
           source == o.source && format == o.format && special == o.special && operation == o.operation &&
           summaryGroup == o.summaryGroup && penWidth == o.penWidth && filled == o.filled &&
           symbology == o.symbology && showText == o.showText && links == o.links && subreport == o.subreport;
}

const ReportSection* ReportDefinition::section(SectionKind kind, int group) const
{
    for (const ReportSection& s : sections) {
        if (s.kind == kind && (s.group == group || (kind != SectionKind::GroupHeader && kind != SectionKind::GroupFooter))) {
            return &s;
        }
    }
    return nullptr;
}

ReportSection* ReportDefinition::section(SectionKind kind, int group)
{
    return const_cast<ReportSection*>(std::as_const(*this).section(kind, group));
}

const DataTable* ReportDefinition::table(const QString& alias) const
{
    for (const DataTable& t : tables) {
        if (t.alias.compare(alias, Qt::CaseInsensitive) == 0) { return &t; }
    }
    return nullptr;
}

const FormulaField* ReportDefinition::formula(const QString& name) const
{
    for (const FormulaField& f : formulas) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) { return &f; }
    }
    return nullptr;
}

std::vector<const ReportItem*> ReportDefinition::subreportItems() const
{
    std::vector<const ReportItem*> items;
    for (const ReportSection& s : sections) {
        for (const ReportItem& item : s.items) {
            if (item.kind == ItemKind::Subreport) { items.push_back(&item); }
        }
    }
    return items;
}

std::vector<ReportItem*> ReportDefinition::subreportItems()
{
    std::vector<ReportItem*> items;
    for (ReportSection& s : sections) {
        for (ReportItem& item : s.items) {
            if (item.kind == ItemKind::Subreport) { items.push_back(&item); }
        }
    }
    return items;
}

} // namespace report
