#include "inventory/InventoryDialog.h"

#include "core/RequireDatabase.h"
#include "core/WindowHelpers.h"

InventoryDialog::InventoryDialog(QWidget* parent)
    : QDialog(parent)
{
}

InventoryDialog::~InventoryDialog() = default;

void InventoryDialog::setDataDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }

std::shared_ptr<dao::Database> InventoryDialog::dataDatabase() const { return ownOrOpenDataDatabase(m_db); }

std::shared_ptr<dao::Database> InventoryDialog::database() const { return requireDataDatabase(m_db, objectName()); }

void InventoryDialog::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        CenterForm(*this);
        Load();
    }
    QDialog::showEvent(event);
}
