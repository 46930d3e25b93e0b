#pragma once
// The listing window template: a child window that shows every row of one
// table in a grid (read in batches as it scrolls), with Add, Edit (also a
// double-click), Delete ("Do you want to DELETE this <kind>?", enabled for
// users with the delete right, for every user, or never), Print and Close; the SEARCH variant adds
// Search/Filter and clearFilter. The row count goes to the main window's
// status bar ("Row Count: " and the number) through ShowRowCount.
//
// Add and Edit open the table's entry window through the window openers:
// a new instance with its key property and PushedButton set, then Display.
// The grid reads rows as it scrolls; the row count is counted by the engine,
// so a large table opens without reading every row.
//
// What every member gets from the template: Add and Edit enabled only while
// the entry window can be opened; the rows read again, on the row the person
// was on, when the person comes back to the listing after an Add; Close
// closing the window with its frame; an opening size that shows the columns,
// and after that the place and size the listing had when it last closed; in
// the grid, Yes/No fields as check marks, dates as dates (mm/dd/yyyy, with the
// time only where there is one) and, where a listing shows every field, none
// of the replication bookkeeping (UniqueGUID, InMaster, DateLastChanged).

#include "core/RequireDatabase.h"
#include "core/entry/KeyKind.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class frmSearch;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

namespace dao {
class Database;
class Recordset;
class RecordsetModel;
}

class ListingWindow : public QWidget {
    Q_OBJECT

public:
    enum class Variant { Standard, Plain, Search };

    struct KeyField {
        QString name;
        KeyKind kind = KeyKind::Long;
    };

    // A column of the grid: the field it shows, its caption, and whether it
    // shows a Yes/No field as a check mark.
    struct GridColumn {
        QString field;
        QString caption;
        bool check = false;
    };

    struct Settings {
        QString windowName;    // "frmAdTrackerLst": object name, filter owner
        QString caption;       // window caption, and heading unless one is given
        QString heading;       // the heading band's text when it differs from the caption
        QString listingSql;    // "SELECT * FROM [tlkpAdTracker]"
        QList<KeyField> keys;  // read from the current row for Edit
        QString recordKind;    // "Ad Tracker": "Do you want to DELETE this Ad Tracker?"
        QString entryWindow;   // the window opener's name of the entry window
        Variant variant = Variant::Standard;
        QString searchSql;     // SEARCH: the listing's rows of tlkpSearchBy
        QString searchTag;     // SEARCH: frmSearch's InputTable (may be empty)
        QString filterBanner;  // SEARCH: "... Filter On - Click Here to Clear"
        bool showPrint = false;  // the Print button is shown (enabled while the listing prints)
        bool addEnabled = true;  // false: Add is shown but can never be pressed
        bool deleteByRight = true;  // Delete is enabled for users with the delete right; else never
        bool deleteForEveryone = false;  // Delete is enabled for every user, whatever the right
        // False: the listing empties the status bar's row count panel where it
        // would show its count, so that no other listing's count stands there.
        bool rowCountShown = true;
        // An index the listing's query needs to open a large table quickly
        // (the columns of its sort, or of a join it makes), made when the
        // listing opens if the folder lacks it; empty for none.
        QString indexTable;
        QStringList indexColumns;
        // The grid's columns in this order under these captions; the other
        // fields of the rows stay out of sight. Empty: every field as it comes.
        QList<GridColumn> columns;
    };

    explicit ListingWindow(Settings settings, QWidget* parent = nullptr);
    ~ListingWindow() override;

    // The database listed; the data database of the global data object when
    // none is set. Entry windows opened from here get the same.
    void setDataDatabase(std::shared_ptr<dao::Database> db);
    std::shared_ptr<dao::Database> dataDatabase() const;
    // The same where the listing needs one: error 91, named by the listing, when there is none.
    std::shared_ptr<dao::Database> database() const;

    // Window load: opens the listing and applies the delete right. Called by
    // the first show; a test may call it before.
    void Load();

    // Shows the field's column under another caption (one chosen at load).
    void setColumnCaption(const QString& field, const QString& caption);

