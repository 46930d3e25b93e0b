#pragma once
// The report being designed: a report definition and the changes made to it,
// each one step of an undo stack (a run of arrow-key moves of one item, or of
// edits of one property, is one step). Items are addressed by their section's
// index and their index in it. The designer's windows show it and call it;
// tests drive it without them.

#include "platform/report/ReportModel.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class QUndoStack;

namespace designer {

// Where an item is: its section and its place in the section.
struct ItemAddress {
    int section = -1;
    int item = -1;
    bool valid() const { return section >= 0 && item >= 0; }
    bool operator==(const ItemAddress&) const = default;
};

class DesignDocument : public QObject {
    Q_OBJECT

public:
    // Steps that merge with the step before when they change the same thing.
    enum MergeKind { NoMerge = -1, MoveByKeys = 1, ItemProperty = 2, SectionProperty = 3 };

    explicit DesignDocument(QObject* parent = nullptr);
    ~DesignDocument() override;

    const report::ReportDefinition& definition() const { return m_def; }
    // Starts over with another report; nothing to undo.
    void setDefinition(const report::ReportDefinition& def);
    // A report with a page header, details and a page footer.
    static report::ReportDefinition blankReport();
    QUndoStack& undoStack() const { return *m_undo; }

    // One change, one undo step. `mergeKey` names what a merging step changes.
    void change(const QString& text, const std::function<void(report::ReportDefinition&)>& edit,
                int merge = NoMerge, const QString& mergeKey = QString());

    const report::ReportItem& item(ItemAddress at) const;
    ItemAddress addItem(int section, const report::ReportItem& item);
    void setItem(ItemAddress at, const report::ReportItem& item, const QString& text = QStringLiteral("Change Item"),
                 int merge = ItemProperty, const QString& property = QString());
    // Places the item at (x, y) of a section (its own or another); returns where it is then.
    ItemAddress placeItem(ItemAddress at, int section, double x, double y);
    // Moves by the arrow keys: a run of them is one step.
    void nudgeItem(ItemAddress at, double dx, double dy);
    void resizeItem(ItemAddress at, double width, double height, bool byKeys = false);
    void removeItem(ItemAddress at);

    void setSectionHeight(int section, double height);
    void setSection(int section, const report::ReportSection& value);
    // Adds a section of a kind (report header/footer, page header/footer) that the report lacks.
    int addSection(report::SectionKind kind);

    // Adds the formula, or gives the one of that name the new text.
    void setFormula(const QString& name, const QString& text);
    void removeFormula(const QString& name);
    // A new innermost group with its header and footer sections.
    void addGroup(const QString& field, bool descending = false);
    void removeLastGroup();
    void addSort(const QString& field, bool descending = false);
    void removeSort(int index);
    void setSelection(const QString& formula);
    // Makes sure the report reads the table `source` of a database (as the
    // alias of the same name); true when it was added.
    bool ensureTable(const QString& database, const QString& source);
    void setPage(const report::PageSetup& page);

    // "{table.field}" and the table of such a reference (empty when it is none).
    static QString fieldReference(const QString& table, const QString& field);
    static QString tableOf(const QString& reference);
    // The band's caption: "Page Header", "Group Header #1: {t.f}", ...
    QString sectionCaption(int section) const;

Q_SIGNALS:
    // The definition changed (a step done, undone or redone, or a new report).
    void changed();

private:
    friend class DefinitionStep;
    void assign(const report::ReportDefinition& def);

    report::ReportDefinition m_def;
    QUndoStack* m_undo;
};

} // namespace designer
