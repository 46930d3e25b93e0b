#include "platform/report/ReportXml.h"

#include "platform/report/ReportError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>
#include <array>
#include <optional>

namespace report {

namespace {

template <typename E, std::size_t N>
struct Names {
    std::array<std::pair<E, const char*>, N> entries;

    QString name(E value) const
    {
        for (const auto& [e, n] : entries) {
            if (e == value) { return QLatin1String(n); }
        }
        return {};
    }
    std::optional<E> value(const QString& name) const
    {
        for (const auto& [e, n] : entries) {
            if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) { return e; }
        }
        return std::nullopt;
    }
    QString list() const
    {
        QStringList all;
        for (const auto& entry : entries) { all.append(QLatin1String(entry.second)); }
        return all.join(QStringLiteral(", "));
    }
};

const Names<SectionKind, 7> kSections{{{{SectionKind::ReportHeader, "reportHeader"},
                                        {SectionKind::PageHeader, "pageHeader"},
                                        {SectionKind::GroupHeader, "groupHeader"},
                                        {SectionKind::Details, "details"},
                                        {SectionKind::GroupFooter, "groupFooter"},
                                        {SectionKind::PageFooter, "pageFooter"},
                                        {SectionKind::ReportFooter, "reportFooter"}}}};
const Names<ItemKind, 8> kItems{{{{ItemKind::Text, "text"},
                                  {ItemKind::Field, "field"},
                                  {ItemKind::Special, "special"},
                                  {ItemKind::Line, "line"},
                                  {ItemKind::Box, "box"},
                                  {ItemKind::Summary, "summary"},
                                  {ItemKind::BarCode, "barcode"},
                                  {ItemKind::Subreport, "subreport"}}}};
const Names<SpecialField, 9> kSpecials{{{{SpecialField::PageNumber, "PageNumber"},
                                         {SpecialField::TotalPages, "TotalPages"},
                                         {SpecialField::PageNofM, "PageNofM"},
                                         {SpecialField::PrintDate, "PrintDate"},
                                         {SpecialField::PrintTime, "PrintTime"},
                                         {SpecialField::RecordNumber, "RecordNumber"},
                                         {SpecialField::RecordCount, "RecordCount"},
                                         {SpecialField::GroupNumber, "GroupNumber"},
                                         {SpecialField::ReportTitle, "ReportTitle"}}}};
const Names<SummaryOperation, 5> kOperations{{{{SummaryOperation::Sum, "sum"},
                                                {SummaryOperation::Count, "count"},
                                                {SummaryOperation::Average, "average"},
                                                {SummaryOperation::Minimum, "minimum"},
                                                {SummaryOperation::Maximum, "maximum"}}}};
const Names<Align, 3> kAligns{{{{Align::Left, "left"}, {Align::Center, "center"}, {Align::Right, "right"}}}};
const Names<JoinType, 3> kJoins{{{{JoinType::Inner, "inner"}, {JoinType::Left, "left"}, {JoinType::Right, "right"}}}};

// ---- reading ---------------------------------------------------------------

// A report file is read by recursion over its subreports and ends up as one
// value held in memory: a file nested or grown past any report a person
// makes is damaged (or made to harm), and is refused before it can exhaust
// the stack or the memory.
constexpr int kMaxSubreportDepth = 64;
constexpr long kMaxElements = 200000;

class Reader {
public:
    Reader(const QByteArray& xml, const QString& fileName)
        : m_xml(xml), m_file(fileName), m_empty(xml.trimmed().isEmpty())
    {
    }

    ReportDefinition read()
    {
        if (m_empty) { fail(QStringLiteral("the file holds no report")); }
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("report")) {
                fail(QStringLiteral("the file is not a report: it begins with <%1>").arg(m_xml.name()));
            }
            ReportDefinition report = readReport();
            checkError();
            return report;
        }
        checkError();
        fail(QStringLiteral("the file holds no report"));
    }

