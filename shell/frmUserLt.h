#pragma once
// "User Listing": the program's users. A user who holds User Setup sees the
// users of every location and adds, edits and deletes them; any other user
// sees his own row (his user ID at the workstation's location) and may only
// edit it. Add and Edit open the user maintenance window modally and read the
// rows again at each save it makes (the window stays open after a save) and
// when it closes. The right is read from the user's own row when
// the window loads and holds for the window's life.
//
// Like the listing template, but modal entry windows, no row count, search or
// print, and delete rules of its own (users::UserAccounts).

#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QTableView;

namespace dao {
class RecordsetModel;
}
namespace users {
struct UserKey;
}

class frmUserLt : public QWidget {
    Q_OBJECT

public:
    explicit frmUserLt(QWidget* parent = nullptr);
    ~frmUserLt() override;

    // The load: called by the first showing; a test may call it before.
    void Form_Load();
    // Whether the logged-in user held User Setup when the window loaded.
    bool UserSetup() const { return m_userSetup; }

    QTableView* tgUserListing() const { return m_grid; }
    dao::RecordsetModel* model() const { return m_model; }
    QPushButton* cmdAdd() const { return m_cmdAdd; }
    QPushButton* cmdEdit() const { return m_cmdEdit; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }
    QPushButton* cmdClose() const { return m_cmdClose; }

public Q_SLOTS:
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Whether the user logged in holds User Setup, as his row says now: the
    // commands that change users follow it.
    void readRights();
    void showRows();
    // The grid's current row, or nothing when the listing is empty.
    std::optional<users::UserKey> currentKey() const;
    void selectRow(const users::UserKey& key);
    // Shows each save of the maintenance window at once, its row the current one.
    void followSaves(QWidget& maintenance, const char* procedure);
    void run(const char* procedure, const std::function<void()>& action);

    dao::RecordsetModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdEdit = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdClose = nullptr;
    // The user chosen when the databases closed for a re-open.
    std::unique_ptr<users::UserKey> m_chosenBeforeReopen;
    bool m_userSetup = false;
    bool m_loaded = false;
    bool m_placed = false;
};
