#pragma once
// The modal dialogs of the inventory that work on the data database (receiving
// by scanning, the on-hand count, the transfer of a purchase order, the bulk
// items of a check-out): centred and loaded at their first show.

#include <QtWidgets/QDialog>
#include <memory>

namespace dao {
class Database;
}

class InventoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit InventoryDialog(QWidget* parent = nullptr);
    ~InventoryDialog() override;

    // The database worked on; the global data object's when none is set.
    void setDataDatabase(std::shared_ptr<dao::Database> db);
    std::shared_ptr<dao::Database> dataDatabase() const;

    // Window load: fills the dialog's lists (the first show calls it).
    virtual void Load() = 0;

protected:
    void showEvent(QShowEvent* event) override;
    // The data database; error 91 naming the dialog when none is open.
    std::shared_ptr<dao::Database> database() const;

    // Set by Load, so that a dialog loaded before it shows loads once.
    bool m_loaded = false;

private:
    std::shared_ptr<dao::Database> m_db;
};
