#pragma once
// The child-list template: the lines of a header-and-lines window (a
// promotion's receiver positions, a scale's ranges, a tax group's members),
// shown in a grid inside the header's entry window with Add, Edit and Delete
// buttons under it. A window declares the list by its settings; the template
// does the rest:
//
// - the lines are read by the list's statement with the header's key values
//   bound to its parameters (":ScaleID"), never written into the text;
// - Add opens the line's entry window for a new line of this header (its keys
//   -1 or empty), Edit (and a double-click) the selected line, each with the
//   header's keys and PushedButton; Add on a header never saved shows the
//   "save the header first" text instead;
// - Delete asks the question and deletes the selected line from its table,
//   its keys bound;
// - the lines are read again when a line window opened from here closes, when
//   the person comes back to the header after opening one, and when the
//   databases are open again after a re-open (they are let go meanwhile);
// - a failure shows the error box named by the button's procedure.

#include "core/controls/GridColumns.h"
#include "core/entry/EntryWindow.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QGroupBox>
#include <functional>

class QPushButton;
class RecordGrid;

class ChildList : public QGroupBox {
    Q_OBJECT
public:
    // A button's object name and caption; an empty name is the stem's ("cmdAdd").
    struct Button {
        QString name;
        QString caption;
    };

    struct Settings {
        QString gridName;            // the grid's object name ("gridTable")
        QString caption;             // the panel's caption; none: no frame around the list
        QString buttonStem = QStringLiteral("cmd");  // buttons named stem + "Add", "Edit", "Delete"
        Button addButton{{}, QStringLiteral("&Add")};
        Button editButton{{}, QStringLiteral("&Edit")};
        Button deleteButton{{}, QStringLiteral("&Delete")};
        QString entryWindow;         // the line's entry window
        // The lines of one header: ":<key>" stands for each of the header's keys.
        QString sql;
        // The header's keys, by the names of its entry window's key properties;
        // bound into `sql` and given to the line window under the same names.
        QStringList parentKeys;
        // The line's own keys: read from the selected line for Edit and Delete,
        // -1 (or empty text) for Add.
        QList<EntryWindow::KeyField> rowKeys;
        // The columns shown; none: every field, headed by its name.
        QList<GridColumns::Column> columns;
        // Of every field, only these are shown (in the statement's order, dates
        // as the program writes them); none: as `columns` says.
        QStringList shownFields;
        // Delete: the lines' table and the question; no question, no Delete button.
        QString deleteTable;
        QString deleteQuestion;
        QString deleteTitle = QStringLiteral("Delete Option");
        // Add on a header never saved; no text: Add does nothing then.
        QString saveParentFirst;
        QString saveParentFirstTitle;
        // Add and Edit save the header's pending changes first, without a question.
        bool savesParentChanges = false;
        // The line window is modal: the call returns when it has closed.
        bool modal = false;
        // The lines are read again after an Edit too (not only after an Add).
        bool editRereads = true;
        // The procedure texts of the error boxes.
        QString addProcedure = QStringLiteral("tplLst.cmdAddClick");
        QString editProcedure = QStringLiteral("tplLst.cmdEditClick");
        QString deleteProcedure = QStringLiteral("tplLst.cmdDelete_Click");
    };

    ChildList(Settings settings, EntryWindow& parent, QWidget* parentWidget = nullptr);
    ~ChildList() override;

    const Settings& settings() const { return m_settings; }
    RecordGrid* grid() const { return m_grid; }
    QPushButton* cmdAdd() const { return m_cmdAdd; }
    QPushButton* cmdEdit() const { return m_cmdEdit; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }

    // Reads the lines of the header's key values now: the header window calls
    // it when it shows its row (PostLoad). Errors go to the caller.
    void open();
    // Reads the lines again, staying on the line it was on (of the header's
    // keys now, when they changed since).
    void requery();
    // Lets go of the lines (the databases close for a re-open).
    void close();

    // The buttons.
    void add();
    void edit();
    void remove();

    // What a window may change of the template's way, each where it is unset:
    // the value of a header key (its key property);
    std::function<QVariant(const QString& key)> parentKey;
    // the statement of the lines (the settings' one), for a list whose columns
    // depend on the database;
    std::function<QString(dao::Database& db)> statement;
    // whether Add may open a line window: by default the header must be
    // saved (false: nothing happens, the window said why);
    std::function<bool()> mayAdd;
    // what the line window gets besides the keys and PushedButton (a location);
    std::function<void(QVariantMap& properties, bool adding)> lineProperties;
    // what is done with the line window once it is shown;
    std::function<void(QWidget& window, bool adding)> lineShown;
    // what is read from a modal line window once it has closed;
    std::function<void(QWidget& window, bool adding)> lineClosed;
    // before a line is deleted, inside the guard of Delete: false keeps it
    // (the window said why);
    std::function<bool(dao::Recordset& line)> mayDelete;
    // the delete itself, the line current (by default its keys bound into a
    // DELETE of the settings' table).
    std::function<void(dao::Recordset& line)> deleteLine;

Q_SIGNALS:
    // Lines were added, changed or deleted (read again after a line window or a Delete).
    void linesChanged();

private:
    QVariantMap parentKeyValues() const;
    void openLine(const QVariantMap& properties, bool adding);
    QPushButton* makeButton(const Button& button, const QString& action);

    Settings m_settings;
    EntryWindow& m_parent;
    RecordGrid* m_grid = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdEdit = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    bool m_lineOpened = false;
    QVariantMap m_openedKeys;
};