private:
    [[noreturn]] void fail(QString what) const
    {
        while (what.endsWith(QLatin1Char('.'))) { what.chop(1); }
        raise(ReportError::BadReportFile,
              QStringLiteral("The report file %1 cannot be read: line %2: %3.")
                  .arg(m_file)
                  .arg(std::max<qint64>(1, m_xml.lineNumber()))
                  .arg(what));
    }
    void checkError() const
    {
        if (m_xml.hasError()) { fail(m_xml.errorString()); }
    }

    QString text(const char* name, const QString& fallback = QString()) const
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : fallback;
    }
    double number(const char* name, double fallback = 0) const
    {
        const QString t = text(name);
        if (t.isEmpty()) { return fallback; }
        bool ok = false;
        const double n = t.toDouble(&ok);
        if (!ok) { fail(QStringLiteral("%1=\"%2\" is not a number").arg(QLatin1String(name), t)); }
        return n;
    }
    int whole(const char* name, int fallback = 0) const
    {
        const QString t = text(name);
        if (t.isEmpty()) { return fallback; }
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok) { fail(QStringLiteral("%1=\"%2\" is not a whole number").arg(QLatin1String(name), t)); }
        return n;
    }
    bool flag(const char* name, bool fallback = false) const
    {
        const QString t = text(name);
        if (t.isEmpty()) { return fallback; }
        if (t == QLatin1String("true") || t == QLatin1String("1")) { return true; }
        if (t == QLatin1String("false") || t == QLatin1String("0")) { return false; }
        fail(QStringLiteral("%1=\"%2\" is neither true nor false").arg(QLatin1String(name), t));
    }
    template <typename E, std::size_t N>
    E choice(const char* name, const Names<E, N>& names, E fallback) const
    {
        const QString t = text(name);
        if (t.isEmpty()) { return fallback; }
        const std::optional<E> value = names.value(t);
        if (!value) { fail(QStringLiteral("%1=\"%2\" is not one of %3").arg(QLatin1String(name), t, names.list())); }
        return *value;
    }
    QColor colour(const char* name) const
    {
        const QString t = text(name);
        if (t.isEmpty()) { return Qt::black; }
        const QColor c = QColor::fromString(t);
        if (!c.isValid()) { fail(QStringLiteral("%1=\"%2\" is not a colour").arg(QLatin1String(name), t)); }
        return c;
    }
    [[noreturn]] void unexpected() const { fail(QStringLiteral("<%1> has no place here").arg(m_xml.name())); }
    // The next child element of the one being read, counted against the bound.
    bool nextElement()
    {
        if (!m_xml.readNextStartElement()) { return false; }
        if (++m_elements > kMaxElements) {
            fail(QStringLiteral("the report holds more than %1 elements: the file is damaged").arg(kMaxElements));
        }
        return true;
    }
    QString elementText()
    {
        return m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    }

    ReportDefinition readReport()
    {
        // The top report is level 0; each subreport one deeper.
        if (m_depth > kMaxSubreportDepth) {
            fail(QStringLiteral("the subreports are nested more than %1 deep: the file is damaged").arg(kMaxSubreportDepth));
        }
        ++m_depth;
        ReportDefinition r = readReportBody();
        --m_depth;
        return r;
    }

    ReportDefinition readReportBody()
    {
        ReportDefinition r;
        r.format = whole("format", 1);
        if (r.format > ReportDefinition::CurrentFormat) {
            fail(QStringLiteral("the report is of format %1, newer than this program reads").arg(r.format));
        }
        r.title = text("title");
        while (nextElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("page")) {
                r.page.paper = text("paper", r.page.paper);
                r.page.stock = flag("stock");
                if (r.page.stock && !knownPaper(r.page.paper)) {
                    fail(QStringLiteral("paper=\"%1\" is no paper a label stock can be").arg(r.page.paper));
                }
                r.page.orientation = text("orientation").compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0 ? 2 : 1;
                if (!text("orientation").isEmpty() && r.page.orientation == 1 &&
                    text("orientation").compare(QLatin1String("portrait"), Qt::CaseInsensitive) != 0) {
                    fail(QStringLiteral("orientation=\"%1\" is neither portrait nor landscape").arg(text("orientation")));
                }
                r.page.left = number("left", r.page.left);
                r.page.top = number("top", r.page.top);
                r.page.right = number("right", r.page.right);
                r.page.bottom = number("bottom", r.page.bottom);
                r.printer = text("printer");
                m_xml.skipCurrentElement();
            } else if (n == QLatin1String("table")) {
                r.tables.push_back(readTable());
            } else if (n == QLatin1String("join")) {
                r.joins.push_back(readJoin());
            } else if (n == QLatin1String("selection")) {
                r.selection = elementText();
            } else if (n == QLatin1String("formula")) {
                FormulaField f;
                f.name = text("name");
                if (f.name.isEmpty()) { fail(QStringLiteral("a formula has no name")); }
                f.text = elementText();
                r.formulas.push_back(f);
            } else if (n == QLatin1String("group") || n == QLatin1String("sort")) {
                SortField s;
                s.field = text("field");
                if (s.field.isEmpty()) { fail(QStringLiteral("<%1> names no field").arg(n)); }
                const QString order = text("order", QStringLiteral("ascending"));
                if (order != QLatin1String("ascending") && order != QLatin1String("descending")) {
                    fail(QStringLiteral("order=\"%1\" is neither ascending nor descending").arg(order));
                }
                s.descending = order == QLatin1String("descending");
                (n == QLatin1String("group") ? r.groups : r.sorts).push_back(s);
                m_xml.skipCurrentElement();
            } else if (n == QLatin1String("section")) {
                r.sections.push_back(readSection(r));
            } else {
                unexpected();
            }
        }
        checkError();
        return r;
    }

    DataTable readTable()
    {
        DataTable t;
        t.alias = text("alias");
        if (t.alias.isEmpty()) { fail(QStringLiteral("a table has no alias")); }
        t.database = text("database", t.database);
        t.source = text("source", t.alias);
        const QString feed = text("feed");
        if (!feed.isEmpty() && feed != QLatin1String("caller") && feed != QLatin1String("database")) {
            fail(QStringLiteral("feed=\"%1\" is neither caller nor database").arg(feed));
        }
        t.callerFed = feed == QLatin1String("caller");
        t.server = text("server", t.server);
        t.driver = text("driver");
        t.logonDatabase = text("logonDatabase");
        t.logonUser = text("logonUser");
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("field")) { unexpected(); }
            TableField f;
            f.name = text("name");
            f.type = whole("type", 10);
            t.fields.push_back(f);
            m_xml.skipCurrentElement();
        }
        return t;
    }

    TableJoin readJoin()
    {
        TableJoin j;
        j.type = choice("type", kJoins, JoinType::Inner);
        j.left = text("left");
        j.right = text("right");
        if (j.left.isEmpty() || j.right.isEmpty()) { fail(QStringLiteral("a join needs a left and a right table")); }
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("on")) { unexpected(); }
            j.on.emplace_back(text("left"), text("right"));
            if (j.on.back().first.isEmpty() || j.on.back().second.isEmpty()) {
                fail(QStringLiteral("<on> needs a left and a right field"));
            }
            m_xml.skipCurrentElement();
        }
        if (j.on.empty()) { fail(QStringLiteral("the join of %1 and %2 joins no fields").arg(j.left, j.right)); }
        return j;
    }

    ReportSection readSection(const ReportDefinition& report)
    {
        ReportSection s;
        const QString kind = text("kind");
        const std::optional<SectionKind> k = kSections.value(kind);
        if (!k) { fail(QStringLiteral("kind=\"%1\" is not one of %2").arg(kind, kSections.list())); }
        s.kind = *k;
        const bool grouped = s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter;
        s.group = grouped ? whole("group", 0) : 0;
        if (grouped && (s.group < 1 || s.group > static_cast<int>(report.groups.size()))) {
            fail(QStringLiteral("the section names group %1, and the report has %2 groups before it")
                     .arg(s.group)
                     .arg(report.groups.size()));
        }
        s.height = number("height");
        s.suppress = flag("suppress");
        s.newPageBefore = flag("newPageBefore");
        s.newPageAfter = flag("newPageAfter");
        s.columns = std::max(1, whole("columns", 1));
        s.columnPitch = number("columnPitch");
        while (nextElement()) { s.items.push_back(readItem()); }
        return s;
    }

    ReportItem readItem()
    {
        ReportItem item;
        const std::optional<ItemKind> kind = kItems.value(m_xml.name().toString());
        if (!kind) { unexpected(); }
        item.kind = *kind;
        item.name = text("name");
        item.x = number("x");
        item.y = number("y");
        item.width = number("width");
        item.height = number("height");
        item.font.family = text("font", item.font.family);
        item.font.points = number("size", item.font.points);
        item.font.bold = flag("bold");
        item.font.italic = flag("italic");
        item.font.underline = flag("underline");
        item.align = choice("align", kAligns, Align::Left);
        item.color = colour("color");
        item.canGrow = flag("canGrow");
        item.source = text("source");
        item.format = text("format");
        item.penWidth = number("pen");
        item.filled = flag("filled");
        switch (item.kind) {
        case ItemKind::Text:
            item.text = elementText();
            return item;
        case ItemKind::Special:
            item.special = choice("field", kSpecials, SpecialField::PageNumber);
            break;
        case ItemKind::Summary:
            item.operation = choice("operation", kOperations, SummaryOperation::Sum);
            item.summaryGroup = whole("group", 0);
            break;
        case ItemKind::BarCode:
            item.symbology = text("symbology", item.symbology);
            item.showText = flag("showText", true);
            break;
        case ItemKind::Subreport:
            if (item.name.isEmpty()) { fail(QStringLiteral("a subreport has no name")); }
            while (nextElement()) {
                if (m_xml.name() == QLatin1String("link")) {
                    item.links.push_back({text("main"), text("sub")});
                    m_xml.skipCurrentElement();
                } else if (m_xml.name() == QLatin1String("report")) {
                    if (!item.subreport.empty()) { fail(QStringLiteral("the subreport %1 holds two reports").arg(item.name)); }
                    item.subreport.push_back(readReport());
                } else {
                    unexpected();
                }
            }
            if (item.subreport.empty()) { fail(QStringLiteral("the subreport %1 holds no report").arg(item.name)); }
            return item;
        default: break;
        }
        if ((item.kind == ItemKind::Field || item.kind == ItemKind::BarCode) && item.source.trimmed().isEmpty()) {
            fail(QStringLiteral("<%1> has no source").arg(itemKindName(item.kind)));
        }
        while (nextElement()) { unexpected(); }
        return item;
    }

    QXmlStreamReader m_xml;
    QString m_file;
    bool m_empty;
    int m_depth = 0;
    long m_elements = 0;
};

