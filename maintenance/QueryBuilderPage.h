#pragma once
// The "Visual Query Builder" page of the data manager: the canvas of table
// boxes above, and below it the list of tables that can still be placed, the
// field grid, and the Execute, Reset and Close buttons.

#include "maintenance/QueryBuilder.h"

#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace dao {
class Database;
}

namespace maintenance {

class QueryCanvas;
class QueryGridView;

class QueryBuilderPage : public QWidget {
    Q_OBJECT
public:
    explicit QueryBuilderPage(QWidget* parent = nullptr);
    ~QueryBuilderPage() override;

    // The window's current database (null when it has none).
    void setDatabaseSource(std::function<std::shared_ptr<dao::Database>()> source) { m_database = std::move(source); }

    QueryBuilder& model() { return m_model; }
    QueryCanvas* canvas() const { return m_canvas; }
    QListWidget* lstTables() const { return m_lstTables; }
    QueryGridView* grdFields() const { return m_grdFields; }
    QPushButton* cmdTest() const { return m_cmdTest; }
    QPushButton* cmdRestore() const { return m_cmdRestore; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // Refills the table list from the current database; raises 91 without one.
    void LoadObjectList();
    // Places a box for the table and reads its fields.
    void AddTableFrame(const QString& name);
    // Removes every box, join and grid entry, lists every table again and
    // disables Execute; a table list that cannot be read reaches the caller.
    void ClearQueryBuilder();
    // The grid with `count` empty columns of 1550 twips, as a database choice leaves it.
    void resetGrid(int count = 5);

public Q_SLOTS:
    void lstTables_DblClick();
    void cmdRestore_Click();

Q_SIGNALS:
    // Execute: the built statement is to run on the Results page.
    void executeStatement(const QString& sql);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<dao::Database> database() const;
    // Places the table of an item of the table list, which leaves the list.
    void placeTable(QListWidgetItem* item);

    QueryBuilder m_model;
    std::function<std::shared_ptr<dao::Database>()> m_database;
    QueryCanvas* m_canvas = nullptr;
    QListWidget* m_lstTables = nullptr;
    QueryGridView* m_grdFields = nullptr;
    QPushButton* m_cmdTest = nullptr;
    QPushButton* m_cmdRestore = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace maintenance