    int LastPushedButton() const { return m_lastPushedButton; }
    std::shared_ptr<dao::Recordset> recordset() const;
    dao::RecordsetModel* model() const { return m_model; }
    QTableView* gridTable() const { return m_grid; }
    QPushButton* cmdAdd() const { return m_cmdAdd; }
    QPushButton* cmdEdit() const { return m_cmdEdit; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }
    QPushButton* cmdSearch() const { return m_cmdSearch; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    const Settings& settings() const { return m_settings; }

    // How the search dialog is shown: exec by default; tests drive it instead.
    using SearchRunner = std::function<void(frmSearch&)>;
    static void setSearchRunner(SearchRunner runner);

public Q_SLOTS:
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void cmdSearch_Click();
    // SEARCH: the listing on all its rows again.
    virtual void clearFilter();
    // The current rows read again (activation after Add): a filter or choice
    // in force stays in force.
    void refresh();

protected:
    // What a listing fills at load before its rows are opened (its lists, its
    // captions); a failure goes to the load's error box.
    virtual void loadControls() {}
    // Print does nothing in the template; a listing that prints answers true
    // here and prints in printListing.
    virtual bool printsListing() const { return false; }
    virtual void printListing() {}
    // The properties of the entry window that Add opens: every key -1 (or
    // empty text) and PushedButton 0.
    virtual QVariantMap newRowProperties() const;
    // Shows the entry window that Add or Edit opened, its properties set: Display.
    virtual void displayEntryWindow(QWidget& window, bool adding);
    // SEARCH: the rows clearFilter shows: the listing SQL.
    virtual QString clearFilterSql() const { return m_settings.listingSql; }
    // Deletes the current row after the user agreed: the recordset's Delete.
    virtual void deleteCurrentRow(dao::Recordset& rs);
    // Opens the rows shown at load (and when a refresh finds none open): the
    // listing SQL. A listing that keeps results of its own opens them here.
    virtual void openListing();
    // Opens `sql` on the listed database and shows its rows. Errors go to the caller.
    void showRows(const QString& sql);
    // Shows the rows of a recordset the listing opened itself.
    void showRows(std::shared_ptr<dao::Recordset> rs);
    // The row above the grid that holds the heading; a listing may add to it.
    QHBoxLayout* headingBand() const { return m_headingBand; }
    // The heading's text, when it differs from the window's caption.
    void setHeading(const QString& text);
    // The row of buttons under the grid; a listing may add its own.
    QHBoxLayout* buttonBand() const { return m_buttonBand; }
    // The size that shows the columns of the first rows.
    virtual QSize openingSize() const;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setRecordset(std::shared_ptr<dao::Recordset> rs);
    // The listed columns in their order; the others hidden.
    void arrangeColumns();
    // The column shown first.
    int firstColumn() const;
    // The person came back to the listing: after an Add, the rows again.
    void activated();
    // Add and Edit need their entry window's opener.
    void updateEntryButtons();
    // Column widths that show the first rows' values, within reason.
    // Widens the columns that the rows now read do not fit.
    void widenColumnsToRows();
    void keepOwnSize();
    void fitColumns();
    // Makes the grid's current row `row` (or the nearest one that is left).
    void showCurrentRow(int row);
    void ensureListingIndex();
    // Shows the row count; `recount` counts the rows again (new rows, a delete).
    void reportRowCount(bool recount = false);
    void gridRowChanged(int row);

    class GridModel;

    Settings m_settings;
    GivenDatabase m_db;
    GridModel* m_gridModel = nullptr;
    dao::RecordsetModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    // An entry window of this listing's kind saved a row since the last read.
    bool m_rowsSaved = false;
    QLabel* m_heading = nullptr;
    QHBoxLayout* m_headingBand = nullptr;
    QHBoxLayout* m_buttonBand = nullptr;
    qint64 m_rowCount = 0;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdEdit = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdSearch = nullptr;
    frmSearch* m_searchDialog = nullptr;   // made at the first search, kept for the next
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdClose = nullptr;
    int m_lastPushedButton = 1;
    bool m_loaded = false;
    bool m_placed = false;
    // The size this window gave itself; none once the person sized or placed it.
    QSize m_ownSize;
};