// ---- writing ---------------------------------------------------------------

QString num(double n)
{
    return QString::number(n, 'g', 15);
}

class Writer {
public:
    explicit Writer(QByteArray& out) : m_xml(&out) { m_xml.setAutoFormatting(true); m_xml.setAutoFormattingIndent(2); }

    void write(const ReportDefinition& r)
    {
        m_xml.writeStartDocument();
        writeReport(r);
        m_xml.writeEndDocument();
    }

private:
    void attr(const char* name, const QString& value, bool always = false)
    {
        if (always || !value.isEmpty()) { m_xml.writeAttribute(QLatin1String(name), value); }
    }
    void attr(const char* name, double value, double fallback)
    {
        if (value != fallback) { m_xml.writeAttribute(QLatin1String(name), num(value)); }
    }
    void flag(const char* name, bool value, bool fallback = false)
    {
        if (value != fallback) { m_xml.writeAttribute(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false")); }
    }

    void writeReport(const ReportDefinition& r)
    {
        m_xml.writeStartElement(QStringLiteral("report"));
        attr("format", QString::number(ReportDefinition::CurrentFormat), true);
        attr("title", r.title);
        m_xml.writeStartElement(QStringLiteral("page"));
        attr("paper", r.page.paper, true);
        flag("stock", r.page.stock);
        attr("orientation", r.page.orientation == 2 ? QStringLiteral("landscape") : QStringLiteral("portrait"), true);
        for (const auto& [name, value] : {std::pair{"left", r.page.left}, {"top", r.page.top},
                                          {"right", r.page.right}, {"bottom", r.page.bottom}}) {
            attr(name, num(value), true);
        }
        attr("printer", r.printer);
        m_xml.writeEndElement();
        for (const DataTable& t : r.tables) {
            m_xml.writeStartElement(QStringLiteral("table"));
            attr("alias", t.alias, true);
            if (t.callerFed) { attr("feed", QStringLiteral("caller")); }
            attr("database", t.database, true);
            if (t.source != t.alias) { attr("source", t.source, true); }
            attr("server", t.server);
            attr("driver", t.driver);
            attr("logonDatabase", t.logonDatabase);
            attr("logonUser", t.logonUser);
            for (const TableField& f : t.fields) {
                m_xml.writeEmptyElement(QStringLiteral("field"));
                attr("name", f.name, true);
                attr("type", QString::number(f.type), true);
            }
            m_xml.writeEndElement();
        }
        for (const TableJoin& j : r.joins) {
            m_xml.writeStartElement(QStringLiteral("join"));
            attr("type", kJoins.name(j.type), true);
            attr("left", j.left, true);
            attr("right", j.right, true);
            for (const auto& [left, right] : j.on) {
                m_xml.writeEmptyElement(QStringLiteral("on"));
                attr("left", left, true);
                attr("right", right, true);
            }
            m_xml.writeEndElement();
        }
        if (!r.selection.isEmpty()) { m_xml.writeTextElement(QStringLiteral("selection"), r.selection); }
        for (const FormulaField& f : r.formulas) {
            m_xml.writeStartElement(QStringLiteral("formula"));
            attr("name", f.name, true);
            m_xml.writeCharacters(f.text);
            m_xml.writeEndElement();
        }
        for (const auto& [element, list] : {std::pair{"group", &r.groups}, {"sort", &r.sorts}}) {
            for (const SortField& s : *list) {
                m_xml.writeEmptyElement(QLatin1String(element));
                attr("field", s.field, true);
                attr("order", s.descending ? QStringLiteral("descending") : QStringLiteral("ascending"), true);
            }
        }
        for (const ReportSection& s : r.sections) { writeSection(s); }
        m_xml.writeEndElement();
    }

    void writeSection(const ReportSection& s)
    {
        m_xml.writeStartElement(QStringLiteral("section"));
        attr("kind", kSections.name(s.kind), true);
        if (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) {
            attr("group", QString::number(s.group), true);
        }
        attr("height", num(s.height), true);
        flag("suppress", s.suppress);
        flag("newPageBefore", s.newPageBefore);
        flag("newPageAfter", s.newPageAfter);
        if (s.columns > 1) {
            attr("columns", QString::number(s.columns), true);
            attr("columnPitch", num(s.columnPitch), true);
        }
        for (const ReportItem& item : s.items) { writeItem(item); }
        m_xml.writeEndElement();
    }

    void writeItem(const ReportItem& item)
    {
        m_xml.writeStartElement(kItems.name(item.kind));
        attr("name", item.name);
        attr("x", num(item.x), true);
        attr("y", num(item.y), true);
        attr("width", num(item.width), true);
        attr("height", num(item.height), true);
        const bool hasText = item.kind == ItemKind::Text || item.kind == ItemKind::Field ||
                             item.kind == ItemKind::Special || item.kind == ItemKind::Summary ||
                             item.kind == ItemKind::BarCode;
        if (hasText) {
            const FontStyle defaults;
            if (item.font.family != defaults.family) { attr("font", item.font.family, true); }
            attr("size", item.font.points, defaults.points);
            flag("bold", item.font.bold);
            flag("italic", item.font.italic);
            flag("underline", item.font.underline);
            if (item.align != Align::Left) { attr("align", kAligns.name(item.align), true); }
            flag("canGrow", item.canGrow);
        }
        if (item.color != QColor(Qt::black)) { attr("color", item.color.name(), true); }
        switch (item.kind) {
        case ItemKind::Text: break;
        case ItemKind::Field: attr("source", item.source, true); attr("format", item.format); break;
        case ItemKind::Special: attr("field", kSpecials.name(item.special), true); attr("format", item.format); break;
        case ItemKind::Line: attr("pen", item.penWidth, 0); break;
        case ItemKind::Box: attr("pen", item.penWidth, 0); flag("filled", item.filled); break;
        case ItemKind::Summary:
            attr("source", item.source);
            attr("operation", kOperations.name(item.operation), true);
            if (item.summaryGroup > 0) { attr("group", QString::number(item.summaryGroup), true); }
            attr("format", item.format);
            break;
        case ItemKind::BarCode:
            attr("source", item.source, true);
            attr("symbology", item.symbology, true);
            flag("showText", item.showText, true);
            break;
        case ItemKind::Subreport:
            for (const SubreportLink& link : item.links) {
                m_xml.writeEmptyElement(QStringLiteral("link"));
                attr("main", link.mainField, true);
                attr("sub", link.subField, true);
            }
            if (const ReportDefinition* sub = item.subreportDefinition()) { writeReport(*sub); }
            break;
        }
        if (item.kind == ItemKind::Text) { m_xml.writeCharacters(item.text); }
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
};

} // namespace

QPageSize paperNamed(const QString& name)
{
    static const std::pair<const char*, QPageSize::PageSizeId> papers[] = {
        {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}, {"A4", QPageSize::A4},
        {"A5", QPageSize::A5},         {"A3", QPageSize::A3},       {"Executive", QPageSize::Executive},
        {"Tabloid", QPageSize::Tabloid}};
    for (const auto& [paperName, id] : papers) {
        if (name.trimmed().compare(QLatin1String(paperName), Qt::CaseInsensitive) == 0) { return QPageSize(id); }
    }
    return {};
}

bool knownPaper(const QString& name) { return paperNamed(name).isValid(); }

ReportDefinition readReportXml(const QByteArray& xml, const QString& fileName)
{
    return Reader(xml, fileName).read();
}

ReportDefinition readReportFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        raise(ReportError::FileNotFound, QStringLiteral("The report file %1 was not found.").arg(path));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        raise(ReportError::BadReportFile, QStringLiteral("The report file %1 cannot be opened: %2.").arg(path, file.errorString()));
    }
    return readReportXml(file.readAll(), QFileInfo(path).fileName());
}

QByteArray reportXml(const ReportDefinition& report)
{
    QByteArray out;
    Writer(out).write(report);
    return out;
}

void writeReportFile(const ReportDefinition& report, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reportXml(report)) < 0 || !file.commit()) {
        raise(75, QStringLiteral("The report file %1 cannot be written: %2.").arg(path, file.errorString()));
    }
}

QString sectionKindName(SectionKind kind) { return kSections.name(kind); }
QString itemKindName(ItemKind kind) { return kItems.name(kind); }
QString specialFieldName(SpecialField field) { return kSpecials.name(field); }

} // namespace report
